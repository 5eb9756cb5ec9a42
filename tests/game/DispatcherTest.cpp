/*
 * Drives the CrossPlatform dispatcher from request to answer. A request passes through the
 * dispatcher to the platform object that a factory supplied, and the answer comes back through the
 * dispatcher's entry points, either directly or as a posted message. The tests compare two records
 * kept by the fixture: the trace of events raised and the log lines written by the platform
 * methods. Tests that need their own platform install a factory before they make the dispatcher.
 * Stepping the harness runs a frame, which starts the platform and delivers posted messages.
 */
#include "PlatformTestSupport.h"
#include "game/platform/CrossPlatform.h"
#include "game/platform/iOSPlatformUtils.h"
#include "host/messages/MessageChannel.h"
#include "host/services/Services.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace velmora {
namespace {

using Strings = std::vector<std::string>;
using testing::DispatcherFixture;

// The order matters: the fake item list derives title and price from the position, so these four
// identifiers get prices $1 to $4.
const std::string kPacks = "velmora_coins_30,velmora_coins_70,velmora_coins_150,velmora_coins_320";

// The first base makes the class usable with TEST_F, the second brings the shared state, such as
// the dispatcher factory method, the trace and the harness.
class DispatcherTest : public ::testing::Test, public DispatcherFixture {};

// Making the dispatcher sets the instance and hides the dialog at once, but the platform's own
// startup waits for the first frame. That is why the log is checked both before and after the
// step.
TEST_F(DispatcherTest, CreationFindsAndHidesTheDialogAndStartsThePlatform) {
    CrossPlatform& d = makeDispatcher();
    EXPECT_EQ(CrossPlatform::Instance(), &d);
    EXPECT_EQ(typeid(d.Utils()), typeid(BasePlatformUtils)); // the desktop build's choice
    EXPECT_FALSE(dialog()->activeSelf());
    // The waiting task has this name until a request supplies its own.
    EXPECT_EQ(d.WaittingTaskName(), "default");
    EXPECT_TRUE(fallbackLines().empty());
    h.step();
    EXPECT_EQ(fallbackLines(),
              (Strings{"BasePlatformUtils.GameSartupFinished", "BasePlatformUtils.InitAllADs",
                       "BasePlatformUtils.LoginGameCenter"}));
}

// The fallbacks answer inside the request, in the order native code would.
TEST_F(DispatcherTest, EveryFallbackAnswersInsideTheRequestInOrder) {
    // Events are what the dispatcher raised, lines are which platform methods ran. Keeping both
    // shows that each answer came from the fallback and in what order.
    struct Case {
        std::string name;
        std::function<void(CrossPlatform&)> request;
        Strings events;
        Strings lines;
    };
    // The usual answer hides the dialog first, then gives the specific result, then finishes the
    // task. ShowScreenAD has no task to finish, and OpenAlbum neither shows the dialog nor
    // finishes a task. The double space in "picture  ok" is an empty path between the two words.
    const std::vector<Case> cases = {
        {"BuyItem",
         [](CrossPlatform& d) { d.BuyItem("velmora_coins_30", "BuyCoins"); },
         {"dialog shown", "dialog hidden", "buy velmora_coins_30 ok", "task BuyCoins ok"},
         {"BasePlatformUtils.BuyItem", "BasePlatformUtils.HideLoaddingDialog",
          "BasePlatformUtils.OnBuyItemFinished", "BasePlatformUtils.OnWaittingTaskFinished"}},
        {"RestoreItems",
         [](CrossPlatform& d) { d.RestoreItems("restore_items"); },
         {"dialog shown", "dialog hidden", "restore BasePlatformUtils.RestoreItems",
          "task restore_items ok"},
         {"BasePlatformUtils.RestoreItems", "BasePlatformUtils.HideLoaddingDialog",
          "BasePlatformUtils.OnRestoreItemFinished", "BasePlatformUtils.OnWaittingTaskFinished"}},
        {"GetAllPurchasableItems",
         [](CrossPlatform& d) { d.GetAllPurchasableItems(kPacks, "GetAllPurchasableItems"); },
         {"dialog shown", "dialog hidden", "items 4", "task GetAllPurchasableItems ok"},
         {"BasePlatformUtils.GetAllPurchasableItems", "BasePlatformUtils.HideLoaddingDialog",
          "BasePlatformUtils.OnGetAllPurchasableItemsFinished",
          "BasePlatformUtils.OnWaittingTaskFinished"}},
        {"ShowRewardAD",
         [](CrossPlatform& d) { d.ShowRewardAD("task_watch_video_add_time"); },
         {"dialog shown", "dialog hidden", "reward task_watch_video_add_time",
          "task task_watch_video_add_time ok"},
         {"BasePlatformUtils.ShowRewardAD", "BasePlatformUtils.HideLoaddingDialog",
          "BasePlatformUtils.RewardVideoComplete", "BasePlatformUtils.OnWaittingTaskFinished"}},
        {"ShowScreenAD",
         [](CrossPlatform& d) { d.ShowScreenAD(); },
         {"dialog shown", "dialog hidden"},
         {"BasePlatformUtils.ShowScreenAD", "BasePlatformUtils.HideLoaddingDialog"}},
        {"OpenAlbum",
         [](CrossPlatform& d) { d.OpenAlbum(); },
         {"picture  ok"},
         {"BasePlatformUtils.OpenAlbum", "BasePlatformUtils.OnPicChooseFinished"}},
    };
    // One dispatcher serves all cases, so both records are cleared before each request. Otherwise
    // a case would also see the lines of the one before it.
    CrossPlatform& d = makeDispatcher();
    for (const Case& c : cases) {
        trace.clear();
        h.log().clear();
        c.request(d);
        EXPECT_EQ(trace, c.events) << c.name;
        EXPECT_EQ(fallbackLines(), c.lines) << c.name;
        // Checked without stepping a frame: the request must have hidden the dialog again by the
        // time it returns.
        EXPECT_FALSE(dialog()->activeSelf()) << c.name;
    }
}

// Titles count from 0 and prices from 1, so the fourth identifier, velmora_coins_320, gets Title3
// and $4.
TEST_F(DispatcherTest, FakeItemListPricesFollowTheOrderOfTheIdentifiers) {
    CrossPlatform& d = makeDispatcher();
    d.GetAllPurchasableItems(kPacks, "GetAllPurchasableItems");
    ASSERT_EQ(lastItems.size(), 4u);
    EXPECT_EQ(lastItems.at("velmora_coins_30"),
              PurchasItem("velmora_coins_30", "Title0", "Description0", "$1"));
    EXPECT_EQ(lastItems.at("velmora_coins_70").Price(), "$2");
    EXPECT_EQ(lastItems.at("velmora_coins_150").Price(), "$3");
    EXPECT_EQ(lastItems.at("velmora_coins_320").Title(), "Title3");
    EXPECT_EQ(lastItems.at("velmora_coins_320").Price(), "$4");
}

// Items are joined by "^" and their fields by "#". An empty piece still makes an item and uses up
// a number: in "a,,b" the middle item has no identifier but takes Title1 and $2, so b gets Title2
// and $3. An empty input therefore gives one item, not none.
TEST_F(DispatcherTest, FakeItemListKeepsEmptyIdentifiers) {
    EXPECT_EQ(BasePlatformUtils::fakeItemList(""), "#Title0#Description0#$1");
    EXPECT_EQ(BasePlatformUtils::fakeItemList("a,,b"),
              "a#Title0#Description0#$1^#Title1#Description1#$2^b#Title2#Description2#$3");
}

// No frame is stepped here, so the startup lines cannot mix with the thirteen lines expected, one
// for each call in call order.
TEST_F(DispatcherTest, FallbacksWithoutAnswersLogAndReturnTheirFixedValues) {
    CrossPlatform& d = makeDispatcher();
    h.log().clear();
    d.ShowAlertDialog("m", "ok");
    d.InitAllADS();
    d.RateGame();
    d.PostScore(7, "board");
    d.ShowLeaderboard("board");
    d.ShareGame("m", "u", "i");
    d.ShowWebView("u");
    d.ShowBannerAD(true);
    d.HideBannerAD();
    EXPECT_TRUE(d.SaveImageToPhoneAlbum("a.png", "a"));
    EXPECT_FALSE(d.CheckAppIsInstalledByPackgeName("com.example"));
    EXPECT_EQ(d.GetTwoLetterCountryCode(), std::optional<std::string>("US"));
    d.PostAnalytics("e", "");
    EXPECT_EQ(
        fallbackLines(),
        (Strings{"BasePlatformUtils.ShowAlertDialog", "BasePlatformUtils.InitAllADs",
                 "BasePlatformUtils.RateGame", "BasePlatformUtils.PostScore",
                 "BasePlatformUtils.ShowLeaderboard", "BasePlatformUtils.ShareGame",
                 "BasePlatformUtils.ShowWebView", "BasePlatformUtils.ShowBannerAD",
                 "BasePlatformUtils.HideBannerAD", "BasePlatformUtils.SaveImageToPhoneAlbum",
                 "BasePlatformUtils.CheckAppIsInstalledByPackgeName",
                 "BasePlatformUtils.GetTwoLetterCountryCode", "PostAnalytics eventName = e:"}));
    // None of these calls may show the dialog or finish a task.
    EXPECT_TRUE(trace.empty());
}

// A desktop or iOS run without the development flag still uses the fallbacks, and says so.
TEST_F(DispatcherTest, FallbacksLogWithoutTheDevelopmentFlagToo) {
    // Set before the dispatcher is made, so that creation and startup run without the flag as
    // well.
    host::Services::setDevelopmentRun(false);
    CrossPlatform& d = makeDispatcher();
    // The log is not cleared after this frame, so the three startup lines lead the expected list.
    h.step();
    d.BuyItem("velmora_coins_30", "BuyCoins");
    d.PostAnalytics("e", "");
    EXPECT_EQ(
        fallbackLines(),
        (Strings{"BasePlatformUtils.GameSartupFinished", "BasePlatformUtils.InitAllADs",
                 "BasePlatformUtils.LoginGameCenter", "BasePlatformUtils.BuyItem",
                 "BasePlatformUtils.HideLoaddingDialog", "BasePlatformUtils.OnBuyItemFinished",
                 "BasePlatformUtils.OnWaittingTaskFinished", "PostAnalytics eventName = e:"}));
    EXPECT_EQ(trace.back(), "task BuyCoins ok");
}

TEST_F(DispatcherTest, HasRewardADDrawsFromTheEngineRandomSource) {
    // The scripted draws 1, 0, 1 make the three HasRewardAD calls answer true, false, true.
    host::Services::setRandom(std::make_unique<host::ScriptedRandom>(std::vector<int>{1, 0, 1}));
    CrossPlatform& d = makeDispatcher();
    EXPECT_TRUE(d.HasRewardAD());
    EXPECT_FALSE(d.HasRewardAD());
    // A video asked for after a "no" is still answered.
    d.ShowRewardAD("task_watch_video_add_time");
    EXPECT_EQ(trace.back(), "task task_watch_video_add_time ok");
    EXPECT_TRUE(d.HasRewardAD());
}

// The factory puts the iOS class into a desktop run. The typeid check compares the exact class, so
// a silent return to BasePlatformUtils would fail even though both raise the same events.
TEST_F(DispatcherTest, IOSBehavesLikeTheDevelopmentRun) {
    CrossPlatform::SetPlatformFactory([] { return std::make_unique<iOSPlatformUtils>(); });
    CrossPlatform& d = makeDispatcher();
    EXPECT_EQ(typeid(d.Utils()), typeid(iOSPlatformUtils));
    d.BuyItem("velmora_coins_70", "BuyCoins");
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "buy velmora_coins_70 ok",
                              "task BuyCoins ok"}));
}

