// The game scene's opening: the first launch, the countdown, and every stored state reopened.
#include "game/puzzle/FinishedDiffPositions.h"
#include "game/puzzle/HowToPlay.h"
#include "game/saved_state/PrefsCipher.h"
#include "tests/scenarios/GameSceneSupport.h"
#include "velmora/StageCount.h"

namespace {

using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;
using Scene = velmora::testing::GameScene;

// Opened through open() rather than openSeen(), so the store holds no guide flag and the guide
// comes up. Until it closes, neither the countdown nor the pictures may appear.
TEST_F(Scene, TheFirstLaunchShowsTheGuideOnceAndCountsDownOnlyAfterItCloses) {
    open();
    EXPECT_EQ(logic().levelText->text(), "Stage 1");
    EXPECT_EQ(logic().diffCountText->text(), "[0/" + std::to_string(logic().diffCount) + "]");
    EXPECT_GE(logic().diffCount, 5);
    EXPECT_EQ(logic().totalPicsCount, velmora::build::kStageCount) << "the stages shipped";
    ASSERT_NE(h.engine().findComponent<velmora::HowToPlay>(), nullptr);
    // The flag is already stored while the guide is still on screen, so quitting before closing it
    // does not bring it back.
    EXPECT_EQ(stored(guide_has_showed), "1");
    // Five seconds is longer than the 2.8 s of kCountdown, so a countdown running unseen under the
    // guide would have reached Playing by now.
    h.runFor(5.0f);
    EXPECT_EQ(state(), GameState::WaitForStart) << "no countdown under the guide";
    EXPECT_FALSE(logic().countTimeTip->activeSelf());
    EXPECT_FALSE(container().srcLeft->sceneObject().activeSelf());

    click("HowToPlay(Clone)/Box/CloseButton");
    EXPECT_EQ(h.engine().findComponent<velmora::HowToPlay>(), nullptr);
    EXPECT_TRUE(logic().countTimeTip->activeSelf());
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf());

    // A later fresh stage counts down at once.
    logic().replayStage();
    EXPECT_EQ(h.engine().findComponent<velmora::HowToPlay>(), nullptr);
    EXPECT_TRUE(logic().countTimeTip->activeSelf());
}

// Four labels of 0.7 s each change at 0.7, 1.4 and 2.1 s, and play begins at 2.8 s. The samples
// sit 0.05 s on either side of each change.
TEST_F(Scene, TheCountdownShowsEachNumeralFor0_7SecondsAndRestartsFromThree) {
    openSeen();
    const float frame = h.frameTime();
    auto label = [&] { return logic().countTimeTip->getComponent<host::WorldText>()->text(); };
    struct At {
        float time;
        const char* text;
    };
    float now = frame; // the frame of the opening ran
    for (const At& at : {At{0.65f, "3"}, At{0.75f, "2"}, At{1.35f, "2"}, At{1.45f, "1"},
                         At{2.05f, "1"}, At{2.15f, "GO"}, At{2.75f, "GO"}}) {
        // Sample times count from the opening while runFor takes a duration, so only the
        // difference is run: 0.65 s less one frame first, then 0.10 s to reach 0.75.
        h.runFor(at.time - now);
        now = at.time;
        EXPECT_EQ(label(), at.text) << at.time;
        EXPECT_EQ(state(), GameState::WaitForStart) << at.time;
        EXPECT_FALSE(container().srcLeft->sceneObject().activeSelf()) << "hidden till the end";
    }
    // One sound for each of "3", "2", "1" and "GO". It is counted here because the replay below
    // would add more.
    EXPECT_EQ(recorder->countOf("sounds/countdown"), 4);
    h.runFor(2.85f - now);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_FALSE(logic().countTimeTip->activeSelf());
    EXPECT_EQ(logic().currentStageState, velmora::MyStageState::Playing);

    logic().replayStage();
    h.runFor(1.0f);
    EXPECT_EQ(label(), "2");
    // Restarted 1.0 s into a running countdown. After 0.65 s more the old sequence would stand at
    // 1.65 s and show "1", so a "3" there proves that it no longer writes the label.
    logic().CountTimeToStart();
    EXPECT_EQ(label(), "3");
    h.runFor(0.65f);
    EXPECT_EQ(label(), "3") << "the old sequence is gone";
    h.runFor(kCountdown - 0.65f);
    EXPECT_EQ(state(), GameState::Playing);
}

