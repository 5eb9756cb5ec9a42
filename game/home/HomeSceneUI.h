// The home screen's controller: the start-up sequence, the way into the game scene, and the
// secondary functions (sound and music switches, coin store, rating, language, the fold-out
// button panel, buying and restoring the ad removal).
//
// The start-up sequence, a routine begun before the screen's first frame: refresh the two switch
// pictures; give the one-time welcome gift of 10 coins ("has_first_reward"); at the first home
// start of the process only, offer the lucky roulette when today (the local date as yyyyMMdd)
// lies after "key_last_daily_reward_day" (the day is stored when offered, spun or not) and count
// the start in "game_start_up_count"; start the endless pulse of the play button; one second
// later ask for the bottom banner. Coming back from the game scene repeats all but the roulette
// and the count. While active it hears restore reports and purchase fulfilments; it does not act
// on waiting-task results. Main thread only.
#pragma once

#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/Routine.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/Animator.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class HomeSceneUI : public host::Component {
public:
    static constexpr int kWelcomeGiftCoins = 10;
    static constexpr const char* kPanelStateParameter = "state";
    static constexpr float kBannerDelaySeconds = 1.0f;

    // Set in the scene.
    host::Handle<CoinBt> coinBt;
    host::Handle<host::Button> soundBt;
    host::Handle<host::Button> musicBt;
    host::Handle<host::RectTransform> canvasTransform;
    host::Handle<host::RectTransform> playBt;
    host::Handle<host::Animator> btGroupAnimator;
    host::Handle<host::SceneObject> restoreBt;
    host::Handle<host::SceneObject> noADsBt;
    host::Handle<host::SceneObject> removedADsSuccessDialog;

    // True when the process starts; the first home start of a process clears it.
    static bool isFirstStartGame;

    // Today's local date as the number yyyyMMdd, from the engine's clock service.
    static std::int32_t todayNumber();

    // Bound to the screen's buttons; each plays the click first.
    void toChooseContentScene();
    void setSound();
    void setMusic();
    void openStore();
    void rateGame();
    void ShowLanguageDialog();
    void OpenButtonPanel();
    void RemoveADs();
    void RestoreIAP();
    void CloseRemovedADsSuccessDialog();

    // Callbacks and listeners. The store's close callback asks for the banner once the closing
    // panel, which hides the banner when it goes, is gone.
    void AddCoinsCountByLuckyRouletter(int coinCount);
    void OnStoreAddCoins(const std::string& msg, int count);
    void OnStoreClose();
    void OnRestorItemFinished(const std::string& msg);
    void OnBuyRemoveADsFinished(const std::string& itemId, int count, bool isSuccess);

    // Back (Escape, Android's Back) with no dialog open: folds the button panel in when it is
    // out (as its toggle does); otherwise it is not taken, and the program's own back (leaving
    // the game) follows. The removed-ads message takes back as its OK button.
    bool OnBack();

    const host::TweenHandle& PlayPulseSequence() const { return playBtSe; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    host::Routine startUp();
    host::Routine bannerAfterStore();
    void beginPlayPulse();

    host::TweenHandle playBtSe;
    host::Handle<CoinStore> openedStore;
    int screenBack = 0;
    int messageBack = 0;
};

} // namespace velmora
