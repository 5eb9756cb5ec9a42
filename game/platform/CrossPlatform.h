// The platform dispatcher: the game's single access point to native services.
//
// A component on the global object named like its template (PlatformConstants::
// dispatcher_object_name); reached through Instance(). It owns the platform interface chosen
// for the build, forwards requests to it, runs the waiting-task protocol with the loading
// dialog, turns the platform's answer texts into the nine events, and builds analytics texts.
//
// Waiting tasks (ShowRewardAD, BuyItem, RestoreItems, GetAllPurchasableItems): the task name is
// recorded, the loading dialog shown, the platform called. The platform answers with
// HideLoaddingDialog, then the request's result (if any), and last OnWaittingTaskFinished; the
// events always carry the task name current when they are raised, so a late answer is reported
// under a newer task's name. Only HideLoaddingDialog hides the dialog; there is no time-out.
// While it is shown, back (Escape, Android's Back) is taken and does nothing.
// When the platform call itself throws before the task's answer came, the dialog is hidden, the
// waiting-task event is raised with failure and the error goes on to the caller.
//
// When the platform interface cannot be made (its factory throws: an Android build without its
// JNI environment), the error is logged and the dispatcher runs without native services: every
// request is refused with an error line and answered as a platform answers what it cannot
// serve, so a waiting task hides the dialog and ends as failed, and questions get "not
// available" (HasRewardAD false, no country code). The game goes on, without ads or purchases.
//
// The answer entry points are reachable by name through host::MessageChannel, addressed to this
// object: native code posts (object name, entry point, text) from any thread and the engine
// delivers on the main thread in order. The development fallbacks call them directly.
//
// Main thread only.
#pragma once

#include "game/platform/BasePlatformUtils.h"
#include "game/platform/MyEvents.h"
#include "game/platform/PlatformMessages.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class CrossPlatform : public host::Component {
public:
    static constexpr const char* kLoaddingDialogName = "ScreenADLoaddingDialog";

    CrossPlatform() = default;

    // The dispatcher made last, while it lives; nullptr before and after.
    static CrossPlatform* Instance();
    // Instance(), or std::logic_error for code that cannot go on without it.
    static CrossPlatform& Require();

    // Makes the platform interface of dispatchers created from now on, instead of the build's
    // platform choice (tests; a platform layer added at start-up). An empty function restores it.
    using PlatformFactory = std::function<std::unique_ptr<BasePlatformUtils>()>;
    static void SetPlatformFactory(PlatformFactory factory);

    // Events, raised synchronously inside the entry points.
    host::VoidEvent OnLoaddingDialogShowEvent;
    host::VoidEvent OnLoaddingDialogHideEvent;
    MyOneStringMsgEvent OnRewardVideoCompleteEvent;   // task name
    MyStringBoolMsgEvent OnWaittingTaskFinishedEvent; // task name, success
    MyStringBoolMsgEvent OnBuyItemFinishedEvent;      // item identifier, success
    MyOneStringMsgEvent OnIAPRestoreFinishedEvent;    // restored item identifier
    MyListMsgEvent OnGetAllPurchasableItemsFinishedEvent;
    host::VoidEvent OnShareGameFinishedEvent;
    MyStringBoolMsgEvent OnPicChooseFinishedEvent; // picture path, success

    // Requests. Errors of the platform call go on to the caller.
    void ShowRewardAD(const std::string& taskName);
    void BuyItem(const std::string& itemId, const std::string& taskName);
    void RestoreItems(const std::string& taskName);
    // itemIds: identifiers separated by ",".
    void GetAllPurchasableItems(const std::string& itemIds, const std::string& taskName);
    // Shows the loading dialog (the task name stays), then asks for the advertisement; the
    // platform hides the dialog. A failing call hides it again before the error goes on.
    void ShowScreenAD();
    void RateGame();
    void PostAnalytics(const std::string& eventName,
                       const platform_messages::AnalyticsParams& paramsDic);
    // Empty paramStr: the empty text; otherwise the one entry eventName → paramStr.
    void PostAnalytics(const std::string& eventName, const std::string& paramStr);
    bool HasRewardAD();
    void ShowBannerAD(bool isBottom);
    void HideBannerAD();
    void ShowAlertDialog(const std::string& msg, const std::string& bttext);
    void InitAllADS();
    void LoginGameCenter();
    void GameSartupFinished();
    void PostScore(int score, const std::string& leaderboardId);
    void ShowLeaderboard(const std::string& leaderboardId);
    void ShareGame(const std::string& msg, const std::string& url, const std::string& img);
    void ShowWebView(const std::string& url);
    bool SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                               const std::string& saveImageName);
    bool CheckAppIsInstalledByPackgeName(const std::string& packgeName);
    std::optional<std::string> GetTwoLetterCountryCode();
    void OpenAlbum();

    // Answer entry points (also registered on the message channel under these names).
    void ShowLoaddingDialog();
    void HideLoaddingDialog(const std::string& msg);
    void OnWaittingTaskFinished(const std::string& msg);
    void RewardVideoComplete(const std::string& msg);
    void OnBuyItemFinished(const std::string& msg);
    void OnRestoreItemFinished(const std::string& itemId);
    void OnGetAllPurchasableItemsFinished(const std::string& msg);
    void OnShareGameSuccessed();
    void OnPicChooseFinished(const std::string& msg);

    const std::string& WaittingTaskName() const { return waittingTaskName; }
    bool IsLoaddingDialogShown() const;
    // Once awake: the platform interface, or the stand-in that refuses every request.
    BasePlatformUtils& Utils() const { return *utils; }
    // False when the platform interface could not be made and requests are refused.
    bool IsPlatformAvailable() const { return platformAvailable_; }

protected:
    void awake() override;
    void start() override;

private:
    static std::unique_ptr<BasePlatformUtils> makePlatformUtils();
    void startWaitingTask(const std::string& taskName, const std::function<void()>& call);
    void listenOnChannel();

    static host::Handle<CrossPlatform> sInstance;
    std::unique_ptr<BasePlatformUtils> utils;
    host::Handle<host::SceneObject> loaddingDialog;
    std::string waittingTaskName = "default";
    // Waiting-task answers received so far: tells a platform call that threw after answering
    // from one that threw before.
    unsigned long long waitingAnswers_ = 0;
    bool platformAvailable_ = true;
};

} // namespace velmora