// Stands in for the advertisement simulator and records each call without answering it, so a
// dialog shown for an advertisement stays open. It registers itself in start(), and the test
// therefore steps a frame before its first request.
class FakeSimulator : public host::Component, public AdSimulator {
public:
    // Borrowed from the test, which must set it before the first advertisement request, since the
    // overrides write through it directly.
    Strings* calls = nullptr;
    void showBanner(bool isBottom) override { calls->push_back(isBottom ? "bottom" : "top"); }
    void hideBannerAD() override { calls->push_back("hide banners"); }
    void ShowScreenAD() override { calls->push_back("screen"); }
    void showRewardAD() override { calls->push_back("reward"); }

protected:
    // The same object is passed in both of its roles, as simulator and as scene component.
    void start() override { AdSimulator::SetInstance(*this, *this); }
};

TEST_F(DispatcherTest, AdvertisementsGoToThePresentSimulatorWithoutLogLines) {
    CrossPlatform& d = makeDispatcher();
    auto& sim = h.engine().createObject("AdSimulator").addComponent<FakeSimulator>();
    Strings simCalls;
    sim.calls = &simCalls;
    h.step();
    // Drops the startup lines of the frame above, so that the later empty check speaks only about
    // the advertisement calls.
    h.log().clear();
    d.ShowBannerAD(true);
    d.ShowBannerAD(false);
    d.HideBannerAD();
    d.ShowScreenAD();
    d.ShowRewardAD("task_name_watch_video_get_coin");
    EXPECT_EQ(simCalls, (Strings{"bottom", "top", "hide banners", "screen", "reward"}));
    EXPECT_TRUE(fallbackLines().empty());
    // The simulator answers later: the dialog stays until it does.
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog shown"}));
    EXPECT_TRUE(dialog()->activeSelf());

    // A simulator being destroyed is no longer present.
    h.engine().destroy(&sim.sceneObject());
    // No frame has run since the destroy call, so the simulator must stop counting as present at
    // once. The call count stays at 5 and the fallback writes its line again.
    d.HideBannerAD();
    EXPECT_EQ(simCalls.size(), 5u);
    EXPECT_EQ(fallbackLines(), Strings{"BasePlatformUtils.HideBannerAD"});
}

