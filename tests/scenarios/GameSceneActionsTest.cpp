// The stage actions: help items, continues, pause, and moving between stages.
#include "game/coins/CoinBt.h"
#include "game/puzzle/NoMoreCoinsPanel.h"
#include "tests/scenarios/GameSceneSupport.h"

namespace {

using velmora::CoinStore;
using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;
using Scene = velmora::testing::GameScene;

TEST_F(Scene, TheRevealItemSpendsFiveCoinsAndMarksOneDifferenceWithAPulse) {
    CoinStore::setCoinCount(5);
    openAndPlay();
    // The zoom and the clock get known values first, so that the reset to originScale and the jump
    // from 40 to 50 seconds can be told apart from the stage's starting state.
    zoom().SetZoomIn({0.2f, 0.1f, 0}, zoom().originScale * 1.5f);
    logic().setGameTimeAndUpdateTimeText(40.0f);
    const int clicks = recorder->countOf("sounds/click");
    click("SafeArea/BottomBar/RevealItemButton");
    EXPECT_EQ(recorder->countOf("sounds/click"), clicks + 1);
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
    EXPECT_EQ(logic().finishedDiffCount, 1);
    EXPECT_TRUE(container().diffAreas[0].hasChecked) << "the first one not yet found";
    EXPECT_EQ(zoom().GetZoomScale(), zoom().originScale) << "the hint resets the zoom";
    // The reveal adds ten seconds to the 40 set above; the tolerance covers the frames that run
    // during the click.
    EXPECT_NEAR(logic().currentTime, 50.0f, 0.1f);
    EXPECT_EQ(logic().diffCountText->text(), "[1/" + std::to_string(logic().diffCount) + "]");
    EXPECT_TRUE(logic().leftEffect->isAlive());
    host::SceneObject& marker = *logic().tipsList[0];
    // Read straight after the click, this is the scale the marker must return to once the pulses
    // are over.
    const float rest = marker.localScale().x;
    h.runFor(0.1f);
    EXPECT_GT(marker.localScale().x, rest + 0.15f) << "the pulse";
    EXPECT_TRUE(logic().leftAnimationSe.isActive());
    // Together with the 0.1 s above this makes 2.2 s, just past the 3 * 0.7 = 2.1 s of pulsing.
    h.runFor(2.1f);
    EXPECT_FALSE(logic().leftAnimationSe.isActive()) << "three pulses of 0.7 s";
    EXPECT_FLOAT_EQ(marker.localScale().x, rest);
    EXPECT_NE(stored(finished_diffs_tip_pos), "<none>") << "saved like a find";
}

// With every difference found there is nothing to reveal: the hint neither charges nor asks
// for coins, and leaves the stage as it is.
TEST_F(Scene, TheRevealItemWithNothingLeftToRevealChargesAndDoesNothing) {
    openAndPlay();
    // The flags are set directly and not through taps, so the stage does not finish:
    // finishedDiffCount stays 0 and the game stays in Playing, where items can be used.
    for (velmora::DiffArea& area : container().diffAreas) {
        area.hasChecked = true;
    }
    zoom().SetZoomIn({0.2f, 0.1f, 0}, zoom().originScale * 1.5f);
    const float zoomed = zoom().GetZoomScale();
    // Five coins would just pay for the hint and four would not. Both must end the same way, so
    // the search for something to reveal has to come before the check of the balance; otherwise
    // four coins would open the no-coins dialog.
    for (const int coins : {5, 4}) {
        SCOPED_TRACE(coins);
        CoinStore::setCoinCount(coins);
        logic().setGameTimeAndUpdateTimeText(40.0f);
        click("SafeArea/BottomBar/RevealItemButton");
        EXPECT_EQ(CoinStore::getCoinCount(), coins);
        EXPECT_EQ(state(), GameState::Playing);
        EXPECT_FALSE(shown(logic().noMoreCoinsPanel));
        EXPECT_EQ(logic().finishedDiffCount, 0);
        EXPECT_TRUE(logic().tipsList.empty());
        EXPECT_EQ(zoom().GetZoomScale(), zoomed);
        // A hint that went through would have left about 50 seconds here.
        EXPECT_NEAR(logic().currentTime, 40.0f, 0.1f);
    }
}

TEST_F(Scene, TheTimeItemAddsUpTo60SecondsAndIsPaidAllTheSame) {
    CoinStore::setCoinCount(12);
    openAndPlay();
    logic().setGameTimeAndUpdateTimeText(50.0f);
    click("SafeArea/BottomBar/TimeItemButton");
    // The item is worth 25 seconds, but 50 + 25 = 75 is cut to the full clock of 60. The price of
    // five is taken in full, 12 - 5 = 7.
    EXPECT_NEAR(logic().currentTime, 60.0f, 0.02f) << "60, then a frame of clock";
    EXPECT_EQ(CoinStore::getCoinCount(), 7);
    logic().setGameTimeAndUpdateTimeText(20.0f);
    click("SafeArea/BottomBar/TimeItemButton");
    // Below the cap the whole amount counts: 20 + 25 = 45.
    EXPECT_NEAR(logic().currentTime, 45.0f, 0.05f);
    EXPECT_EQ(CoinStore::getCoinCount(), 2);
}

TEST_F(Scene, AnItemWithoutEnoughCoinsPausesAndOpensTheNoCoinsDialog) {
    // One coin short of the price, which is the largest balance that must be refused.
    CoinStore::setCoinCount(4);
    openAndPlay();
    // Set before the click, because the dialog picks its message by whether a video is ready.
    videosReady({false});
    click("SafeArea/BottomBar/RevealItemButton");
    EXPECT_EQ(state(), GameState::Pause);
    EXPECT_EQ(CoinStore::getCoinCount(), 4);
    EXPECT_EQ(logic().finishedDiffCount, 0);
    ASSERT_TRUE(shown(logic().noMoreCoinsPanel));
    EXPECT_EQ(
        logic().noMoreCoinsPanel->getComponent<velmora::NoMoreCoinsPanel>()->noMoreCoinMsg->text(),
        host::LocalizationTable::instance().text("no_more_coins_no_video"));
    const float t = logic().currentTime;
    h.runFor(2.0f);
    EXPECT_EQ(logic().currentTime, t) << "the clock stops";
    click("NoMoreCoinsPanel/Box/CloseButton");
    EXPECT_FALSE(shown(logic().noMoreCoinsPanel));
    EXPECT_EQ(state(), GameState::Playing);

    videosReady({true});
    // The refused hint cost nothing, so the balance is still 4 and the time item ends in the same
    // dialog, now with the other message.
    click("SafeArea/BottomBar/TimeItemButton");
    EXPECT_EQ(
        logic().noMoreCoinsPanel->getComponent<velmora::NoMoreCoinsPanel>()->noMoreCoinMsg->text(),
        host::LocalizationTable::instance().text("no_more_coins_has_video"));
    // Items do nothing outside play.
    click("NoMoreCoinsPanel/Box/CloseButton");
    logic().pauseGame();
    CoinStore::setCoinCount(50);
    // Called directly instead of through the button. With 50 coins the price is no obstacle, so
    // the paused state alone is what refuses the item.
    logic().UseItemBtClicked("time");
    EXPECT_EQ(CoinStore::getCoinCount(), 50);
}

TEST_F(Scene, AContinueWithCoinsKeepsTheFindsAndCountsDownAgain) {
    CoinStore::setCoinCount(7);
    openAndPlay();
    tapWorld(regionOnScreen(0));
    // A nearly empty clock lets the 3.5 s run cover both the time running out and the wait before
    // the offer appears.
    logic().setGameTimeAndUpdateTimeText(0.2f);
    h.runFor(3.5f);
    ASSERT_TRUE(shown(logic().askIsContinuePanel));
    click("ContinuePanel/Box/SpendCoinsButton");
    EXPECT_EQ(CoinStore::getCoinCount(), 2);
    // The continue sets 25 seconds on a clock that had reached 0. The value is exact because the
    // clock stands still during the countdown.
    EXPECT_EQ(logic().currentTime, 25.0f);
    EXPECT_EQ(state(), GameState::WaitForStart);
    // Two states are kept apart here: the game waits for the countdown, while the stage still
    // counts as begun. The second one is what lets a stage left at this point come back with its
    // finds.
    EXPECT_EQ(logic().currentStageState, velmora::MyStageState::Playing) << "still under way";
    EXPECT_FALSE(shown(logic().askIsContinuePanel));
    EXPECT_FALSE(shown(logic().gameOverPanel));
    EXPECT_TRUE(logic().countTimeTip->activeSelf());
    EXPECT_EQ(logic().finishedDiffCount, 1);
    // One find leaves two markers in the list, so its size is twice finishedDiffCount.
    EXPECT_EQ(logic().tipsList.size(), 2u);
}

// A continue's countdown ended by the app going to the background, or by a quit: the stage
// comes back with its finds and the time the continue gave, never afresh.
TEST_F(Scene, AStageLeftDuringAContinuesCountdownReopensWithItsFinds) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "background" : "quit");
        CoinStore::setCoinCount(5);
        // The quit comes before the preference is written: a stage still open from the round
        // before could store its own state on the way out and overwrite the "0" that asks for a
        // fresh start.
        h.quit();
        MyPlayerPrefs::SetString(current_stage_state, "0");
        openAndPlay();
        // Areas 1 and 3 are used, not the first two, so that a restore which kept just the number
        // of finds and marked areas from the front would be caught below.
        tapWorld(regionOnScreen(1));
        tapWorld(regionOnScreen(3));
        logic().setGameTimeAndUpdateTimeText(0.2f);
        h.runFor(3.5f);
        ASSERT_TRUE(shown(logic().askIsContinuePanel));
        click("ContinuePanel/Box/SpendCoinsButton");
        h.runFor(1.0f); // "2" of the countdown
        if (background) {
            h.pause(); // what it stores stands: the quit that follows stores nothing
        }
        reopen();
        // "1" is stored for a stage under way and "0" for one to be opened afresh; this value
        // decides whether the finds are read back.
        EXPECT_EQ(stored(current_stage_state), "1");
        EXPECT_EQ(logic().finishedDiffCount, 2);
        EXPECT_EQ(logic().diffCountText->text(), "[2/" + std::to_string(logic().diffCount) + "]");
        EXPECT_EQ(logic().currentTime, 25.0f);
        EXPECT_TRUE(container().diffAreas[1].hasChecked);
        EXPECT_TRUE(container().diffAreas[3].hasChecked);
        h.runFor(kCountdown);
        EXPECT_EQ(state(), GameState::Playing);
    }
}

