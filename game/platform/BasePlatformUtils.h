// The game's one way to native services (advertisements, purchases, rating, the games service,
// sharing, a web view, the photo album, analytics, a native alert, the country).
//
// This class is also the development behaviour, used on desktop runs and (unchanged, through
// iOSPlatformUtils) on iOS: each operation writes "BasePlatformUtils.<operation>" to the log (at
// info level, in every run) and, where the game waits for an answer, answers at once with a fixed
// success through the callback entry points below, in the order native code would: the loading
// dialog is hidden, then the result comes, then the waiting-task result. So the dispatcher's events
// fire inside the request call. The four advertisement operations go to the on-screen ad simulator
// instead when one is present (AdSimulator), and then log nothing.
//
// The platform dispatcher (CrossPlatform) owns the one instance; nothing else holds one. The
// class has no state. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace velmora {

class BasePlatformUtils {
public:
    BasePlatformUtils() = default;
    virtual ~BasePlatformUtils() = default;
    BasePlatformUtils(const BasePlatformUtils&) = delete;
    BasePlatformUtils& operator=(const BasePlatformUtils&) = delete;

    // The operations, in the order of their slots. Answers the game waits for never come back
    // as results: they arrive later as messages to the dispatcher.
    virtual void ShowAlertDialog(const std::string& msg, const std::string& btText);
    virtual void InitAllADs();
    virtual void ShowBannerAD(bool isBottom);
    virtual void HideBannerAD();
    virtual void ShowScreenAD();
    virtual void ShowRewardAD();
    // Development: a fair draw from the engine's random source, so two calls may disagree.
    virtual bool HasRewardAD();
    virtual void RateGame(const std::string& appid);
    virtual void LoginGameCenter();
    virtual void PostScore(int score, const std::string& leaderboardId);
    virtual void ShowLeaderboard(const std::string& leaderboardId);
    virtual void BuyItem(const std::string& itemId);
    virtual void RestoreItems();
    // items: identifiers separated by ",".
    virtual void GetAllPurchasableItems(const std::string& items);
    virtual void ShareGame(const std::string& msg, const std::string& url, const std::string& img);
    virtual void ShowWebView(const std::string& url);
    virtual void GameSartupFinished();
    virtual bool SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                                       const std::string& saveImageName);
    virtual bool CheckAppIsInstalledByPackgeName(const std::string& packgeName);
    // Nothing when the platform has no answer.
    virtual std::optional<std::string> GetTwoLetterCountryCode();
    virtual void PostAnalytics(const std::string& evnetName, const std::string& paramJsonStr);
    virtual void OpenAlbum();

    // Callback entry points: each passes its answer to the dispatcher's operation of the same
    // name, then logs "BasePlatformUtils.<entry point>". Throws
    // std::logic_error when there is no dispatcher.
    void ShowLoaddingDialog();
    void HideLoaddingDialog(const std::string& msg);
    void OnWaittingTaskFinished(const std::string& msg);
    void RewardVideoComplete(const std::string& msg);
    void OnBuyItemFinished(const std::string& msg);
    void OnRestoreItemFinished(const std::string& msg);
    void OnGetAllPurchasableItemsFinished(const std::string& msg);
    // Sends "1" or "0", ":", then path.
    void OnPicChooseFinished(bool isOk, const std::string& path);

    // The development answer to GetAllPurchasableItems: per identifier at index i (empty
    // pieces included), "id#Title<i>#Description<i>#$<i+1>", records joined by "^".
    static std::string fakeItemList(const std::string& items);
};

} // namespace velmora
