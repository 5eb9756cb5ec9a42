// The running stage: taps and the clock, the finish with the rate request, running out of time.
#include "game/puzzle/AskContinueGamePanel.h"
#include "game/rate/RequestRateLogic.h"
#include "game/rate/RequestRatePanel.h"
#include "tests/scenarios/GameSceneSupport.h"

#include <cmath>
#include <optional>

namespace {

using velmora::CoinStore;
using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;
using Scene = velmora::testing::GameScene;

// The loop stops one region short of the total, because the last find would finish the stage and
// end the running state being checked here. Odd indices are tapped on the right picture and even
// ones on the left.
TEST_F(Scene, EveryRegionCanBeFoundOnEitherPictureAndATapAddsTenSeconds) {
    openAndPlay();
    const int total = logic().diffCount;
    for (int i = 0; i < total - 1; ++i) {
        // Setting the clock back to 40 s keeps the +10 clear of the 60 s cap, so a full ten
        // seconds must show up as 50.
        logic().setGameTimeAndUpdateTimeText(40.0f);
        tapWorld(regionOnScreen(static_cast<std::size_t>(i), i % 2 == 1));
        EXPECT_EQ(logic().finishedDiffCount, i + 1);
        EXPECT_NEAR(logic().currentTime, 50.0f, 0.05f) << "one frame of clock, then +10";
    }
    EXPECT_EQ(recorder->countOf("sounds/hit"), total - 1);
    // A find leaves two markers in the list, one for each picture, so three finds would give six
    // entries.
    EXPECT_EQ(logic().tipsList.size(), static_cast<std::size_t>(2 * (total - 1)));
    EXPECT_EQ(logic().diffCountText->text(),
              "[" + std::to_string(total - 1) + "/" + std::to_string(total) + "]");
    EXPECT_TRUE(logic().leftEffect->isAlive());
    EXPECT_TRUE(logic().rightEffect->isAlive());
    // Each find was saved at once, without a flush.
    const std::string positions = stored(finished_diffs_tip_pos);
    // The stored string has one semicolon per find, so counting separators counts the saved finds
    // without parsing the positions.
    EXPECT_EQ(std::count(positions.begin(), positions.end(), ';'), total - 1);
}

// One tap with the clock set just before it: `hit` chooses between a region not yet found and a
// place that lies on none.
struct ClockCase {
    const char* name;
    float before;
    bool hit;
    float after; // within a frame
};

TEST_F(Scene, TheClockNeverGoesAbove60OrBelow0) {
    openAndPlay();
    // The first case meets the cap: 55 + 10 is 65, held at 60. The other two stay inside the
    // range, 35 - 10 = 25 and 20 + 10 = 30, and show the plain gain and loss.
    const ClockCase cases[] = {
        {"a hit at 55 s", 55, true, 60},
        {"a miss at 35 s", 35, false, 25},
        {"a hit at 20 s", 20, true, 30},
    };
    // Advances on hits only, so the second hit taps a fresh region; tapping the first one again
    // would be judged a miss and take time away.
    std::size_t region = 0;
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        logic().setGameTimeAndUpdateTimeText(c.before);
        tapWorld(c.hit ? regionOnScreen(region++) : missOnScreen());
        EXPECT_NEAR(logic().currentTime, c.after, 0.05f);
    }
    // The setter itself clamps, without a tap: 75 becomes 60 with a full bar, and -3 becomes 0.
    logic().setGameTimeAndUpdateTimeText(75);
    EXPECT_EQ(logic().currentTime, 60.0f);
    EXPECT_EQ(logic().timeBar->localScale().x, 1.0f);
    logic().setGameTimeAndUpdateTimeText(-3);
    EXPECT_EQ(logic().currentTime, 0.0f);
}