// A fresh stage (replay, next stage, restart) still opens at [0/n] with a full clock when it is
// left during its countdown.
TEST_F(Scene, AFreshStageLeftDuringItsCountdownReopensAfresh) {
    openAndPlay();
    tapWorld(regionOnScreen(0));
    logic().setGameTimeAndUpdateTimeText(20.0f);
    // Stores one find and 20 seconds on purpose. If replayStage left that save standing, the
    // reopened stage would show the find and the old clock instead of 0 and 60.
    logic().saveGame(false);
    logic().replayStage();
    h.runFor(1.0f);
    reopen();
    EXPECT_EQ(stored(current_stage_state), "0");
    EXPECT_EQ(logic().finishedDiffCount, 0);
    EXPECT_EQ(logic().currentTime, 60.0f);
}

TEST_F(Scene, AContinueByVideoNeedsTheVideoToSucceed) {
    CoinStore::setCoinCount(0);
    openAndPlay();
    videosReady({true, true});
    logic().setGameTimeAndUpdateTimeText(0.2f);
    h.runFor(3.5f);
    ASSERT_TRUE(shown(logic().askIsContinuePanel));

    // With answers off the platform sends no result, so the loading dialog stays up until the test
    // plays the platform's part itself: first it hides the dialog, then it reports "0" for a video
    // that earned nothing.
    platform->answers = false; // the video is closed early
    click("ContinuePanel/Box/WatchVideoButton");
    EXPECT_EQ(count("ShowRewardAD"), 1);
    ASSERT_TRUE(velmora::CrossPlatform::Require().IsLoaddingDialogShown());
    velmora::CrossPlatform::Require().HideLoaddingDialog("");
    velmora::CrossPlatform::Require().OnWaittingTaskFinished("0");
    EXPECT_TRUE(shown(logic().askIsContinuePanel)) << "the offer stays";
    EXPECT_EQ(logic().currentTime, 0.0f);
    EXPECT_EQ(state(), GameState::GameOver);

    platform->answers = true;
    click("ContinuePanel/Box/WatchVideoButton");
    // This time the platform answers within the click, so the continue is already granted here. It
    // gives the same 25 seconds as the paid one and leaves the balance at 0.
    EXPECT_EQ(logic().currentTime, 25.0f);
    EXPECT_EQ(state(), GameState::WaitForStart);
    EXPECT_FALSE(shown(logic().askIsContinuePanel));
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf());
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
}