TEST_F(Scene, DuringTheCountdownTapsAreIgnoredAndTheClockStands) {
    openSeen();
    // This point would be a find during play. At 2.0 s the countdown still has 0.8 s to go, and
    // the tap must not count as a miss either, hence the sum of both sounds.
    tapWorld(regionOnScreen(0));
    h.runFor(2.0f);
    EXPECT_EQ(logic().finishedDiffCount, 0);
    EXPECT_EQ(logic().currentTime, 60.0f);
    EXPECT_EQ(recorder->countOf("sounds/miss") + recorder->countOf("sounds/hit"), 0);
}

// ---- quitting and reopening -----------------------------------------------------------------

TEST_F(Scene, QuittingDuringPlayAndReopeningRestoresTheFindsAndTheClock) {
    openAndPlay();
    tapWorld(regionOnScreen(1));
    tapWorld(regionOnScreen(3));
    h.runFor(12.0f);
    ASSERT_EQ(logic().finishedDiffCount, 2);
    const float left = logic().currentTime;
    reopen();
    EXPECT_EQ(logic().finishedDiffCount, 2);
    EXPECT_EQ(logic().diffCountText->text(), "[2/" + std::to_string(logic().diffCount) + "]");
    // Each find puts one marker on either picture, so two finds restore four.
    EXPECT_EQ(logic().tipsList.size(), 4u);
    EXPECT_NEAR(logic().currentTime, left, 0.05f);
    EXPECT_TRUE(container().diffAreas[1].hasChecked);
    EXPECT_TRUE(container().diffAreas[3].hasChecked);
    EXPECT_FALSE(container().diffAreas[0].hasChecked);
    EXPECT_EQ(state(), GameState::WaitForStart) << "a new countdown";
    EXPECT_FALSE(logic().leftEffect->isAlive()) << "restored without effects";
    // The extra half second is play time, so the clock must have dropped below the value it was
    // restored with.
    h.runFor(kCountdown + 0.5f);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_LT(logic().currentTime, left);
}

// The number of regions is known only once the stage is open, so the table holds this mark and the
// loop replaces it with diffCount.
constexpr int kAll = -1;

struct Reopened {
    const char* name;
    const char* storedState;
    std::string storedPositions; // filled in the test: the first region's world point
    const char* stateAfterOpen;  // "current_stage_state" right after the opening
    GameState runState;
    int finds; // kAll: every region
    // Every case stores a clock of 33, so 60 here means that the stored clock was dropped for a
    // full one.
    float clock;
    bool finishedPanel;
};

TEST_F(Scene, EachStoredStateOpensAsItShould) {
    // A first game is played only to learn where region 0 lies, since the saved text is made of
    // world points.
    openAndPlay();
    const velmora::DiffArea area = container().diffAreas[0];
    (void)area;
    const host::Vec3 first = regionOnScreen(0); // the world point at rest
    // One record of the saved text is "x,y;". Joining it with itself gives the repeated point, and
    // adding "17;" gives a piece that has to be skipped.
    const std::string one = velmora::number_text::formatFloat(first.x) + "," +
                            velmora::number_text::formatFloat(first.y) + ";";
    // A fresh state ignores the stored point, a failed one turns back to under way, and a finished
    // one marks every region although only one point is stored. A repeated point counts once, and
    // "1,2", being three characters long, gives no find.
    const Reopened cases[] = {
        {"fresh", "0", one, "0", GameState::WaitForStart, 0, 60, false},
        {"under way", "1", one, "1", GameState::WaitForStart, 1, 33, false},
        {"failed: back under way", "2", one, "1", GameState::WaitForStart, 1, 33, false},
        {"finished: every region found", "3", one, "3", GameState::Finished, kAll, 33, true},
        {"a second piece without a comma", "1", one + "17;", "1", GameState::WaitForStart, 1, 33,
         false},
        {"a repeated point", "1", one + one, "1", GameState::WaitForStart, 1, 33, false},
        {"three characters or fewer", "1", "1,2", "1", GameState::WaitForStart, 0, 33, false},
    };
    for (const Reopened& c : cases) {
        SCOPED_TRACE(c.name);
        // Quitting can save the running game, so it comes before the writes below. The other way
        // round it could overwrite the values of the case.
        h.quit();
        MyPlayerPrefs::SetString(current_stage_state, c.storedState);
        MyPlayerPrefs::SetString(current_stage_index, "0");
        MyPlayerPrefs::SetString(current_time, "33");
        MyPlayerPrefs::SetString(finished_diffs_tip_pos, c.storedPositions);
        open();
        EXPECT_EQ(stored(current_stage_state), c.stateAfterOpen);
        EXPECT_EQ(state(), c.runState);
        EXPECT_EQ(logic().finishedDiffCount, c.finds == kAll ? logic().diffCount : c.finds);
        EXPECT_EQ(logic().currentTime, c.clock);
        EXPECT_EQ(shown(logic().gameFinishedPanel), c.finishedPanel);
        // A finished stage has no countdown, so it alone shows its pictures at once. That makes
        // the panel's flag the expected value here too.
        EXPECT_EQ(container().srcLeft->sceneObject().activeSelf(), c.finishedPanel)
            << "hidden until a countdown ends";
    }
}

