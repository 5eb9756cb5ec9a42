// GameLogic: what the scene's buttons and the platform's rewarded-video answers do. Every button
// operation plays the click sound first; the platform handlers and the store's close do not.
#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/HowToPlay.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/shell/AudioManager.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

namespace velmora {

namespace {
namespace rules = GameConstants;

GameState runState() {
    return TheGame::Instance().CurrentState();
}
void setRunState(GameState state) {
    TheGame::Instance().SetCurrentState(state);
}
} // namespace

// Callers store the new balance through CoinStore first and then pass the signed change here: a
// purchase passes minus the price, a watched video plus 5. A scene without a coin button skips the
// display only.
void GameLogic::showCoinChange(int change) {
    if (coinBt) {
        coinBt->updateCoinsUIText(change);
    }
}

// ---- help items ----------------------------------------------------------------------------

void GameLogic::UseItemBtClicked(const std::string& item) {
    AudioManager::PlayClickSound();
    if (runState() != GameState::Playing) {
        return;
    }
    // A hint with no difference left to show is neither sold nor asked coins for. (In play the
    // last find ends the stage before the button can be pressed again.)
    if (item == "reveal" && !container->hasUnfoundDiff()) {
        return;
    }
    if (CoinStore::getCoinCount() < rules::item_price) {
        stateBeforePause = GameState::Playing;
        setRunState(GameState::Pause);
        setActive(noMoreCoinsPanel, true);
        return;
    }
    // What the coins buy is stored first and the charge last: setting the balance flushes the
    // store, so the charge and the purchase reach the disk together and a process killed at any
    // moment keeps both or neither.
    const std::int32_t balance = CoinStore::getCoinCount() - rules::item_price;
    bool found = false;
    if (item == "time") {
        run_.addTime(StageRun::kSecondsPerItem);
        redrawClock();
        saveGame(false);
    } else if (item == "reveal") {
        if (zoomInOrOut) {
            zoomInOrOut->ResetZoomIn();
        }
        if (run_.reveal()) {
            // The map's first region not found is the one the run has just found.
            const CheckResult result = container->spotOneDiff();
            found = true;
            showFind(result, true);
            saveGame(false);
        }
    }
    CoinStore::setCoinCount(balance);
    showCoinChange(-rules::item_price);
    if (found) {
        // After the flush above: a finish stores itself (with its own flush), and a stage
        // stored under way with every region found finishes when it is opened again.
        checkIsStageFinishedAndHandIt();
    }
}

// ---- continues -----------------------------------------------------------------------------

void GameLogic::UseCoinToAddTime() {
    AudioManager::PlayClickSound();
    if (runState() != GameState::Playing && runState() != GameState::GameOver) {
        return;
    }
    if (CoinStore::getCoinCount() < rules::item_price) {
        setActive(noMoreCoinsPanel, true);
        return;
    }
    const std::int32_t balance = CoinStore::getCoinCount() - rules::item_price;
    continueStage();
    // The balance flushes the store: the charge reaches the disk with the time it bought.
    CoinStore::setCoinCount(balance);
    showCoinChange(-rules::item_price);
}

void GameLogic::continueStage() {
    run_.continueWith(StageRun::kSecondsPerItem);
    redrawClock();
    setRunState(GameState::WaitForStart);
    setActive(askIsContinuePanel, false);
    setActive(gameOverPanel, false);
    ADManager::HideBannerAd();
    CountTimeToStart();
    saveGame(false);
}

// Nothing is granted here. The time is added in onWaittingTaskFinished, when the platform answers
// under the same task name.
void GameLogic::WatchVideoToAddTime() {
    AudioManager::PlayClickSound();
    CrossPlatform::Require().ShowRewardAD(rules::task_watch_video_add_time);
}

void GameLogic::watchVideoGetCoinsFromFinishedPanel() {
    AudioManager::PlayClickSound();
    ADManager::ShowRewardAD(rules::task_watch_video_get_coins_from_finished_fanel);
}

void GameLogic::onWaittingTaskFinished(const std::string& taskName, bool isSuccess) {
    if (taskName == rules::task_watch_video_add_time) {
        if (isSuccess) {
            continueStage();
            MyPlayerPrefs::SaveToDisk(); // the time a watched video gave is not lost to a kill
        }
    } else if (taskName == rules::task_watch_video_get_coins_from_finished_fanel) {
        if (isSuccess) {
            AudioManager::PlaySound(getCoinsSound);
            setActive(successTipForFinishedPanel, true);
            if (successTipForFinishedPanelSequnce.isActive()) {
                successTipForFinishedPanelSequnce.kill();
            }
            successTipForFinishedPanelSequnce =
                host::Tweens::sequence(engine())
                    .appendInterval(2.0f)
                    .appendCallback(*this, [this] { setActive(successTipForFinishedPanel, false); })
                    .setLink(*this);
        }
        setActive(watchVideoBt, ADManager::HasRewardAD());
    }
}

// Pays coins for the finished panel's video alone. The add-time video is answered with seconds in
// onWaittingTaskFinished and must not earn coins too.
void GameLogic::onRewardVideoComplete(const std::string& taskName) {
    if (taskName != rules::task_watch_video_get_coins_from_finished_fanel) {
        return;
    }
    constexpr int kVideoCoins = 5;
    CoinStore::setCoinCount(CoinStore::getCoinCount() + kVideoCoins);
    showCoinChange(kVideoCoins);
}

// ---- coin store ----------------------------------------------------------------------------

void GameLogic::OpenCoinStore(bool closeNoMoreCoinsPanel) {
    AudioManager::PlayClickSound();
    // Refused during the countdown, whose last step sets Playing whatever is open and would start
    // the clock behind the store.
    if (runState() == GameState::WaitForStart) {
        return;
    }
    CoinStore::show(*canvasTransform,
                    coinBt ? CoinStore::SuccessAction::bind(coinBt.get(), &CoinBt::OnGetCoinSuccess)
                           : CoinStore::SuccessAction(),
                    CoinStore::CloseAction::of(*this, [this] { OnStoreClose(); }));
    // When the store is opened from the no-more-coins dialog the game may be paused already.
    // Saving the state again would record Pause as the state to return to, and closing the store
    // would leave the stage stopped.
    if (runState() != GameState::Pause) {
        stateBeforePause = runState();
        setRunState(GameState::Pause);
    }
    if (closeNoMoreCoinsPanel) {
        setActive(noMoreCoinsPanel, false);
    }
}

// Returns to the state the store interrupted: opened over a running stage it gives Playing, opened
// after a loss GameOver.
void GameLogic::OnStoreClose() {
    setRunState(stateBeforePause);
}

void GameLogic::CloseNoMoreCoinsDialog() {
    AudioManager::PlayClickSound();
    setActive(noMoreCoinsPanel, false);
    setRunState(stateBeforePause);
}

// Declining to continue leaves the run state at GameOver; the next panel offers the ways on from
// there.
void GameLogic::closeAsIskContinueDialog() {
    AudioManager::PlayClickSound();
    setActive(askIsContinuePanel, false);
    setActive(gameOverPanel, true);
    ADManager::ForceShowScreenAD(false);
}

// ---- pause ---------------------------------------------------------------------------------

void GameLogic::pauseGame() {
    AudioManager::PlayClickSound();
    if (runState() == GameState::Playing) {
        showPausePanel();
    }
    ADManager::ForceShowScreenAD(false);
}

void GameLogic::showPausePanel() {
    setRunState(GameState::Pause);
    container->hidePicture();
    setActive(gamePausePanel, true);
    ADManager::showBannerAD(true);
}

void GameLogic::pauseCountdown() {
    AudioManager::PlayClickSound();
    countTimeSequence.kill();
    countTimeTip->setLocalScale({0, 0, 0});
    countTimeTip->setActive(false);
    countdownInterrupted = true;
    showPausePanel();
    ADManager::ForceShowScreenAD(false);
}

void GameLogic::resumeGame() {
    AudioManager::PlayClickSound();
    setActive(gamePausePanel, false);
    if (countdownInterrupted) {
        // The pictures stay hidden until the countdown that was stopped has run again.
        countdownInterrupted = false;
        setRunState(GameState::WaitForStart);
        CountTimeToStart();
    } else {
        container->revealPicture();
        setRunState(GameState::Playing);
    }
    ADManager::HideBannerAd();
}

// No callback is handed over, unlike the first-time guide in openStage, whose closing starts the
// countdown.
void GameLogic::ShowHowToPlayWhenPauseGame() {
    AudioManager::PlayClickSound();
    HowToPlay::showHowToPlay(*canvasTransform);
}

// ---- moving between stages -----------------------------------------------------------------

void GameLogic::replayStage() {
    AudioManager::PlayClickSound();
    setActive(gameOverPanel, false);
    setRunState(GameState::WaitForStart);
    run_.startAfresh();
    initGame();
}

void GameLogic::nextStage() {
    AudioManager::PlayClickSound();
    // The list ends with the last stage shipped: a stage without its pictures is never opened.
    const int next = stageNumberOf(currentStageIndex); // the index after this one
    if (next < totalPicsCount && stagePicturesExist(next + 1)) {
        currentStageIndex = next;
        updateStageText();
        setRunState(GameState::WaitForStart);
        run_.startAfresh();
        initGame();
    } else {
        setActive(noMorePicturesPanel, true);
    }
    setActive(gameFinishedPanel, false);
}

void GameLogic::restartGame() {
    AudioManager::PlayClickSound();
    setActive(noMorePicturesPanel, false);
    MyPlayerPrefs::SetString(rules::current_time, "0");
    MyPlayerPrefs::SetString(rules::current_stage_index, "0");
    MyPlayerPrefs::SetString(rules::current_stage_state, "0");
    MyPlayerPrefs::SetString(rules::finished_diffs_tip_pos, "");
    currentStageIndex = 0;
    updateStageText();
    setRunState(GameState::WaitForStart);
    run_.startAfresh();
    initGame();
}

void GameLogic::saveAndExitGame() {
    AudioManager::PlayClickSound();
    // Saved before the scene change, while the markers that hold the found places still exist.
    saveGame(true);
    engine().loadScene(rules::scene_name_home);
    host::Resources::releaseUnused();
}

// Leaves for the home scene without saving here.
void GameLogic::BackToReDownloadTheme() {
    AudioManager::PlayClickSound();
    engine().loadScene(rules::scene_name_home);
    host::Resources::releaseUnused();
}

// ---- back ----------------------------------------------------------------------------------

void GameLogic::takeBack() {
    if (!canvasTransform) {
        return;
    }
    backTakes.push_back(host::ui::takeBack(canvasTransform->sceneObject(), *this, [this] {
        OnBack();
        return true; // the stage screen is never left by a press aimed at a stage under way
    }));
    struct PanelBack {
        const host::Handle<host::SceneObject>& panel;
        void (GameLogic::*leave)();
    };
    const PanelBack panels[] = {
        {gamePausePanel, &GameLogic::resumeGame},
        {askIsContinuePanel, &GameLogic::closeAsIskContinueDialog},
        {noMoreCoinsPanel, &GameLogic::CloseNoMoreCoinsDialog},
        {gameOverPanel, &GameLogic::saveAndExitGame},
        {gameFinishedPanel, &GameLogic::saveAndExitGame},
        {noMorePicturesPanel, &GameLogic::saveAndExitGame},
        {stageUnavailablePanel, &GameLogic::BackToReDownloadTheme},
    };
    for (const PanelBack& p : panels) {
        if (p.panel) {
            backTakes.push_back(host::ui::takeBack(*p.panel, *this, [this, leave = p.leave] {
                (this->*leave)();
                return true;
            }));
        }
    }
}

void GameLogic::OnBack() {
    if (waitingForStage) {
        BackToReDownloadTheme();
    } else if (runState() == GameState::Playing) {
        pauseGame();
    } else if (runState() == GameState::WaitForStart && countTimeSequence.isActive()) {
        pauseCountdown();
    }
}

void GameLogic::rateGame() {
    AudioManager::PlayClickSound();
    CrossPlatform::Require().RateGame();
}

} // namespace velmora