TEST_F(Scene, TheFinishedPanelsVideoGivesFiveCoinsAndShowsTheTip) {
    CoinStore::setCoinCount(1);
    openAndPlay();
    videosReady({true});
    findAll();
    h.runFor(3.3f);
    ASSERT_TRUE(shown(logic().gameFinishedPanel));
    ASSERT_TRUE(shown(logic().watchVideoBt));
    // Switched off before the click, because the panel asks again after the reward and should then
    // take its button away.
    videosReady({false});
    click("FinishedPanel/Box/WatchVideoButton");
    EXPECT_EQ(CoinStore::getCoinCount(), 6);
    EXPECT_TRUE(shown(logic().successTipForFinishedPanel));
    EXPECT_FALSE(shown(logic().watchVideoBt)) << "no video ready any more";
    EXPECT_EQ(recorder->countOf("sounds/coins"), 1);
    h.runFor(2.05f);
    EXPECT_FALSE(shown(logic().successTipForFinishedPanel));
    // Another listener's task moves nothing here.
    velmora::CrossPlatform::Require().ShowRewardAD("task_name_watch_video_get_coin");
    // The panel reacts to its own video task alone. Had it taken this one as well, the balance
    // would read 11.
    EXPECT_EQ(CoinStore::getCoinCount(), 6);
}