// A platform whose requests never answer, so that answers can come later by message.
class SilentPlatform : public BasePlatformUtils {
public:
    // The base version would answer inside the request. Leaving it out keeps the task waiting,
    // while requests not overridden here still use the fallbacks.
    void BuyItem(const std::string&) override {}
    void ShowRewardAD() override {}
    void ShowScreenAD() override {}
};

// Messages name both the object and the method as text, so the entry point names are part of the
// contract with the sender and a rename would break it.
TEST_F(DispatcherTest, AnswersReachTheEntryPointsByNameThroughTheMessageChannel) {
    CrossPlatform::SetPlatformFactory([] { return std::make_unique<SilentPlatform>(); });
    CrossPlatform& d = makeDispatcher();
    d.BuyItem("velmora_coins_150", "BuyCoins");
    // Removes the "dialog shown" of the purchase, so that the trace holds only what the messages
    // cause.
    trace.clear();
    const std::string to = PlatformConstants::dispatcher_object_name;
    using host::MessageChannel;
    MessageChannel::post(to, "HideLoaddingDialog", "whatever");
    MessageChannel::post(to, "OnBuyItemFinished", "velmora_coins_150:1");
    MessageChannel::post(to, "OnWaittingTaskFinished", "1");
    MessageChannel::post(to, "RewardVideoComplete", "");
    MessageChannel::post(to, "OnRestoreItemFinished", "velmora_remove_ads");
    MessageChannel::post(to, "OnGetAllPurchasableItemsFinished", "a#t#d#$1^b#t#d#$2");
    MessageChannel::post(to, "OnShareGameSuccessed", "");
    MessageChannel::post(to, "OnPicChooseFinished", "1:/pics/a.png");
    MessageChannel::post(to, "ShowLoaddingDialog", "");
    EXPECT_TRUE(trace.empty()); // delivered in the frame, not at posting
    h.step();
    // One frame delivers all nine messages in posting order. The reward message carries no name,
    // so "reward BuyCoins" takes it from the task that BuyItem left waiting. The last message
    // shows the dialog again, which is why it ends up active.
    EXPECT_EQ(trace, (Strings{"dialog hidden", "buy velmora_coins_150 ok", "task BuyCoins ok",
                              "reward BuyCoins", "restore velmora_remove_ads", "items 2", "shared",
                              "picture /pics/a.png ok", "dialog shown"}));
    EXPECT_TRUE(dialog()->activeSelf());
}

