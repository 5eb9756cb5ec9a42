// The on-screen ad simulator of development runs: imitation banners, a full-screen imitation and
// a rewarded imitation that answer through the dispatcher's entry points as the native plug-in
// would, so the waiting-task protocol, the loading dialog and the reward events run as on a
// device.
//
// It registers itself as the present AdSimulator before its first frame and stays present while
// it lives. The rewarded imitation plays for 2 s: closing it earlier reports the waiting task as
// failed ("0") and earns nothing; after that the reward event has fired and closing reports
// success ("1"). Starting it again while it plays restarts the 2 s. The full-screen imitation
// only hides the loading dialog; closing it sends nothing. Back (Escape, Android's Back) closes
// the imitation shown as its close control does. The panels and the label come from
// the scene (game/scenes/GlobalTemplates.cpp); the answers need the dispatcher (std::logic_error
// without one). Main thread only.
//
// Before its first frame a portrait screen (narrower than tall) gets the UI scaler's reference
// 750 × 1334, any other keeps the scene's; fitReferenceToScreen applies the same rule again
// for a screen that has changed shape since (the scene's reference comes back when the screen
// is no longer portrait).
#pragma once

#include "game/platform/AdSimulator.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/Routine.h"
#include "host/core/SceneObject.h"
#include "host/ui/UIText.h"

#include <optional>

namespace velmora {

class CrossPlatformTest : public host::Component, public AdSimulator {
public:
    static constexpr const char* kPlayingText = "播放开始";
    static constexpr const char* kFinishedText = "播放完成";
    static constexpr float kRewardSeconds = 2.0f;

    // Set by the scene.
    host::Handle<host::SceneObject> topBanner;
    host::Handle<host::SceneObject> bottomBanner;
    host::Handle<host::SceneObject> screenAD; // with a close control bound to CloseScreenAD
    host::Handle<host::SceneObject> rewardAD; // with a close control bound to CloseRewardAD
    host::Handle<host::UIText> isRewardFinishedText;

    // The simulator registered before its first frame, while it lives; nullptr otherwise.
    static CrossPlatformTest* Instance();

    void showBanner(bool isBottom) override;
    void hideBannerAD() override;
    void ShowScreenAD() override;
    void CloseScreenAD();
    void showRewardAD() override;
    void CloseRewardAD();
    BannerAreas shownBanners() const override;

    // Does nothing before the first frame, which applies the rule itself.
    void fitReferenceToScreen();

    bool IsRewardFinished() const { return isRewardFinished; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    host::Routine PlayRewardAD();
    void stopPlayback();

    static host::Handle<CrossPlatformTest> sInstance;
    bool isRewardFinished = false;
    host::RoutineHandle playback;
    int screenBack = 0;
    int rewardBack = 0;
    std::optional<host::Vec2> sceneReference; // the scaler's, as the scene set it
};

} // namespace velmora