TEST_F(Scene, PauseAndResume) {
    openSeen();
    // Drops the calls made while the scene opened, so the counts below start with the first press
    // of the pause button.
    calls.clear();
    click("SafeArea/TopBar/PauseButton"); // during the countdown: only the forced ad
    EXPECT_FALSE(shown(logic().gamePausePanel));
    EXPECT_EQ(count("ShowScreenAD"), 1);
    h.runFor(kCountdown);
    ASSERT_EQ(state(), GameState::Playing);

    click("SafeArea/TopBar/PauseButton");
    EXPECT_EQ(state(), GameState::Pause);
    EXPECT_TRUE(shown(logic().gamePausePanel));
    EXPECT_FALSE(container().srcLeft->sceneObject().activeSelf()) << "no peeking while paused";
    // The total includes the ad from the press during the countdown; this press adds one more.
    EXPECT_EQ(count("ShowScreenAD"), 2);
    EXPECT_EQ(count("ShowBannerAD bottom"), 1);
    const float t = logic().currentTime;
    h.runFor(3.0f);
    EXPECT_EQ(logic().currentTime, t);

    click("PausePanel/Box/HowToPlayButton");
    ASSERT_NE(h.engine().find("HowToPlay(Clone)"), nullptr);
    click("HowToPlay(Clone)/Box/CloseButton");
    // The guide can be closed without resuming the stage; that is left to the resume button, which
    // also brings the pictures back and hides the banner.
    EXPECT_EQ(state(), GameState::Pause) << "the guide leaves the game paused";
    click("PausePanel/Box/ResumeButton");
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_FALSE(shown(logic().gamePausePanel));
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf());
    EXPECT_EQ(count("HideBannerAD"), 1) << "at resume";
}

TEST_F(Scene, NextStageOpensTheFollowingStageAfresh) {
    openAndPlay();
    findAll();
    h.runFor(3.3f);
    click("FinishedPanel/Box/NextButton");
    // Stage indexes start at 0 and the label counts from 1, so index 1 reads "Stage 2".
    EXPECT_EQ(logic().currentStageIndex, 1);
    EXPECT_EQ(logic().levelText->text(), "Stage 2");
    EXPECT_EQ(logic().finishedDiffCount, 0);
    EXPECT_TRUE(logic().tipsList.empty());
    EXPECT_FALSE(shown(logic().gameFinishedPanel));
    EXPECT_EQ(state(), GameState::WaitForStart);
    EXPECT_EQ(stored(current_stage_index), "0") << "nothing is saved until the next save";
    h.runFor(kCountdown);
    // A find saves the stage, and with it the new index that had existed in memory alone until
    // now.
    tapWorld(regionOnScreen(0));
    EXPECT_EQ(stored(current_stage_index), "1");
}

TEST_F(Scene, AfterTheLastStageNextShowsNoMorePicturesAndRestartOpensStageOne) {
    // Finishing the last stage raises this to 42, a number that could not come from this run
    // alone, so the check at the end shows that the restart keeps the total.
    MyPlayerPrefs::SetInt(total_finished_count, 41);
    openSeen();
    // The number of pictures is known once a stage is open. The scene is therefore opened once to
    // read it, quit, and opened again after the preferences point at the last stage.
    const int last = logic().totalPicsCount - 1;
    h.quit();
    MyPlayerPrefs::SetInt(current_stage_index, last);
    MyPlayerPrefs::SetString(current_stage_state, "0");
    open();
    ASSERT_EQ(logic().currentStageIndex, last);
    h.runFor(kCountdown);
    findAll();
    h.runFor(3.3f);
    click("FinishedPanel/Box/NextButton");
    EXPECT_TRUE(shown(logic().noMorePicturesPanel));
    EXPECT_FALSE(shown(logic().gameFinishedPanel));
    EXPECT_EQ(logic().currentStageIndex, last) << "a stage without pictures is never opened";

    click("NoMorePicturesPanel/Box/RestartButton");
    EXPECT_FALSE(shown(logic().noMorePicturesPanel));
    EXPECT_EQ(logic().currentStageIndex, 0);
    EXPECT_EQ(logic().levelText->text(), "Stage 1");
    // Unlike the step to the next stage, the restart stores its index and state at once, without
    // waiting for a find.
    EXPECT_EQ(stored(current_stage_index), "0");
    EXPECT_EQ(stored(current_stage_state), "0");
    EXPECT_EQ(stored(finished_diffs_tip_pos), "<none>");
    EXPECT_EQ(stored(total_finished_count), "42") << "the total is kept";
    EXPECT_EQ(stored(guide_has_showed), "1");
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
}