TEST_F(Scene, TheTimeTextRoundsToEvenAndTheBarFollowsTheClock) {
    openAndPlay();
    // The bar may shrink along x only, so its y scale is remembered and must come through each
    // update unchanged.
    const float barY = logic().timeBar->localScale().y;
    // Two of the times are ties and go to the even neighbour: 59.5 shows 60, but 58.5 shows 58
    // where rounding half up would give 59. The bar uses the unrounded time, so 58.5 s scales it
    // to 0.975.
    for (auto [time, shows] : {std::pair{59.5f, "60"}, {58.5f, "58"}, {29.6f, "30"}, {0.4f, "0"}}) {
        logic().setGameTimeAndUpdateTimeText(time);
        EXPECT_EQ(logic().timeText->text(), shows) << time;
        EXPECT_FLOAT_EQ(logic().timeBar->localScale().x, time / 60.0f);
        EXPECT_EQ(logic().timeBar->localScale().y, barY);
    }
}

TEST_F(Scene, ARepeatedTapIsAMissAtTheRegionsCentreAndMissMarkersFadeAway) {
    openAndPlay();
    tapWorld(regionOnScreen(0));
    const float afterHit = logic().currentTime;
    // A find counts for both pictures, so the twin place on the right is already used up and the
    // tap costs ten seconds instead of adding them.
    tapWorld(regionOnScreen(0, true)); // the same place on the other side
    EXPECT_EQ(logic().finishedDiffCount, 1);
    EXPECT_NEAR(logic().currentTime, afterHit - 10, 0.05f);
    EXPECT_EQ(recorder->countOf("sounds/miss"), 1);
    const host::SceneObject* miss = logic().tipsLeft->findChild("ErrorTip(Clone)");
    ASSERT_NE(miss, nullptr);
    const velmora::DiffArea& a = container().diffAreas[0];
    const host::Vec2 pivot = container().srcLeft->sprite()->pivot;
    // The marker sits at the region's centre, not at the tapped point. Its x is the centre column
    // measured from the sprite's pivot at 100 pixels to the unit: with left 100, right 140 and
    // pivot 512, that is (20 + 100 - 512) / 100 = -3.92.
    EXPECT_FLOAT_EQ(
        miss->localPosition().x,
        (static_cast<float>(a.right - a.left) * 0.5f + static_cast<float>(a.left) - pivot.x) / 100);
    EXPECT_NE(logic().tipsRight->findChild("ErrorTip(Clone)"), nullptr);
    EXPECT_EQ(logic().tipsList.size(), 2u) << "miss markers are not kept";
    // Looking the markers up by name again shows that they are gone from both pictures after 1.1
    // s, not merely faded out.
    h.runFor(1.1f);
    EXPECT_EQ(logic().tipsLeft->findChild("ErrorTip(Clone)"), nullptr);
    EXPECT_EQ(logic().tipsRight->findChild("ErrorTip(Clone)"), nullptr);
}

TEST_F(Scene, TapsOverTheUiOrOutsideTheWindowsAreIgnored) {
    openAndPlay();
    click("SafeArea/TopBar/FoundCounter");   // a label, not a raycast target: reaches the world
    click("SafeArea/BottomBar/TimeBarBack"); // not a target either
    // Read after both clicks and compared after a pause and resume: a miss would have cost ten
    // seconds, far beyond the 0.1 s tolerance.
    const float t = logic().currentTime;
    EXPECT_EQ(recorder->countOf("sounds/miss"), 0) << "outside both windows";
    logic().pauseGame();
    logic().resumeGame();
    EXPECT_NEAR(logic().currentTime, t, 0.1f);
    // A panel's backdrop over the pictures takes the tap.
    logic().gameOverPanel->setActive(true);
    // Region 0 is still unfound here, so this tap would count as a find if the backdrop let it
    // through.
    tapWorld(regionOnScreen(0));
    EXPECT_EQ(logic().finishedDiffCount, 0);
    logic().gameOverPanel->setActive(false);
}