TEST_F(Scene, AFailedStageComesBackUnderWayWithTheLastClockOfPlay) {
    openAndPlay();
    tapWorld(regionOnScreen(0));
    // The next find raises the clock from 20 to about 30 before it is saved, so the stored value
    // differs clearly from both 20 and the full 60.
    logic().setGameTimeAndUpdateTimeText(20.0f);
    tapWorld(regionOnScreen(1)); // saved under way at about 30 s
    const std::string atLastFind = stored(current_time);
    EXPECT_NEAR(std::stof(atLastFind), 30.0f, 0.05f);
    // One second more than the clock has left, so the stage fails by running out of time.
    h.runFor(31.0f);
    ASSERT_EQ(state(), GameState::GameOver);
    EXPECT_EQ(stored(current_stage_state), "2");
    EXPECT_EQ(stored(current_time), atLastFind) << "the failure stores no clock";
    reopen();
    EXPECT_EQ(stored(current_stage_state), "1");
    // The clock is compared as text made by the formatter, so it must match the stored value
    // exactly. The quit inside reopen() must not have replaced that value after the failure.
    EXPECT_EQ(velmora::number_text::formatFloat(logic().currentTime), atLastFind);
    EXPECT_EQ(logic().finishedDiffCount, 2);
}

// A finished stage reopened on a screen of another shape has every region found, its rings
// on both pictures and its panel up.
TEST_F(Scene, AFinishedStageReopensWithEveryRingOnAScreenOfAnotherShape) {
    openAndPlay();
    findAll();
    h.runFor(3.3f);
    h.quit();
    h.step();
    // The old display is destroyed first. Assigning alone would open the new one while the old
    // still existed.
    display.reset();
    display = host::Display::openHeadless(h.engine(), 1280, 720);
    ASSERT_TRUE(display);
    open();
    const int n = logic().diffCount;
    EXPECT_EQ(state(), GameState::Finished);
    EXPECT_EQ(logic().finishedDiffCount, n);
    EXPECT_EQ(logic().diffCountText->text(),
              "[" + std::to_string(n) + "/" + std::to_string(n) + "]");
    EXPECT_EQ(logic().tipsList.size(), static_cast<std::size_t>(2 * n));
    for (const velmora::DiffArea& area : container().diffAreas) {
        EXPECT_TRUE(area.hasChecked);
    }
    EXPECT_TRUE(shown(logic().gameFinishedPanel));
    // No countdown has run since the opening, so the pictures must be shown by the reopening
    // itself.
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf());
}

TEST_F(Scene, SavingWhileZoomedStoresTheRestingPositionsAndKeepsTheZoom) {
    openAndPlay();
    tapWorld(regionOnScreen(2));
    const std::string atRest = stored(finished_diffs_tip_pos);
    // Text of three characters or fewer restores no finds, so this makes sure that the comparisons
    // below have a real record to work on.
    ASSERT_GT(atRest.size(), 3u);
    zoom().SetZoomIn({0.3f, -0.2f, 0}, zoom().originScale * 1.7f);
    logic().saveGame(false);
    // Zooming moves the markers in the world. Had the save taken their points as shown, this text
    // would have changed.
    EXPECT_EQ(stored(finished_diffs_tip_pos), atRest);
    EXPECT_FLOAT_EQ(zoom().GetZoomScale(), zoom().originScale * 1.7f);
    EXPECT_EQ(zoom().GetZoomLocalPosition(), host::Vec3(0.3f, -0.2f, 0));
    // A find made while zoomed is stored where the unzoomed picture has it.
    std::size_t visible = 0;
    for (std::size_t i = 0; i < container().diffAreas.size(); ++i) {
        // A tap reaches a region only where the mask shows it, and the zoom may have pushed some
        // outside. Region 2 is left out because it is already found.
        if (i != 2 && container().leftMask->worldBounds().contains(regionOnScreen(i).xy())) {
            visible = i;
            break;
        }
    }
    ASSERT_NE(visible, 2u);
    tapWorld(regionOnScreen(visible));
    ASSERT_EQ(logic().finishedDiffCount, 2);
    // Restoring matches stored points to regions on the unzoomed picture, so a point saved as it
    // stood under the zoom would not bring its find back.
    reopen();
    EXPECT_EQ(logic().finishedDiffCount, 2);
    EXPECT_TRUE(container().diffAreas[2].hasChecked);
    EXPECT_TRUE(container().diffAreas[visible].hasChecked);
}

