// The advertising policy: whether and which advertisement is shown.
//
// Owns the permanent ad-removal flag (stored encrypted; removed exactly when it reads as the
// integer 1) and applies it to banners and forced full-screen advertisements; rewarded videos
// are never removed. Every third forced advertisement that allows a rewarded video becomes one
// when a video is ready. Needs the platform dispatcher (std::logic_error without it). Main thread.
#pragma once

#include "game/platform/AdSimulator.h"

#include <string>

namespace velmora {

class ADManager {
public:
    ADManager() = delete;

    static constexpr const char* KEY_HAS_BUY_REMOVE_AD = "KEY_HAS_BUY_REMOVE_AD";

    // Stores the flag (not flushed here) and hides the banner.
    static void RemoveAllADForever();
    static bool IsRemovedADsForever();
    static void showBannerAD(bool isBottom);
    static void HideBannerAd();
    // Nothing while ads are removed (the counter stays). With isShowRewardAD, the counter goes
    // up and every third call resets it and plays a rewarded video as the task "default" when one
    // is ready (a full-screen advertisement when not); every other call is a full-screen one.
    static void ForceShowScreenAD(bool isShowRewardAD);
    static void ShowRewardAD(const std::string& taskName);
    static bool HasRewardAD();
    // Where a banner covers the screen now, for screens that keep their panels clear of it:
    // the on-screen simulator's banners as drawn. A native banner's place is the plug-in's and
    // is not reported to the game, so it counts as none. Needs no dispatcher.
    static BannerAreas ShownBannerAreas();

    // Forced calls with a rewarded video allowed since the last reset; 0 at process start.
    static int ScreenADForceShowedCount() { return screenADForceShowedCount; }
    // The counter as a process starts; tests start each case from that state.
    static void resetForTests() { screenADForceShowedCount = 0; }

private:
    static int screenADForceShowedCount;
};

} // namespace velmora