// A well-formed answer such as "velmora_coins_30:1" is split at the colon into identifier and
// result. Without a colon there is no result to read, so the whole text is passed on as the
// identifier or path, the outcome is failure, and one warning is logged.
TEST_F(DispatcherTest, MalformedAnswersAreFailuresCarryingTheWholeTextAndAreLogged) {
    CrossPlatform& d = makeDispatcher();
    d.OnBuyItemFinished("velmora_coins_320");
    d.OnPicChooseFinished("/pics/a.png");
    EXPECT_EQ(trace, (Strings{"buy velmora_coins_320 failed", "picture /pics/a.png failed"}));
    EXPECT_EQ(h.log().count(host::LogLevel::Warning, "buy result without \":\""), 1);
    EXPECT_EQ(h.log().count(host::LogLevel::Warning, "picture-chosen message without \":\""), 1);
}

// Only one task name is kept. ShowRewardAD overwrites "BuyCoins", so an answer meant for the
// purchase is reported as WatchVideoGetCoins. The text given to RewardVideoComplete, here "x",
// does not affect the reported name.
TEST_F(DispatcherTest, ALateAnswerIsReportedUnderTheNewerTaskName) {
    CrossPlatform::SetPlatformFactory([] { return std::make_unique<SilentPlatform>(); });
    CrossPlatform& d = makeDispatcher();
    d.BuyItem("velmora_coins_30", "BuyCoins");
    d.ShowRewardAD("WatchVideoGetCoins");
    d.ShowScreenAD(); // not a waiting task: the name stays
    EXPECT_EQ(d.WaittingTaskName(), "WatchVideoGetCoins");
    trace.clear();
    d.OnWaittingTaskFinished("1");
    d.RewardVideoComplete("x");
    EXPECT_EQ(trace, (Strings{"task WatchVideoGetCoins ok", "reward WatchVideoGetCoins"}));
    EXPECT_EQ(d.WaittingTaskName(), "WatchVideoGetCoins"); // kept after the answer
}