TEST_F(Scene, TheBackgroundSavesOnceUntilResumedAndAQuitAfterItSavesNothing) {
    openAndPlay();
    h.runFor(5.0f);
    h.pause();
    const std::string first = stored(current_time);
    EXPECT_EQ(first, velmora::number_text::formatFloat(logic().currentTime));
    // The clock is set by hand and no frame runs, so a save made by the second pause or by the
    // quit would show up as 12.
    logic().currentTime = 12.0f;
    h.pause(); // a second report without a resume
    EXPECT_EQ(stored(current_time), first);
    h.quit();
    EXPECT_EQ(stored(current_time), first) << "what the background saved stands";
    // Resuming allows saving again, so the quit below stores the new clock. The scene's logic can
    // still be reached after quit(), as no frame has run since.
    h.resume();
    logic().currentTime = 11.0f;
    h.quit();
    EXPECT_EQ(stored(current_time), "11");
}

// ---- damaged saves and stages that are not there ---------------------------------------------

struct Damage {
    const char* name;
    const char* key;
    const char* index; // stored index, as text
    // Only a damaged index falls back to stage 0. When another value is damaged, the index can
    // still be read and stage 4 opens, though from its start.
    int openedIndex;
};

TEST_F(Scene, AValueThatDoesNotDecryptOpensAFreshStageAndCleansTheStore) {
    const Damage cases[] = {
        {"state", current_stage_state, "4", 4}, {"index", current_stage_index, "4", 0},
        {"clock", current_time, "4", 4},        {"positions", finished_diffs_tip_pos, "4", 4},
        {"guide", guide_has_showed, "4", 4},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        h.quit();
        // The store is emptied after the quit, so nothing saved by the previous case can leak into
        // this one.
        MyPlayerPrefs::DeleteAll();
        MyPlayerPrefs::SetString(current_stage_state, "1");
        MyPlayerPrefs::SetString(current_stage_index, c.index);
        MyPlayerPrefs::SetString(current_time, "21");
        MyPlayerPrefs::SetString(guide_has_showed, "1");
        // Written with another cipher key: the entry exists but does not decrypt.
        velmora::PrefsCipher other("ThisIsNotTheKeyOfTheStoreAtAll!!");
        // This writes beneath MyPlayerPrefs. The entry's name is encrypted with the real key so
        // that the game finds it, and only the value uses the other key.
        host::Services::prefs().setString(
            velmora::PrefsCipher(velmora::build::kCipherKey).encrypt(c.key), other.encrypt("1"));
        // Errors add up over the cases, so each one compares with the count just before its own
        // opening.
        const int errorsBefore = h.errorCount();
        open();
        EXPECT_GT(h.errorCount(), errorsBefore) << "logged";
        EXPECT_EQ(logic().currentStageIndex, c.openedIndex);
        EXPECT_EQ(logic().currentStageState, velmora::MyStageState::WaitStart);
        EXPECT_EQ(logic().currentTime, 60.0f);
        EXPECT_EQ(logic().finishedDiffCount, 0);
        // The reads are part of the check: the last two values are not compared, only required to
        // be readable without an exception.
        EXPECT_NO_THROW({
            EXPECT_EQ(stored(current_stage_state), "0");
            EXPECT_EQ(stored(current_stage_index), std::to_string(c.openedIndex));
            EXPECT_EQ(stored(current_time), "60");
            (void)stored(finished_diffs_tip_pos);
            (void)stored(guide_has_showed);
        }) << "the next start is clean";
        // With its flag damaged the guide may come up again, and it would hold the countdown back.
        // Closing it lets each case reach Playing.
        velmora::HowToPlay* guide = h.engine().findComponent<velmora::HowToPlay>();
        if (guide) {
            guide->Close();
        }
        h.runFor(kCountdown);
        EXPECT_EQ(state(), GameState::Playing);
    }
}

