// The daily lucky roulette: a dialog with a wheel of eight segments that pays 1, 2, 5 or 9 coins.
//
// A copy of the template "LuckyRouletteDialog" made by show() under a screen's root UI
// rectangle. The first spin is free (its button goes after one use); after a spin, while a
// rewarded video is available, aginBt offers one more spin for watching one. The dialog never
// touches the balance: each spin raises OnCoinAddEvent with the coins won and the opener credits
// them.
//
// A spin draws the segment (0-7) and 10 to 14 extra full turns from the random service, turns the
// wheel clockwise to radios[index] − 360 × turns over 4 s, shows "+N", plays the reward sound,
// raises OnCoinAddEvent(N), waits 3 s, then either offers aginBt (a video is available) or closes
// the dialog by itself. The wheel picture puts coinCount[i] under the pointer at radios[i].
//
// Closing while a spin runs: the spin's result was drawn when it began (and may have cost a
// video), so a reward not yet paid is paid at once, before OnCloseEvent; the spin's sequence is
// killed with the dialog and none of its steps runs afterwards. Back (Escape, Android's Back)
// closes the dialog as the close button does, during a spin too. Main thread only.
#pragma once

#include "game/platform/MyEvents.h"
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class LuckyRouletter : public host::Component {
public:
    static constexpr const char* kTemplateName = "LuckyRouletteDialog";
    static constexpr const char* task_watch_video_get_coins = "WatchVideoGetCoins";
    static constexpr float kTurnSeconds = 4.0f;
    static constexpr float kShowRewardSeconds = 3.0f;
    static constexpr int kSegmentCount = 8;
    static constexpr int kMinTurns = 10;
    static constexpr int kMaxTurnsExclusive = 15;

    using CoinAction = host::Callback<int>;
    using CloseAction = host::Callback<>;

    // Opens a dialog under canvasTransform; either action may be empty. The dialog is active at
    // once (its activation steps have run) when the actions are added.
    static LuckyRouletter& show(host::RectTransform& canvasTransform, CoinAction addCoinAction,
                                CloseAction onCloseAction);

    // Set in the template.
    host::Handle<host::RectTransform> luckyRouletter; // the wheel that turns
    host::Handle<host::SceneObject> aginBt;
    host::Handle<host::Button> startBt;
    host::Handle<host::SceneObject> successTip;
    host::Handle<host::UIText> successTipText;
    std::shared_ptr<host::SoundClip> rewardCoinSound;

    MyIntEvent OnCoinAddEvent;
    host::VoidEvent OnCloseEvent;

    // Degrees about z at which segment i stands under the pointer, and the coins it pays.
    const std::array<float, kSegmentCount> radios{0, -45, -90, -135, -180, -225, -270, -315};
    const std::array<int, kSegmentCount> coinCount{9, 1, 2, 1, 5, 1, 2, 1};

    // Bound to the dialog's buttons.
    void RunFree();
    void WatchVideoAgain();
    void CloseDialog();

    // Listener of the dispatcher's waiting-task results while the dialog is active.
    void OnWaitTaskFinished(const std::string& taskName, bool isSuccess);

    void StartRun();

    bool IsRuning() const { return isRuning; }
    const host::TweenHandle& RunSequence() const { return runSe; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void payReward(int index);
    void endRun();
    void close();
    void hideAgainWithoutVideo();

    bool isRuning = false;
    bool closing = false;
    std::optional<int> unpaidIndex; // the running spin's segment until its coins are paid
    host::TweenHandle runSe;
    int backTake = 0;
};

} // namespace velmora