// ---- the coin counter and the store over a stage --------------------------------------------

host::UIText& counterText(host::SceneObject& canvas) {
    // Looks the text up anew at each call. The path must exist under the given canvas, as the
    // result of findChild is used unchecked.
    return *canvas.findChild("SafeArea/TopBar/CoinBt/CoinCount")
                ->getComponentInChildren<host::UIText>();
}

TEST_F(Scene, TheCounterShowsEverySpendAndGrant) {
    CoinStore::setCoinCount(12);
    openAndPlay();
    EXPECT_EQ(counterText(*find("Canvas")).text(), "12");
    click("SafeArea/BottomBar/TimeItemButton");
    EXPECT_EQ(counterText(*find("Canvas")).text(), "7");
    EXPECT_TRUE(logic().coinBt->TipSequence().isActive()) << "the change floats up";
}

TEST_F(Scene, TheStoreOverAStageStopsTheClockAndGivesBackTheStateItFound) {
    // Three coins are too few for an item, which the second half of this test relies on to bring
    // up the no-coins dialog.
    CoinStore::setCoinCount(3);
    openSeen();
    click("SafeArea/TopBar/CoinBt");
    EXPECT_EQ(h.engine().find("CoinStore(Clone)"), nullptr) << "no store during the countdown";
    h.runFor(kCountdown);

    click("SafeArea/TopBar/CoinBt");
    ASSERT_NE(h.engine().find("CoinStore(Clone)"), nullptr);
    EXPECT_EQ(state(), GameState::Pause);
    const float t = logic().currentTime;
    h.runFor(2.0f);
    EXPECT_EQ(logic().currentTime, t);
    h.engine().findComponent<velmora::CoinStore>()->CloseStore();
    // The store is closed by a direct call, so a frame is run by hand to let the panel's removal
    // finish before the state is read.
    h.step();
    EXPECT_EQ(state(), GameState::Playing);

    // From the no-coins dialog: the dialog goes, and closing the store resumes play.
    click("SafeArea/BottomBar/RevealItemButton");
    ASSERT_TRUE(shown(logic().noMoreCoinsPanel));
    click("NoMoreCoinsPanel/Box/StoreButton");
    EXPECT_FALSE(shown(logic().noMoreCoinsPanel));
    ASSERT_NE(h.engine().find("CoinStore(Clone)"), nullptr);
    EXPECT_EQ(state(), GameState::Pause);
    h.engine().findComponent<velmora::CoinStore>()->CloseStore();
    h.step();
    // The no-coins dialog had already paused the stage before the store opened, yet the store must
    // hand back Playing and not that Pause, or the stage would stay stopped with no dialog left to
    // resume it.
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(h.errorCount(), 0);
}

} // namespace

namespace {

TEST_F(Scene, LeavingSavesToDiskAndOpensTheHomeScene) {
    bool homeBuilt = false;
    // Puts a bare builder in place of the home scene; it just raises the flag, so the test sees
    // that the scene was built without needing its contents.
    h.engine().registerScene(scene_name_home, [&homeBuilt](host::Engine&) { homeBuilt = true; });
    openAndPlay();
    tapWorld(regionOnScreen(0));
    click("SafeArea/TopBar/PauseButton");
    // Read after the find and the pause, so any saves they caused are already counted and a higher
    // number must come from leaving.
    const int flushes = store().saveCount();
    click("PausePanel/Box/LeaveButton");
    EXPECT_GT(store().saveCount(), flushes);
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_TRUE(homeBuilt);
    EXPECT_EQ(h.engine().currentSceneName(), scene_name_home);
    // Leaving does not end the stage: it stays stored as under way together with its find, so it
    // can be taken up again later.
    EXPECT_EQ(stored(current_stage_state), "1");
    EXPECT_NE(stored(finished_diffs_tip_pos), "<none>");
}

} // namespace