TEST_F(Scene, AStoredIndexWithoutPicturesOpensTheLastStageThatHasThem) {
    MyPlayerPrefs::SetString(current_stage_state, "1");
    MyPlayerPrefs::SetString(current_stage_index, "250");
    MyPlayerPrefs::SetString(finished_diffs_tip_pos, "0,0;");
    openSeen();
    // Indices start at 0 and the label at 1, so the last stage has the index totalPicsCount - 1
    // and shows totalPicsCount.
    EXPECT_EQ(logic().currentStageIndex, logic().totalPicsCount - 1);
    EXPECT_EQ(logic().levelText->text(), "Stage " + std::to_string(logic().totalPicsCount));
    // The stored state said under way, but it is not carried over to the stage opened instead,
    // which begins fresh.
    EXPECT_EQ(logic().currentStageState, velmora::MyStageState::WaitStart);
    EXPECT_EQ(stored(current_stage_index), std::to_string(logic().totalPicsCount - 1));
    h.runFor(kCountdown);
    EXPECT_EQ(state(), GameState::Playing);
}

// The stored positions are made from the found regions; they are the points the left markers
// stand on with the zoom reset, in the order found, restored ones first.
TEST_F(Scene, TheStoredPositionsAreWhereTheLeftMarkersStandAtRest) {
    // Reads the markers with the zoom reset, then puts the zoom back so that the test goes on from
    // the same view. The result is formatted like the store, so comparing the text checks both the
    // points and their order.
    const auto markersAtRest = [this] {
        const float scale = zoom().GetZoomScale();
        const host::Vec3 position = zoom().GetZoomLocalPosition();
        zoom().ResetZoomIn();
        std::vector<host::Vec2> points;
        // Markers lie in pairs, left then right, so every second one from 0 is a left one.
        for (std::size_t i = 0; i < logic().tipsList.size(); i += 2) {
            points.push_back(logic().tipsList[i]->position().xy());
        }
        zoom().SetZoomIn(position, scale);
        return velmora::finished_diff_positions::format(points);
    };
    openAndPlay();
    ASSERT_GE(logic().diffCount, 5);
    tapWorld(regionOnScreen(2, true)); // found on the right picture
    zoom().SetZoomIn({0.3f, -0.2f, 0}, zoom().originScale * 1.7f);
    std::size_t zoomed = 0;
    // Looks for a region other than 2 that the zoomed mask still shows. The assertion inside stops
    // the search before the index passes the last region.
    while (zoomed == 2 ||
           !container().leftMask->worldBounds().contains(regionOnScreen(zoomed).xy())) {
        ++zoomed;
        ASSERT_LT(zoomed, container().diffAreas.size()) << "no region left in view";
    }
    tapWorld(regionOnScreen(zoomed)); // found while zoomed
    zoom().ResetZoomIn();
    // Takes 0 unless the zoomed find was 0, then 1. Either differs from 2 and from the zoomed one,
    // so this is a third find.
    tapWorld(regionOnScreen(zoomed == 0 ? 1 : 0));
    ASSERT_EQ(logic().finishedDiffCount, 3);
    EXPECT_EQ(stored(finished_diffs_tip_pos), markersAtRest());
    EXPECT_EQ(velmora::finished_diff_positions::parse(stored(finished_diffs_tip_pos)).size(), 3u);

    reopen();
    h.runFor(kCountdown);
    std::size_t next = 0;
    // At least five regions exist and three are found, so the search ends at an unfound one.
    while (container().diffAreas[next].hasChecked) {
        ++next;
    }
    tapWorld(regionOnScreen(next, true));
    ASSERT_EQ(logic().finishedDiffCount, 4);
    EXPECT_EQ(stored(finished_diffs_tip_pos), markersAtRest()) << "restored ones first";

    // A finished stage whose store holds one point: the rest are marked when it opens.
    h.quit();
    MyPlayerPrefs::SetString(current_stage_state, "3");
    // Keeps the text up to and including the first semicolon, which is one whole record.
    const std::string one =
        stored(finished_diffs_tip_pos).substr(0, stored(finished_diffs_tip_pos).find(';') + 1);
    MyPlayerPrefs::SetString(finished_diffs_tip_pos, one);
    open();
    ASSERT_EQ(logic().finishedDiffCount, logic().diffCount);
    // Quitting saves the finished stage again. The restored point must stay first, with the
    // regions marked at the opening after it.
    h.quit();
    EXPECT_EQ(stored(finished_diffs_tip_pos), markersAtRest());
    EXPECT_EQ(stored(finished_diffs_tip_pos).substr(0, one.size()), one);
}

} // namespace