TEST_F(DispatcherTest, ShowingAndHidingRepeatTheirEventsAndTheAnswersNeverHideTheDialog) {
    CrossPlatform::SetPlatformFactory([] { return std::make_unique<SilentPlatform>(); });
    CrossPlatform& d = makeDispatcher();
    d.BuyItem("velmora_coins_30", "BuyCoins");
    d.OnBuyItemFinished("velmora_coins_30:1");
    d.OnWaittingTaskFinished("1");
    EXPECT_TRUE(dialog()->activeSelf()); // only HideLoaddingDialog hides it
    // The dialog is already visible here, yet the event is raised again. Listeners must cope with
    // repeated shown and hidden events that change nothing.
    d.ShowLoaddingDialog();
    d.HideLoaddingDialog("");
    d.HideLoaddingDialog("");
    EXPECT_EQ(trace, (Strings{"dialog shown", "buy velmora_coins_30 ok", "task BuyCoins ok",
                              "dialog shown", "dialog hidden", "dialog hidden"}));
}

// Passing false leaves the dialog out of the scene. The purchase must still be answered in full,
// only without the two dialog events.
TEST_F(DispatcherTest, WithoutTheDialogShowAndHideDoNothing) {
    CrossPlatform& d = makeDispatcher(false);
    d.BuyItem("velmora_coins_30", "BuyCoins");
    EXPECT_EQ(trace, (Strings{"buy velmora_coins_30 ok", "task BuyCoins ok"}));
    EXPECT_FALSE(d.IsLoaddingDialogShown());
}

