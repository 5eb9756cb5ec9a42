/*
 * Supplies the platform operations without any native service. Advertisement calls go to the
 * on-screen simulator when one is present; the other operations write a log line, and those that
 * owe the game an answer make one up at once. Such answers travel through the callback entry
 * points at the end, which forward them to the CrossPlatform dispatcher before the operation
 * returns. Where a waiting task is involved, the loading dialog is hidden first, the result
 * follows, and the task is reported finished last.
 */
#include "game/platform/BasePlatformUtils.h"

#include "game/platform/AdSimulator.h"
#include "game/platform/CrossPlatform.h"
#include "host/base/Log.h"
#include "host/services/Services.h"

namespace velmora {

namespace {
const std::string kPrefix = "BasePlatformUtils.";

// Written in every run that uses the fallbacks (desktop and iOS alike), not only with the
// development flag: the log's level decides whether they show.
void fallbackLog(const std::string& line) {
    host::log::info(line);
}

// Logs the operation and gives its log text, which the fallbacks also pass as the (ignored)
// message of HideLoaddingDialog.
std::string logged(const char* operation) {
    std::string line = kPrefix + operation;
    fallbackLog(line);
    return line;
}
} // namespace

// ---- operations ------------------------------------------------------------------------------

void BasePlatformUtils::ShowAlertDialog(const std::string& msg, const std::string& btText) {
    (void)msg;
    (void)btText;
    logged("ShowAlertDialog");
}

void BasePlatformUtils::InitAllADs() {
    logged("InitAllADs");
}

void BasePlatformUtils::ShowBannerAD(bool isBottom) {
    // The simulator is looked up for each call and never kept, since it can come and go with its
    // component.
    if (AdSimulator* simulator = AdSimulator::Instance()) {
        simulator->showBanner(isBottom);
        return;
    }
    logged("ShowBannerAD");
}

void BasePlatformUtils::HideBannerAD() {
    if (AdSimulator* simulator = AdSimulator::Instance()) {
        simulator->hideBannerAD();
        return;
    }
    logged("HideBannerAD");
}

void BasePlatformUtils::ShowScreenAD() {
    if (AdSimulator* simulator = AdSimulator::Instance()) {
        simulator->ShowScreenAD();
        return;
    }
    // With no simulator there is no advertisement to wait for, so the loading dialog is taken away
    // immediately.
    HideLoaddingDialog(logged("ShowScreenAD"));
}

// With a simulator, nothing is answered from here. Without one the video counts as watched: dialog
// hidden, reward reported, then the task finished with "1", all before this returns.
void BasePlatformUtils::ShowRewardAD() {
    if (AdSimulator* simulator = AdSimulator::Instance()) {
        simulator->showRewardAD();
        return;
    }
    const std::string line = logged("ShowRewardAD");
    HideLoaddingDialog(line);
    RewardVideoComplete(line);
    OnWaittingTaskFinished("1");
}

bool BasePlatformUtils::HasRewardAD() {
    logged("HasRewardAD");
    // The answer is drawn anew on each call, so two calls in a row may disagree. Callers should
    // decide on one answer, as ADManager::ForceShowScreenAD() does.
    return host::Services::random().range(2) == 1;
}

void BasePlatformUtils::RateGame(const std::string& appid) {
    (void)appid;
    logged("RateGame");
}

void BasePlatformUtils::LoginGameCenter() {
    logged("LoginGameCenter");
}

void BasePlatformUtils::PostScore(int score, const std::string& leaderboardId) {
    (void)score;
    (void)leaderboardId;
    logged("PostScore");
}

void BasePlatformUtils::ShowLeaderboard(const std::string& leaderboardId) {
    (void)leaderboardId;
    logged("ShowLeaderboard");
}

void BasePlatformUtils::BuyItem(const std::string& itemId) {
    HideLoaddingDialog(logged("BuyItem"));
    // The item's id goes back with ":1" appended, so "gems" is answered as "gems:1". This comes
    // before the task's end, so the purchase is handed over by the time the task is reported
    // finished.
    OnBuyItemFinished(itemId + ":1");
    OnWaittingTaskFinished("1");
}

void BasePlatformUtils::RestoreItems() {
    const std::string line = logged("RestoreItems");
    HideLoaddingDialog(line);
    OnRestoreItemFinished(line);
    OnWaittingTaskFinished("1");
}

void BasePlatformUtils::GetAllPurchasableItems(const std::string& items) {
    HideLoaddingDialog(logged("GetAllPurchasableItems"));
    // The answer has one made-up entry for each requested id, in the order asked.
    OnGetAllPurchasableItemsFinished(fakeItemList(items));
    OnWaittingTaskFinished("1");
}

void BasePlatformUtils::ShareGame(const std::string& msg, const std::string& url,
                                  const std::string& img) {
    (void)msg;
    (void)url;
    (void)img;
    logged("ShareGame");
}

void BasePlatformUtils::ShowWebView(const std::string& url) {
    (void)url;
    logged("ShowWebView");
}

void BasePlatformUtils::GameSartupFinished() {
    logged("GameSartupFinished");
}

bool BasePlatformUtils::SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                                              const std::string& saveImageName) {
    (void)sourceImagePath;
    (void)saveImageName;
    logged("SaveImageToPhoneAlbum");
    // No image is copied; success is the fixed answer.
    return true;
}

