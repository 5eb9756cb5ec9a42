#include "game/platform/CrossPlatform.h"

#include "game/platform/PlatformConstants.h"
#include "game/platform/iOSPlatformUtils.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/messages/MessageChannel.h"
#include "host/ui/UiBack.h"
#include "velmora/BuildSettings.h"

#include <stdexcept>

#if VELMORA_PLATFORM_ANDROID
#if __has_include("game/platform/AndroidPlatformUtils.h")
#include "game/platform/AndroidPlatformUtils.h"
#else
#error "VELMORA_PLATFORM=Android needs game/platform/AndroidPlatformUtils.h (the Java bridge)"
#endif
#endif

namespace velmora {

// Set in awake() and written nowhere else here, so when a second dispatcher wakes it replaces the
// first one for Instance().
host::Handle<CrossPlatform> CrossPlatform::sInstance;

namespace {
// The factory is a static inside the function so that it is built on first use. A
// SetPlatformFactory() call made during static initialisation therefore finds it ready, whatever
// order the source files are initialised in.
CrossPlatform::PlatformFactory& platformFactory() {
    static CrossPlatform::PlatformFactory factory;
    return factory;
}

// A text from outside, cut to a length fit for a log line.
std::string shortened(const std::string& text) {
    // Counted in bytes: a text of 80 passes whole, while one of 81 becomes its first 80 and "...",
    // 83 in all.
    constexpr std::size_t kMax = 80;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// Stands in for a platform interface that could not be made (an Android build without its JNI
// environment): every request is refused with an error line naming the request and the reason,
// and answered as a platform answers a request it cannot serve, so that nothing waits for good:
// a waiting task hides the loading dialog and ends as failed, a full-screen advertisement hides
// it, a picture pick fails, and a question gets "not available" (false, no country).
class UnavailablePlatform final : public BasePlatformUtils {
public:
    // The dispatcher owns this and outlives it.
    UnavailablePlatform(CrossPlatform& dispatcher, std::string reason)
        : dispatcher_(dispatcher), reason_(std::move(reason)) {}

    // Every virtual operation of the base class is overridden here. An operation added to the base
    // needs an override too, because the inherited development version would log and could answer
    // with a made-up success instead of a refusal.
    void ShowAlertDialog(const std::string&, const std::string&) override {
        refuse("ShowAlertDialog");
    }
    void InitAllADs() override { refuse("InitAllADs"); }
    void ShowBannerAD(bool) override { refuse("ShowBannerAD"); }
    void HideBannerAD() override { refuse("HideBannerAD"); }
    // Only the dialog needs an answer here. A waiting-task result would be raised under the name
    // of whichever task ran before, since this request records none.
    void ShowScreenAD() override {
        refuse("ShowScreenAD");
        dispatcher_.HideLoaddingDialog("");
    }
    void ShowRewardAD() override { failWaitingTask("ShowRewardAD"); }
    bool HasRewardAD() override {
        refuse("HasRewardAD");
        return false;
    }
    void RateGame(const std::string&) override { refuse("RateGame"); }
    void LoginGameCenter() override { refuse("LoginGameCenter"); }
    void PostScore(int, const std::string&) override { refuse("PostScore"); }
    void ShowLeaderboard(const std::string&) override { refuse("ShowLeaderboard"); }
    void BuyItem(const std::string&) override { failWaitingTask("BuyItem"); }
    void RestoreItems() override { failWaitingTask("RestoreItems"); }
    void GetAllPurchasableItems(const std::string&) override {
        failWaitingTask("GetAllPurchasableItems");
    }
    void ShareGame(const std::string&, const std::string&, const std::string&) override {
        refuse("ShareGame");
    }
    void ShowWebView(const std::string&) override { refuse("ShowWebView"); }
    void GameSartupFinished() override { refuse("GameSartupFinished"); }
    bool SaveImageToPhoneAlbum(const std::string&, const std::string&) override {
        refuse("SaveImageToPhoneAlbum");
        return false;
    }
    bool CheckAppIsInstalledByPackgeName(const std::string&) override {
        refuse("CheckAppIsInstalledByPackgeName");
        return false;
    }
    std::optional<std::string> GetTwoLetterCountryCode() override {
        refuse("GetTwoLetterCountryCode");
        return std::nullopt;
    }
    void PostAnalytics(const std::string&, const std::string&) override { refuse("PostAnalytics"); }
    // The answer has the form of a real pick, a flag and a path split by ":", here the failed flag
    // with an empty path. It goes through the normal entry point, so listeners get the usual
    // event.
    void OpenAlbum() override {
        refuse("OpenAlbum");
        dispatcher_.OnPicChooseFinished("0:");
    }

private:
    void refuse(const char* operation) const {
        host::log::error("CrossPlatform.", operation, ": refused, there is no platform interface (",
                         reason_, ")");
    }
    void failWaitingTask(const char* operation) {
        refuse(operation);
        // Hiding comes before the result because a listener of the result may start the next task
        // at once. In the other order, this hide would take away the dialog that the new task had
        // just shown.
        dispatcher_.HideLoaddingDialog("");
        dispatcher_.OnWaittingTaskFinished("0");
    }

    CrossPlatform& dispatcher_;
    std::string reason_;
};
} // namespace

CrossPlatform* CrossPlatform::Instance() {
    return sInstance.get();
}

CrossPlatform& CrossPlatform::Require() {
    // Both a dispatcher that has not woken yet and one already destroyed come out as null here,
    // and so end in the exception below.
    if (CrossPlatform* instance = Instance()) {
        return *instance;
    }
    throw std::logic_error("there is no platform dispatcher (CrossPlatform)");
}

void CrossPlatform::SetPlatformFactory(PlatformFactory factory) {
    platformFactory() = std::move(factory);
}

std::unique_ptr<BasePlatformUtils> CrossPlatform::makePlatformUtils() {
    // An empty std::function tests false and falls through to the build's own choice. The second
    // pair of brackets below calls the stored function; if it returns null, awake() treats that as
    // a failure.
    if (platformFactory()) {
        return platformFactory()();
    }
#if VELMORA_PLATFORM_ANDROID
    return std::make_unique<AndroidPlatformUtils>();
#elif VELMORA_PLATFORM_IOS
    return std::make_unique<iOSPlatformUtils>();
#else
    return std::make_unique<BasePlatformUtils>();
#endif
}

// ---- lifecycle -------------------------------------------------------------------------------

void CrossPlatform::awake() {
    // The platform first: a dispatcher is registered only with an interface that answers. One
    // that cannot be made leaves the game without native services, never with a dispatcher
    // that calls nowhere.
    std::string failure;
    // Three failures meet here: a null result, a standard exception and anything else thrown. When
    // the factory throws, the assignment never happens and utils stays null, so the one test below
    // covers all three.
    try {
        utils = makePlatformUtils();
        if (!utils) {
            failure = "the platform factory made none";
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "the platform factory failed";
    }
    if (!utils) {
        host::log::error("CrossPlatform: the platform interface could not be made (", failure,
                         "); native services are off, and every request is refused");
        // The dispatcher is still waking at this point, which is fine because the constructor only
        // stores the reference. The failure text is kept to be repeated in each refusal.
        utils = std::make_unique<UnavailablePlatform>(*this, failure);
        platformAvailable_ = false;
    }
    // The forwarding methods use utils without a null check. Registering only after it is set
    // means that whoever gets a dispatcher from Instance() can call them.
    sInstance = host::Handle<CrossPlatform>(this);
    // The dialog comes active with the dispatcher's template, so that it can be found here.
    loaddingDialog = host::Handle<host::SceneObject>(engine().find(kLoaddingDialogName));
    // The dialog is optional. Without one, requests still run, but the show and hide events are
    // not raised either.
    if (loaddingDialog) {
        loaddingDialog->setActive(false);
        // While a request waits, back does nothing: the screen under the dialog must not change
        // behind the answer it waits for.
        host::ui::takeBack(*loaddingDialog, *this, [] { return true; });
    }
    sceneObject().setLocalScale({1, 1, 1});
    // Listening starts last, so a message delivered from now on finds the interface and the dialog
    // handle already in place.
    listenOnChannel();
}

void CrossPlatform::start() {
    if (!platformAvailable_) {
        return; // said once, in awake
    }
    utils->GameSartupFinished();
    utils->InitAllADs();
    utils->LoginGameCenter();
}

void CrossPlatform::listenOnChannel() {
    using host::MessageChannel;
    // The quoted names are what senders address, so changing one cuts off native code that still
    // posts the old name. Entry points that take no text are wrapped in a lambda that drops it.
    MessageChannel::listen(*this, "ShowLoaddingDialog",
                           [this](const std::string&) { ShowLoaddingDialog(); });
    MessageChannel::listen(*this, "HideLoaddingDialog", &CrossPlatform::HideLoaddingDialog);
    MessageChannel::listen(*this, "OnWaittingTaskFinished", &CrossPlatform::OnWaittingTaskFinished);
    MessageChannel::listen(*this, "RewardVideoComplete", &CrossPlatform::RewardVideoComplete);
    MessageChannel::listen(*this, "OnBuyItemFinished", &CrossPlatform::OnBuyItemFinished);
    MessageChannel::listen(*this, "OnRestoreItemFinished", &CrossPlatform::OnRestoreItemFinished);
    MessageChannel::listen(*this, "OnGetAllPurchasableItemsFinished",
                           &CrossPlatform::OnGetAllPurchasableItemsFinished);
    MessageChannel::listen(*this, "OnShareGameSuccessed",
                           [this](const std::string&) { OnShareGameSuccessed(); });
    MessageChannel::listen(*this, "OnPicChooseFinished", &CrossPlatform::OnPicChooseFinished);
}

// ---- waiting tasks ---------------------------------------------------------------------------

void CrossPlatform::startWaitingTask(const std::string& taskName,
                                     const std::function<void()>& call) {
    // The name is stored before anything else because the platform may answer inside call(), and
    // the events read the name from this field. A task still waiting loses its name here.
    waittingTaskName = taskName;
    ShowLoaddingDialog();
    // If the count is 4 here and call() throws with it still at 4, no answer came and the task is
    // failed below. If it has become 5, the requester has already been told, and a second result
    // would contradict the first.
    const unsigned long long answersBefore = waitingAnswers_;
    try {
        call();
    } catch (...) {
        // No answer will come for a call that failed before answering: without this the
        // dialog would block the screen for good and the requester would never hear back.
        if (waitingAnswers_ == answersBefore) {
            HideLoaddingDialog("");
            // Raised directly and not through OnWaittingTaskFinished(), so the count keeps to
            // answers that arrived through the entry point.
            OnWaittingTaskFinishedEvent.raise(waittingTaskName, false);
        }
        throw;
    }
}

void CrossPlatform::ShowRewardAD(const std::string& taskName) {
    startWaitingTask(taskName, [this] { utils->ShowRewardAD(); });
}

void CrossPlatform::BuyItem(const std::string& itemId, const std::string& taskName) {
    // Capturing itemId by reference works because startWaitingTask() runs the lambda before it
    // returns and does not keep it. If the call were ever put off, the lambda would need its own
    // copy.
    startWaitingTask(taskName, [this, &itemId] { utils->BuyItem(itemId); });
}

void CrossPlatform::RestoreItems(const std::string& taskName) {
    startWaitingTask(taskName, [this] { utils->RestoreItems(); });
}

void CrossPlatform::GetAllPurchasableItems(const std::string& itemIds,
                                           const std::string& taskName) {
    startWaitingTask(taskName, [this, &itemIds] { utils->GetAllPurchasableItems(itemIds); });
}

void CrossPlatform::ShowScreenAD() {
    // This does not use startWaitingTask(), whose failure path would raise a task result that
    // nobody asked for, under the last task's name, or "default" if there was none.
    ShowLoaddingDialog();
    try {
        utils->ShowScreenAD();
    } catch (...) {
        HideLoaddingDialog("");
        throw;
    }
}

// ---- plain requests --------------------------------------------------------------------------

void CrossPlatform::RateGame() {
    utils->RateGame(PlatformConstants::app_store_id);
}

void CrossPlatform::PostAnalytics(const std::string& eventName,
                                  const platform_messages::AnalyticsParams& paramsDic) {
    utils->PostAnalytics(eventName, platform_messages::buildAnalyticsText(paramsDic));
}

void CrossPlatform::PostAnalytics(const std::string& eventName, const std::string& paramStr) {
    if (paramStr.empty()) {
        utils->PostAnalytics(eventName, "");
        return;
    }
    // Writing out the type selects the overload above; this method does not call itself. An
    // eventName of "level" with a paramStr of "3" becomes the single entry level → 3.
    PostAnalytics(eventName, platform_messages::AnalyticsParams{{eventName, paramStr}});
}

// The answer is fetched anew on each call and not remembered, so it tells nothing certain about a
// later ShowRewardAD(), which must still be ready for a failed task.
bool CrossPlatform::HasRewardAD() {
    return utils->HasRewardAD();
}
void CrossPlatform::ShowBannerAD(bool isBottom) {
    utils->ShowBannerAD(isBottom);
}
void CrossPlatform::HideBannerAD() {
    utils->HideBannerAD();
}
void CrossPlatform::ShowAlertDialog(const std::string& msg, const std::string& bttext) {
    utils->ShowAlertDialog(msg, bttext);
}
// start() sends this same request straight to the interface when the platform is available, so a
// call here comes on top of that one. The same goes for LoginGameCenter() and
// GameSartupFinished().
void CrossPlatform::InitAllADS() {
    utils->InitAllADs();
}
void CrossPlatform::LoginGameCenter() {
    utils->LoginGameCenter();
}
void CrossPlatform::GameSartupFinished() {
    utils->GameSartupFinished();
}
void CrossPlatform::PostScore(int score, const std::string& leaderboardId) {
    utils->PostScore(score, leaderboardId);
}
void CrossPlatform::ShowLeaderboard(const std::string& leaderboardId) {
    utils->ShowLeaderboard(leaderboardId);
}
void CrossPlatform::ShareGame(const std::string& msg, const std::string& url,
                              const std::string& img) {
    utils->ShareGame(msg, url, img);
}
void CrossPlatform::ShowWebView(const std::string& url) {
    utils->ShowWebView(url);
}
bool CrossPlatform::SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                                          const std::string& saveImageName) {
    return utils->SaveImageToPhoneAlbum(sourceImagePath, saveImageName);
}
bool CrossPlatform::CheckAppIsInstalledByPackgeName(const std::string& packgeName) {
    return utils->CheckAppIsInstalledByPackgeName(packgeName);
}
std::optional<std::string> CrossPlatform::GetTwoLetterCountryCode() {
    return utils->GetTwoLetterCountryCode();
}
void CrossPlatform::OpenAlbum() {
    utils->OpenAlbum();
}

// ---- answers ---------------------------------------------------------------------------------

bool CrossPlatform::IsLoaddingDialogShown() const {
    // Also false when the dialog was not found in awake() or has since been destroyed, even while
    // a task is waiting.
    return loaddingDialog && loaddingDialog->activeSelf();
}

void CrossPlatform::ShowLoaddingDialog() {
    if (!loaddingDialog) {
        return;
    }
    // Listeners run before the dialog is activated, so on a first showing IsLoaddingDialogShown()
    // still returns false inside them.
    OnLoaddingDialogShowEvent.raise();
    if (loaddingDialog) { // a listener may have destroyed it
        loaddingDialog->setActive(true);
    }
}

void CrossPlatform::HideLoaddingDialog(const std::string& msg) {
    (void)msg; // native code says why; nothing depends on it
    if (!loaddingDialog) {
        return;
    }
    // Raised on each call, even if the dialog is already hidden, so listeners must not count on
    // one show for each hide. The handle is tested again afterwards because a listener may destroy
    // the dialog.
    OnLoaddingDialogHideEvent.raise();
    if (loaddingDialog) {
        loaddingDialog->setActive(false);
    }
}

void CrossPlatform::OnWaittingTaskFinished(const std::string& msg) {
    // Counted before the event is raised: if a listener throws during an answer given inside
    // call(), startWaitingTask() sees the task as answered and does not report it again as failed.
    ++waitingAnswers_;
    OnWaittingTaskFinishedEvent.raise(waittingTaskName,
                                      platform_messages::isWaitingTaskSuccess(msg));
}

void CrossPlatform::RewardVideoComplete(const std::string& msg) {
    (void)msg; // only its arrival counts
    // This does not end the task or count as its answer. The ad simulator, for example, sends it
    // when its 2 seconds are over and sends the "1" that ends the task only when the imitation is
    // closed.
    OnRewardVideoCompleteEvent.raise(waittingTaskName);
}

void CrossPlatform::OnBuyItemFinished(const std::string& msg) {
    const platform_messages::BuyResult result = platform_messages::parseBuyResult(msg);
    // A malformed text is logged but not dropped: the event below is still raised, so whoever
    // waits for the purchase hears of it.
    if (!result.wellFormed) {
        host::log::warning("CrossPlatform.OnBuyItemFinished: a buy result without \":\" (\"",
                           shortened(msg), "\"), taken as a failed purchase");
    }
    OnBuyItemFinishedEvent.raise(result.itemId, result.isSuccess);
}

void CrossPlatform::OnRestoreItemFinished(const std::string& itemId) {
    // The text is passed on unparsed as the identifier, with no success flag beside it. Whether
    // the restore as a whole succeeded is told by the waiting-task result.
    OnIAPRestoreFinishedEvent.raise(itemId);
}

void CrossPlatform::OnGetAllPurchasableItemsFinished(const std::string& msg) {
    // For the request "a,b" the development answer is
    // "a#Title0#Description0#$1^b#Title1#Description1#$2": records split by "^", fields by "#".
    const PurchasItems items = platform_messages::parseItemList(msg);
    OnGetAllPurchasableItemsFinishedEvent.raise(items);
}

void CrossPlatform::OnShareGameSuccessed() {
    OnShareGameFinishedEvent.raise();
}

void CrossPlatform::OnPicChooseFinished(const std::string& msg) {
    const platform_messages::PicChosen result = platform_messages::parsePicChosen(msg);
    if (!result.wellFormed) {
        host::log::warning("CrossPlatform.OnPicChooseFinished: a picture-chosen message without "
                           "\":\" (\"",
                           shortened(msg), "\"), taken as a failed pick");
    }
    // The event takes the path first and the flag second, the reverse of the message: "1:pic.png"
    // is raised as ("pic.png", true). A pick is not a waiting task, so neither the dialog nor the
    // task name is touched.
    OnPicChooseFinishedEvent.raise(result.path, result.isSuccess);
}

} // namespace velmora
