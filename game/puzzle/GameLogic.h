// The controller of the game scene: the course of a stage from its opening to its ending, the
// judging of taps, the help items, the continues, pause and the moves between stages. One
// component in three files by concern: GameLogicProgress.cpp (opening, restoring and saving a
// stage, markers, clock and labels), GameLogicPlay.cpp (the play loop and the endings) and
// GameLogicActions.cpp (buttons and platform answers).
//
// The stage's progress is stored so that leaving the app resumes the same stage. Found places are
// stored as world points of the unzoomed left picture: every save resets the zoom around the
// recording and puts it back within the same call.
//
// A stage whose pictures do not exist is never opened. In a browser the pictures stay on the
// page's server until their stage opens (host::OnDemandFiles): such a stage counts as shipped,
// and opening it waits for its pictures, or offers to try again when they cannot be had. A stored
// value that does not decrypt, or a stored index with no pictures, never locks the player out:
// the scene opens a fresh stage instead and stores clean values (see start()).
//
// Listeners live from activation to deactivation, and every sequence is linked to this component
// or to the object it moves, so nothing runs on a scene being torn down.
#pragma once

#include "game/puzzle/CheckResult.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/StageRun.h"
#include "game/puzzle/ZoomInOrOut.h"
#include "game/state/GameState.h"
#include "game/state/MyStageState.h"
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/input/Finger.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/WorldText.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CoinBt;

class GameLogic : public host::Component {
    // The rules and the progress of the open stage. First of all members: the progress fields
    // below are names for its values.
    StageRun run_;

public:
    static constexpr float kLowTimeSeconds = 30.0f;    // below it the overlay flashes
    static constexpr int kRateRequestGift = 10;        // coins of the first rate request
    static constexpr float kMarkerTemplateSize = 0.6f; // the found marker's side at scale 1
    static constexpr int kLeftMarkerOrder = -98;
    static constexpr int kRightMarkerOrder = -87;

    // Set by the scene.
    std::string resultCirclePrefab;
    std::string errorTipPrefab;
    host::Handle<GameContainer> container;
    host::Handle<host::SceneObject> tipsLeft;
    host::Handle<host::SceneObject> tipsRight;
    host::Handle<host::SceneObject> countTimeTip;
    host::Handle<host::UIText> levelText;
    host::Handle<host::WorldText> finishedTip;
    host::Handle<host::UIText> diffCountText;
    host::Handle<host::RectTransform> canvasTransform;
    std::shared_ptr<host::SoundClip> errorSound;
    std::shared_ptr<host::SoundClip> correctSound;
    std::shared_ptr<host::SoundClip> stageFinishedSound;
    std::shared_ptr<host::SoundClip> alarmSound;
    std::shared_ptr<host::SoundClip> overSound;
    host::Handle<host::SceneObject> watchVideoBt;
    host::Handle<host::SceneObject> successTipForFinishedPanel;
    std::shared_ptr<host::SoundClip> getCoinsSound;
    host::Handle<host::ParticleEffect> completeEffect;
    host::Handle<ZoomInOrOut> zoomInOrOut;
    host::Handle<CoinBt> coinBt;
    host::Handle<host::SceneObject> gamePausePanel;
    host::Handle<host::SceneObject> gameOverPanel;
    host::Handle<host::SceneObject> gameFinishedPanel;
    host::Handle<host::SceneObject> askIsContinuePanel;
    host::Handle<host::SceneObject> noMorePicturesPanel;
    host::Handle<host::SceneObject> noMoreCoinsPanel;
    // Shown when a stage's pictures cannot be had (a browser offline): try again, or go home.
    host::Handle<host::SceneObject> stageUnavailablePanel;
    // Shown while a stage's pictures are on their way.
    host::Handle<host::SceneObject> stageLoadingTip;
    std::int32_t totalPicsCount = 100;
    host::Handle<host::Camera> mainCamera;
    std::vector<host::Handle<host::SceneObject>> tipsList;
    // The stage's progress, as names for the run's values: the clock, the index and the state
    // may be set in place; the two counts follow the found regions.
    const std::int32_t& diffCount = run_.regionCount();
    const std::int32_t& finishedDiffCount = run_.foundCount();
    host::TweenHandle countTimeSequence;
    float& currentTime = run_.clock;
    std::int32_t& currentStageIndex = run_.stageIndex;
    MyStageState& currentStageState = run_.state;
    GameState stateBeforePause = GameState::Playing;
    host::TweenHandle successTipForFinishedPanelSequnce;
    host::Handle<host::UIText> timeText;
    host::Vec3 timeBarScaleValue{1, 1, 1};
    host::Handle<host::SceneObject> timeBar;
    host::TweenHandle alterCoverSe;
    host::Handle<host::UIImage> alterCover;
    host::Handle<host::WorldText> overTip;
    host::Handle<host::ParticleEffect> leftEffect;
    host::Handle<host::ParticleEffect> rightEffect;
    host::TweenHandle leftAnimationSe;
    host::TweenHandle rightAnimationSe;
    bool isPausedByPauseMathod = false;