TEST_F(DispatcherTest, ADestroyedDialogIsNoLongerShown) {
    CrossPlatform& d = makeDispatcher();
    h.engine().destroy(dialog());
    // Lets the engine finish the destruction, so that the show request below meets a dialog that
    // is really gone.
    h.step();
    d.ShowLoaddingDialog();
    EXPECT_TRUE(trace.empty());
}

// Fails either before or after answering, so that both paths through the dispatcher's error
// handling can be reached.
class FailingPlatform : public BasePlatformUtils {
public:
    bool answerFirst = false;
    void BuyItem(const std::string& itemId) override {
        if (answerFirst) {
            // The base call delivers the complete answer, including the end of the task, before
            // the exception below is thrown.
            BasePlatformUtils::BuyItem(itemId);
        }
        throw std::runtime_error("bridge down");
    }
    void ShowScreenAD() override { throw std::runtime_error("bridge down"); }
};

TEST_F(DispatcherTest, AFailingPlatformCallHidesTheDialogReportsFailureAndPropagates) {
    // A plain pointer kept so that the test can switch answerFirst later. Ownership moves to the
    // dispatcher with the unique_ptr, so the pointer is usable only while the dispatcher keeps
    // that platform.
    FailingPlatform* platform = nullptr;
    CrossPlatform::SetPlatformFactory([&platform] {
        auto p = std::make_unique<FailingPlatform>();
        platform = p.get();
        return p;
    });
    CrossPlatform& d = makeDispatcher();
    EXPECT_THROW(d.BuyItem("velmora_coins_30", "BuyCoins"), std::runtime_error);
    // The failure is reported before the exception reaches the caller, so nobody is left waiting
    // behind an open dialog.
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "task BuyCoins failed"}));
    EXPECT_FALSE(dialog()->activeSelf());

    // A call that answered before it failed is not reported twice.
    trace.clear();
    platform->answerFirst = true;
    EXPECT_THROW(d.BuyItem("velmora_coins_30", "BuyCoins"), std::runtime_error);
    // The trace ends with the successful answer: no second "dialog hidden" and no "task BuyCoins
    // failed" may follow it, although the exception still propagates.
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "buy velmora_coins_30 ok",
                              "task BuyCoins ok"}));

    trace.clear();
    EXPECT_THROW(d.ShowScreenAD(), std::runtime_error);
    // A screen advertisement has no waiting task, so a failure closes the dialog and reports
    // nothing more.
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden"}));
}