bool BasePlatformUtils::CheckAppIsInstalledByPackgeName(const std::string& packgeName) {
    (void)packgeName;
    logged("CheckAppIsInstalledByPackgeName");
    return false;
}

std::optional<std::string> BasePlatformUtils::GetTwoLetterCountryCode() {
    logged("GetTwoLetterCountryCode");
    return "US";
}

void BasePlatformUtils::PostAnalytics(const std::string& evnetName,
                                      const std::string& paramJsonStr) {
    // Builds its own line instead of using logged(), because the event's name and parameters
    // belong in it.
    fallbackLog("PostAnalytics eventName = " + evnetName + ":" + paramJsonStr);
}

void BasePlatformUtils::OpenAlbum() {
    logged("OpenAlbum");
    // A successful choice with an empty path, which reaches the dispatcher as "1:".
    OnPicChooseFinished(true, "");
}

// Builds the store's answer from a comma-separated list of ids: "a,b" gives
// "a#Title0#Description0#$1^b#Title1#Description1#$2". Ids are neither trimmed nor checked, so an
// empty list still gives one entry with an empty id, and a trailing comma adds another such entry.
std::string BasePlatformUtils::fakeItemList(const std::string& items) {
    std::string list;
    std::size_t begin = 0;
    for (int i = 0;; ++i) {
        const std::size_t comma = items.find(',', begin);
        const std::string id =
            items.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        // The separator goes before each entry but the first, so the list never begins or ends
        // with "^".
        if (i > 0) {
            list += "^";
        }
        list += id + "#Title" + std::to_string(i) + "#Description" + std::to_string(i) + "#$" +
                std::to_string(i + 1);
        // Tested only after the entry is appended, because the last id has no comma behind it and
        // would otherwise be lost.
        if (comma == std::string::npos) {
            return list;
        }
        // After a trailing comma this equals the text's length, a position substr() still accepts
        // and answers with an empty string.
        begin = comma + 1;
    }
}

// ---- callback entry points -------------------------------------------------------------------

void BasePlatformUtils::ShowLoaddingDialog() {
    // As in the entry points below, the dispatcher is called first and the log line written
    // afterwards. Lines logged by whatever the dispatcher sets off therefore come earlier, and an
    // exception on the way leaves no line at all.
    CrossPlatform::Require().ShowLoaddingDialog();
    fallbackLog(kPrefix + "ShowLoaddingDialog");
}

void BasePlatformUtils::HideLoaddingDialog(const std::string& msg) {
    CrossPlatform::Require().HideLoaddingDialog(msg);
    fallbackLog(kPrefix + "HideLoaddingDialog");
}

void BasePlatformUtils::OnWaittingTaskFinished(const std::string& msg) {
    CrossPlatform::Require().OnWaittingTaskFinished(msg);
    fallbackLog(kPrefix + "OnWaittingTaskFinished");
}

void BasePlatformUtils::RewardVideoComplete(const std::string& msg) {
    CrossPlatform::Require().RewardVideoComplete(msg);
    fallbackLog(kPrefix + "RewardVideoComplete");
}

void BasePlatformUtils::OnBuyItemFinished(const std::string& msg) {
    CrossPlatform::Require().OnBuyItemFinished(msg);
    fallbackLog(kPrefix + "OnBuyItemFinished");
}

void BasePlatformUtils::OnRestoreItemFinished(const std::string& msg) {
    CrossPlatform::Require().OnRestoreItemFinished(msg);
    fallbackLog(kPrefix + "OnRestoreItemFinished");
}

void BasePlatformUtils::OnGetAllPurchasableItemsFinished(const std::string& msg) {
    CrossPlatform::Require().OnGetAllPurchasableItemsFinished(msg);
    fallbackLog(kPrefix + "OnGetAllPurchasableItemsFinished");
}

void BasePlatformUtils::OnPicChooseFinished(bool isOk, const std::string& path) {
    // Packs both values into the one string the dispatcher takes: true with "a.png" becomes
    // "1:a.png", false with an empty path becomes "0:".
    CrossPlatform::Require().OnPicChooseFinished((isOk ? "1:" : "0:") + path);
    fallbackLog(kPrefix + "OnPicChooseFinished");
}

} // namespace velmora