// A tap that lifts over the UI, or began over it, belongs to the UI, whatever lies below.
TEST_F(Scene, ATapOverTheUiNowOrThatStartedOverItIsIgnored) {
    openAndPlay();
    struct Case {
        const char* name;
        bool overNow;
        bool startedOver;
        int finds;
    };
    // All cases tap the same region, and the accepted tap has to come last: the find count is
    // cumulative, so an earlier find would break the cases that expect 0.
    const Case cases[] = {
        {"over the UI now", true, false, 0},
        {"started over the UI", false, true, 0},
        {"over neither", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The finger is built by hand so that the two UI flags can be set independently of what
        // really lies under the point. Equal start, last and current positions with `down` false
        // describe a finger that lifts without having moved.
        host::Finger finger;
        finger.screenPosition =
            host::Camera::main(h.engine())->worldToScreenPoint(regionOnScreen(0)).xy();
        finger.startScreenPosition = finger.screenPosition;
        finger.lastScreenPosition = finger.screenPosition;
        finger.down = false;
        finger.isOverGui = c.overNow;
        finger.startedOverGui = c.startedOver;
        // The tap handler is called directly and no frame runs in between, so the clock can be
        // compared exactly, without the usual tolerance.
        const float before = logic().currentTime;
        logic().OnTap(finger);
        EXPECT_EQ(logic().finishedDiffCount, c.finds);
        if (c.finds == 0) {
            EXPECT_EQ(logic().currentTime, before) << "not judged as a miss either";
        }
    }
}

// A region's bounds are inclusive and compared with the picture pixel of the tapped world point
// as it comes, a float: a point whose pixel is exactly a bound is on the region, one a hundredth
// of a pixel beyond it is not.
TEST_F(Scene, APointExactlyOnARegionsBoundIsAHitAndAHundredthBeyondIsAMiss) {
    openAndPlay();
    const auto& areas = container().diffAreas;
    // Looks through all the regions, because a point just outside region 0 might lie on a
    // neighbour and would then rightly be a hit.
    auto inAny = [&](host::Vec2 px) {
        for (const velmora::DiffArea& a : areas) {
            if (px.x >= static_cast<float>(a.left) && px.x <= static_cast<float>(a.right) &&
                px.y >= static_cast<float>(a.bottom) && px.y <= static_cast<float>(a.top)) {
                return true;
            }
        }
        return false;
    };
    const host::SceneObject& side = container().srcLeft->sceneObject();
    const host::Vec2 pivot = container().srcLeft->sprite()->pivot;
    // The picture pixel the hit test reads at a world point, and a world point for a pixel.
    auto pixelAt = [&](host::Vec3 world) {
        // The world point goes into the picture's local space, then to pixels at 100 to the unit
        // from the pivot: with pivot 512, a local x of -3.92 reads as column 120. `worldAt` is the
        // inverse, up to float rounding.
        const host::Vec3 local = side.inverseTransformPoint(world);
        return host::Vec2{pivot.x + local.x * 100.0f, pivot.y + local.y * 100.0f};
    };
    auto worldAt = [&](host::Vec2 px) {
        return side.transformPoint({(px.x - pivot.x) / 100.0f, (px.y - pivot.y) / 100.0f, 0});
    };
    // A world point near that of `px` whose pixel is px exactly on `axis`: the round trip
    // misses by a few millionths, so neighbouring floats are tried, nearest first.
    auto exactlyAt = [&](host::Vec2 px, float host::Vec3::*world,
                         float host::Vec2::*axis) -> std::optional<host::Vec3> {
        const host::Vec3 start = worldAt(px);
        // The search restarts from the same point with one more float step each round, first
        // downwards and then upwards. Step 0 tries the start itself, and only the coordinate of
        // the tested axis moves.
        for (int steps = 0; steps <= 64; ++steps) {
            for (const float towards : {-INFINITY, INFINITY}) {
                host::Vec3 point = start;
                for (int i = 0; i < steps; ++i) {
                    point.*world = std::nextafter(point.*world, towards);
                }
                if (pixelAt(point).*axis == px.*axis) {
                    return point;
                }
            }
        }
        // Nothing within 64 floats either way reads the bound exactly. The caller asserts on this,
        // so the test fails with its reason instead of checking a point that is slightly off.
        return std::nullopt;
    };

    const velmora::DiffArea a = areas.at(0);
    const float l = static_cast<float>(a.left), r = static_cast<float>(a.right);
    const float b = static_cast<float>(a.bottom), t = static_cast<float>(a.top);
    // The middle of the region, floored to a whole pixel, serves for the axis not under test, so
    // only the edge being tried can decide between hit and miss.
    const float cx = std::floor((l + r) / 2), cy = std::floor((b + t) / 2);
    constexpr float kBeyond = 0.01f;
    // Pointers to members let one loop body serve both axes, and `outwards` gives the direction
    // that leaves the region. With a right bound of 140, the points tried are 140 and 140.01; with
    // a left bound of 100, they are 100 and 99.99.
    const struct {
        const char* name;
        float host::Vec2::*axis;
        float host::Vec3::*world;
        float bound;
        float outwards;
    } edges[] = {
        {"its first column", &host::Vec2::x, &host::Vec3::x, l, -1},
        {"its last column", &host::Vec2::x, &host::Vec3::x, r, 1},
        {"its first row", &host::Vec2::y, &host::Vec3::y, b, -1},
        {"its last row", &host::Vec2::y, &host::Vec3::y, t, 1},
    };
    for (const auto& edge : edges) {
        for (const bool onIt : {true, false}) {
            SCOPED_TRACE(std::string(edge.name) + (onIt ? ", exactly" : ", a hundredth beyond"));
            host::Vec2 px{cx, cy};
            px.*edge.axis = edge.bound + (onIt ? 0.0f : edge.outwards * kBeyond);
            const std::optional<host::Vec3> world =
                onIt ? exactlyAt(px, edge.world, edge.axis) : worldAt(px);
            ASSERT_TRUE(world.has_value()) << "no world point reads the bound exactly";
            if (!onIt) {
                // The conversion back to pixels is rounded too, so the offset must have survived
                // by more than half a hundredth, and the point must lie on no region, before a
                // miss can be expected.
                const host::Vec2 read = pixelAt(*world);
                ASSERT_GT(std::abs(read.*edge.axis - edge.bound), kBeyond / 2) << "float error";
                ASSERT_FALSE(inAny(read));
            }
            // An empty result means that the point is outside the window, which differs from a
            // miss, so it is ruled out before the verdict is read.
            const std::optional<velmora::CheckResult> result =
                container().checkIsTapDiffrenceArea(*world);
            ASSERT_TRUE(result.has_value()) << "outside the picture's window";
            EXPECT_EQ(result->isDiference, onIt);
        }
    }
}

TEST_F(Scene, AMissAtEightSecondsEndsTheClockAndOffersAContinueWithFiveCoins) {
    CoinStore::setCoinCount(5);
    openAndPlay();
    // The miss takes ten seconds from eight, which would leave -2; the clock stops at 0 and the
    // stage is over within the same tap.
    logic().setGameTimeAndUpdateTimeText(8.0f);
    tapWorld(missOnScreen());
    EXPECT_EQ(logic().currentTime, 0.0f);
    EXPECT_EQ(state(), GameState::GameOver);
    EXPECT_EQ(stored(current_stage_state), "2");
    EXPECT_EQ(recorder->countOf("sounds/over"), 1);
    EXPECT_TRUE(logic().overTip->sceneObject().activeSelf());
    EXPECT_EQ(logic().overTip->text(), "Time's up!");
    // The tip changes its text while the panel is still to come. Nothing has been found in this
    // run, so the number left equals the full count.
    h.runFor(1.3f);
    EXPECT_EQ(logic().overTip->text(),
              "Differences not found: " + std::to_string(logic().diffCount));
    // The waits add up to 2.9 s here, with the panel still hidden, and to 3.05 s after the next
    // one, which brackets the three-second delay.
    h.runFor(1.6f);
    EXPECT_FALSE(shown(logic().askIsContinuePanel));
    h.runFor(0.15f);
    EXPECT_TRUE(shown(logic().askIsContinuePanel)) << "3 s after the clock ran out";
    EXPECT_FALSE(container().srcLeft->sceneObject().activeSelf());
    EXPECT_EQ(count("ShowBannerAD bottom"), 1);
    EXPECT_EQ(count("ShowScreenAD"), 0);
}

// One state of the player's means when the clock runs out, and what the continue panel should then
// offer; `question` is a localization key, not the displayed text.
struct OutOfTime {
    const char* name;
    int coins;
    std::vector<bool> videos; // answers of the platform's "is a video ready"
    bool offer;
    const char* question; // the offer's phrase
    bool coinButton;
    bool videoButton;
};

TEST_F(Scene, OutOfTimeOffersAContinueByCoinsOrVideoElseEndsTheGame) {
    // Five coins are enough for the coin button and four are not, so the rows cover both sides of
    // the price as well as the four combinations of coins and video.
    const OutOfTime cases[] = {
        {"coins and a video",
         5,
         {true},
         true,
         "ask_is_use_coin_or_watch_video_add_time",
         true,
         true},
        {"a video only", 4, {true, true}, true, "ask_is_watch_video_add_time", false, true},
        {"coins only", 9, {false}, true, "ask_is_use_coin_add_time", true, false},
        {"neither", 4, {false}, false, "", false, false},
    };
    for (const OutOfTime& c : cases) {
        SCOPED_TRACE(c.name);
        CoinStore::setCoinCount(c.coins);
        // The previous run is closed before the stored stage state is reset, so the next opening
        // starts from the values written here.
        h.quit();
        MyPlayerPrefs::SetString(current_stage_state, "0");
        openAndPlay();
        // Cleared after the opening, so that the ad counts below cover only what follows in this
        // case.
        calls.clear();
        videosReady(c.videos);
        logic().setGameTimeAndUpdateTimeText(0.5f);
        // Half a second of clock plus the three-second delay makes 3.5 s, so by 3.6 s either panel
        // has appeared.
        h.runFor(3.6f);
        EXPECT_EQ(shown(logic().askIsContinuePanel), c.offer);
        EXPECT_EQ(shown(logic().gameOverPanel), !c.offer);
        EXPECT_EQ(count("ShowScreenAD"), c.offer ? 0 : 1) << "the game over forces an ad";
        if (c.offer) {
            auto* ask = logic().askIsContinuePanel->getComponent<velmora::AskContinueGamePanel>();
            EXPECT_EQ(ask->askMsg->text(), host::LocalizationTable::instance().text(c.question));
            EXPECT_EQ(ask->spendCoinBt->activeSelf(), c.coinButton);
            EXPECT_EQ(ask->watchVideoBt->activeSelf(), c.videoButton);
            // Declining leads to the same game over panel, and only then comes the ad that the
            // case without an offer shows at once.
            click("ContinuePanel/Box/NoThanksButton");
            EXPECT_TRUE(shown(logic().gameOverPanel));
            EXPECT_EQ(count("ShowScreenAD"), 1);
        }
        click("GameOverPanel/Box/ReplayButton");
        // Replay refills the clock and clears the finds straight away, before the countdown; the
        // state returns to playing only after it.
        EXPECT_EQ(logic().currentTime, 60.0f);
        EXPECT_EQ(logic().finishedDiffCount, 0);
        h.runFor(kCountdown);
        EXPECT_EQ(state(), GameState::Playing);
    }
}

TEST_F(Scene, BelowThirtySecondsTheOverlayFlashesUntilTimeIsAddedBack) {
    openAndPlay();
    // A hair above the threshold, so that a few frames of the running clock carry it below 30 s by
    // itself while the text still rounds to 30.
    logic().setGameTimeAndUpdateTimeText(30.01f);
    h.step(3);
    EXPECT_EQ(logic().timeText->text(), "30");
    EXPECT_TRUE(logic().alterCoverSe.isPlaying());
    h.runFor(0.5f);
    EXPECT_GT(logic().alterCover->color().a, 0.5f);
    // The clock is near 29.5 s by now, so the find lifts it to about 39.5 s; the flash must stop
    // and leave the overlay fully transparent.
    tapWorld(regionOnScreen(0)); // +10 s
    h.step();
    EXPECT_FALSE(logic().alterCoverSe.isPlaying());
    EXPECT_EQ(logic().alterCover->color().a, 0.0f);
    logic().setGameTimeAndUpdateTimeText(10.0f);
    h.step(2);
    EXPECT_TRUE(logic().alterCoverSe.isPlaying()) << "the same flash resumes";
}

// ---- the finish -----------------------------------------------------------------------------

TEST_F(Scene, TheLastFindShowsTheFinishedPanelAfter3_25Seconds) {
    openAndPlay();
    logic().setGameTimeAndUpdateTimeText(1.0f);
    findAll(); // the last find on the last second: no out-of-time run
    ASSERT_EQ(state(), GameState::Finished);
    EXPECT_EQ(stored(current_stage_state), "3");
    EXPECT_EQ(stored(total_finished_count), "1");
    EXPECT_TRUE(logic().completeEffect->isAlive());
    EXPECT_EQ(recorder->countOf("sounds/finished"), 1);
    EXPECT_EQ(recorder->countOf("sounds/over"), 0);
    // Zooming in after the finish gives the later reset something to undo; otherwise the scale
    // check would pass without any reset.
    zoom().SetZoomIn({}, zoom().originScale * 1.5f);
    h.runFor(1.05f);
    EXPECT_EQ(zoom().GetZoomScale(), zoom().originScale) << "the zoom resets one second in";
    // The total reaches 3.15 s with the panel hidden, then 3.3 s with it shown, which brackets the
    // 3.25 s delay.
    h.runFor(2.1f);
    EXPECT_FALSE(shown(logic().gameFinishedPanel));
    h.runFor(0.15f);
    EXPECT_TRUE(shown(logic().gameFinishedPanel));
    EXPECT_FALSE(logic().finishedTip->sceneObject().activeSelf());
    EXPECT_TRUE(container().srcLeft->sceneObject().activeSelf()) << "the pictures stay";
    EXPECT_EQ(count("ShowScreenAD"), 0) << "an odd total forces no ad";
}

// `totalBefore` is the count stored before the run; the finish adds one, so a row with 3 tests the
// 4th finish.
struct FinishCase {
    int totalBefore;
    bool rated;
    bool dialog;
    int screenAds;
    int coinsAfter; // from 0
};

TEST_F(Scene, TheFinishAsksForARatingAtItsCountsElseForcesAnAdOnEvenTotals) {
    const FinishCase cases[] = {
        {1, false, true, 0, 10},  // the 2nd finish: the first request, with its gift
        {3, false, false, 1, 10}, // the 4th: no request, an even total
        {4, false, false, 0, 10}, // the 5th: odd
        {7, false, true, 0, 10},  // the 8th: a later request, no gift
        {15, false, true, 0, 10}, // the 16th: asked again
        {31, true, false, 1, 10}, // the 32nd after the player has rated: the ad instead
    };
    // Set once, outside the loop, so the balance carries over from row to row: the first request
    // brings it to 10, and a gift in a later row would push it past that.
    CoinStore::setCoinCount(0);
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.totalBefore + 1);
        h.quit();
        MyPlayerPrefs::SetInt(total_finished_count, c.totalBefore);
        MyPlayerPrefs::SetInt(velmora::RequestRateLogic::KEY_HAS_RATED, c.rated ? 1 : 0);
        MyPlayerPrefs::SetString(current_stage_state, "0");
        openAndPlay();
        calls.clear();
        findAll();
        h.runFor(3.3f);
        ASSERT_TRUE(shown(logic().gameFinishedPanel));
        // The dialog takes the place of the ad: the 2nd finish is an even total, yet it shows no
        // ad because the request appears, while the 4th has no request and gets the ad.
        auto* dialog = h.engine().findComponent<velmora::RequestRatePanel>();
        EXPECT_EQ(dialog != nullptr, c.dialog);
        EXPECT_EQ(count("ShowScreenAD"), c.screenAds);
        EXPECT_EQ(CoinStore::getCoinCount(), c.coinsAfter);
        if (dialog) {
            dialog->Later();
            h.step();
        }
    }
}

} // namespace