    const StageRun& stageRun() const { return run_; }

    // ---- progress (GameLogicProgress.cpp)
    void CountTimeToStart();
    void initGame();
    void saveGame(bool isSaveToDisk);
    void saveFinishedDiffPos();
    void updateStageText();
    void updateDiffCountText();
    void showCorrectTip(const CheckResult& result, bool playEffect, bool useAnimation);
    void setGameTimeAndUpdateTimeText(float time);
    // Whether stage number picNumber (from 1) has both of its pictures.
    static bool stagePicturesExist(int picNumber);
    // The stages shipped: 1 … n all have their pictures, n + 1 does not.
    static int countShippedStages();
    // The number (from 1) of the stage at a 0-based index; the largest index stays itself.
    static int stageNumberOf(std::int32_t index);

    // ---- play loop (GameLogicPlay.cpp)
    void OnTap(const host::Finger& finger);
    void showErrorTip(const CheckResult& result);
    void checkIsStageFinishedAndHandIt();
    void checkIsGameOverAndHandIt();

    // ---- actions (GameLogicActions.cpp)
    void UseItemBtClicked(const std::string& item);
    void UseCoinToAddTime();
    void WatchVideoToAddTime();
    void watchVideoGetCoinsFromFinishedPanel();
    void OpenCoinStore(bool closeNoMoreCoinsPanel);
    void CloseNoMoreCoinsDialog();
    void closeAsIskContinueDialog();
    void replayStage();
    void nextStage();
    void restartGame();
    void retryStage();
    void pauseGame();
    void resumeGame();
    void ShowHowToPlayWhenPauseGame();
    void saveAndExitGame();
    void rateGame();
    void BackToReDownloadTheme();
    void onWaittingTaskFinished(const std::string& taskName, bool isSuccess);
    void onRewardVideoComplete(const std::string& taskName);
    void OnStoreClose();
    // Back (Escape, Android's Back) with no panel over the stage: a stage being played, or
    // counting down, pauses; a stage whose pictures are on their way is left for the home screen;
    // otherwise (a finish or a failure under way) nothing happens. Each shown panel takes back
    // as its leaving button: the pause panel resumes, the continue offer is declined, the
    // no-more-coins dialog closes, and the game-over, finished and no-more-pictures panels leave
    // for home (saved), the stage-unavailable one without saving.
    void OnBack();

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    // Reads the stored progress the scene opens with, and repairs what cannot be used.
    void readStoredProgress();
    void restoreFinishedDiffs();
    void loadStagePictures();
    // Opens the current stage in its stored state, its pictures on disk.
    void openStage();
    void clearMarkers();
    void redrawClock();
    void updateLowTimeWarning();
    // A continue: more time and a new countdown, the finds kept; the stage stays under way.
    void continueStage();
    void takeBack();
    void showPausePanel();
    // Back during the countdown: it stops, and resuming counts down again from the start.
    void pauseCountdown();
    // The stage-unavailable panel, its message the phrase given.
    void showStageUnavailable(const char* phrase);
    void showFinishedPanel();
    // The out-of-time banners and what follows them; the run has failed already.
    void showOutOfTime();
    // Markers, effects, counter and sound of a find the run has just made.
    void showFind(const CheckResult& result, bool useAnimation);
    void showCoinChange(int change);
    static void setActive(const host::Handle<host::SceneObject>& object, bool active);
    host::SceneObject& placeMarker(const std::string& prefab, host::SceneObject& holder,
                                   host::Vec3 localPosition);

    host::Handle<host::WorldText> countTimeText;
    std::int32_t totalFinishedCount = 0;
    host::TweenHandle finishSequence;
    host::TweenHandle overSequence;
    int stageRequests = 0;             // picture requests made; only the latest one opens a stage
    bool waitingForStage = false;      // from a request for a stage's pictures until it is open
    bool picturesUnreadable = false;   // the last opening failed on the pictures themselves
    bool countdownInterrupted = false; // the pause panel stopped a countdown
    std::vector<int> backTakes;
};

} // namespace velmora