// A platform interface that cannot be made (an Android build without its JNI environment):
// the game goes on without native services, every request is refused with an error naming it,
// and nothing waits for an answer that cannot come.
TEST_F(DispatcherTest, WithoutAPlatformInterfaceRequestsAreRefusedAndNothingWaits) {
    // The two ways to end up without a platform: the factory throws, or it returns null. For the
    // first the reason is the exception's own text, for the second the dispatcher supplies the
    // wording, and both must appear in the log.
    const std::vector<std::pair<std::string, CrossPlatform::PlatformFactory>> factories = {
        {"no JNIEnv for this thread",
         []() -> std::unique_ptr<BasePlatformUtils> {
             throw std::runtime_error("no JNIEnv for this thread");
         }},
        {"the platform factory made none", [] { return std::unique_ptr<BasePlatformUtils>(); }},
    };
    for (const auto& [reason, factory] : factories) {
        SCOPED_TRACE(reason);
        trace.clear();
        // Errors add up over both factories and all requests, so each check compares with a count
        // taken just before.
        const int errorsAtStart = h.errorCount();
        CrossPlatform::SetPlatformFactory(factory);
        CrossPlatform& d = makeDispatcher();
        ASSERT_EQ(CrossPlatform::Instance(), &d);
        EXPECT_FALSE(d.IsPlatformAvailable());
        h.step(3); // the first frame starts the platform: nothing to start, no crash
        // Three frames but only one more error: the missing platform is reported once, not in
        // every frame.
        ASSERT_EQ(h.errorCount(), errorsAtStart + 1);
        EXPECT_NE(h.log().lines().back().text.find(reason), std::string::npos);

        struct Case {
            std::string request;
            std::function<void()> call;
            Strings events;
        };
        // The lambdas hold references to this round's dispatcher, so they must run before it is
        // destroyed at the end of the loop. Each request name must match the name in the refusal
        // line exactly, because it is searched for there. HasRewardAD goes through Utils(), which
        // shows that even direct access to the platform gives an object that refuses.
        const std::vector<Case> cases = {
            {"BuyItem",
             [&] { d.BuyItem("velmora_coins_30", "BuyCoins"); },
             {"dialog shown", "dialog hidden", "task BuyCoins failed"}},
            {"RestoreItems",
             [&] { d.RestoreItems("restore_items"); },
             {"dialog shown", "dialog hidden", "task restore_items failed"}},
            {"GetAllPurchasableItems",
             [&] { d.GetAllPurchasableItems(kPacks, "GetAllPurchasableItems"); },
             {"dialog shown", "dialog hidden", "task GetAllPurchasableItems failed"}},
            {"ShowRewardAD",
             [&] { d.ShowRewardAD("task_watch_video_add_time"); },
             {"dialog shown", "dialog hidden", "task task_watch_video_add_time failed"}},
            {"ShowScreenAD", [&] { d.ShowScreenAD(); }, {"dialog shown", "dialog hidden"}},
            {"OpenAlbum", [&] { d.OpenAlbum(); }, {"picture  failed"}},
            {"HasRewardAD", [&] { EXPECT_FALSE(d.Utils().HasRewardAD()); }, {}},
            {"SaveImageToPhoneAlbum", [&] { EXPECT_FALSE(d.SaveImageToPhoneAlbum("a", "b")); }, {}},
            {"CheckAppIsInstalledByPackgeName",
             [&] { EXPECT_FALSE(d.CheckAppIsInstalledByPackgeName("x")); },
             {}},
            {"GetTwoLetterCountryCode",
             [&] { EXPECT_EQ(d.GetTwoLetterCountryCode(), std::nullopt); },
             {}},
            {"ShowBannerAD", [&] { d.ShowBannerAD(true); }, {}},
            {"RateGame", [&] { d.RateGame(); }, {}},
            {"PostAnalytics", [&] { d.PostAnalytics("e", "p"); }, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.request);
            trace.clear();
            const int errorsBefore = h.errorCount();
            EXPECT_NO_THROW(c.call());
            EXPECT_EQ(trace, c.events);
            EXPECT_FALSE(dialog()->activeSelf());
            // Exactly one error for each request. This is an assertion that stops the test,
            // because the checks below read the last log line, which is the refusal only if one
            // was just written.
            ASSERT_EQ(h.errorCount(), errorsBefore + 1);
            const std::string& line = h.log().lines().back().text;
            EXPECT_NE(line.find("CrossPlatform." + c.request + ": refused"), std::string::npos)
                << line;
            EXPECT_NE(line.find(reason), std::string::npos) << line;
        }
        // A refused request must not drop through to the desktop fallbacks, which would pretend to
        // succeed.
        EXPECT_TRUE(fallbackLines().empty());
        // Removes this round's dispatcher before the next factory is tried, so that the next round
        // begins with its own.
        h.engine().destroy(&d.sceneObject());
        h.step();
    }
}

// The latest dispatcher takes over Instance(). When it goes, the first one does not return to that
// place although it was never destroyed: Instance() gives null, and Require() throws instead of
// handing back null.
TEST_F(DispatcherTest, ANewerDispatcherReplacesTheInstanceAndAGoneOneLeavesNone) {
    CrossPlatform& first = makeDispatcher();
    auto& second = h.engine().createObject("Second").addComponent<CrossPlatform>();
    EXPECT_EQ(CrossPlatform::Instance(), &second);
    h.engine().destroy(&second.sceneObject());
    h.step();
    EXPECT_EQ(CrossPlatform::Instance(), nullptr);
    EXPECT_THROW(CrossPlatform::Require(), std::logic_error);
    (void)first;
}

} // namespace
} // namespace velmora
