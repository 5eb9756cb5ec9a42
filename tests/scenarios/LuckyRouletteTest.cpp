/*
 * Plays the roulette dialog on the home screen from scripted draws and checks the wheel's angle,
 * the coins and the buttons as simulated time passes. A spin takes two draws, the segment and then
 * the whole turns; its reward falls four seconds after the press, and the pause that follows lasts
 * three more. Coins start at 10, so the balance shows which rewards were paid. The parameterised
 * test follows a single spin, and the others cover the video offer, early closing and the wheel's
 * picture.
 */
#include "HomeScenario.h"
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::HomeScenario;
using testing::HomeStart;

const std::string kRoulette = HomeScenario::kRoulette;
const std::string kPanel = kRoulette + "/Panel";

// The draws are used up in pairs, segment first and then turns, so {1, 10, 4, 12} scripts two
// spins. With rewardReady false no video is offered after the reward, and the dialog closes by
// itself.
HomeStart withDraws(std::vector<int> draws, bool rewardReady = false) {
    HomeStart start;
    start.draws = std::move(draws);
    start.rewardReady = rewardReady;
    return start;
}

// One spin from the free button: the drawn segment and turns decide the angle and the pay.
struct Spin {
    int index;
    int turns;
    // Clockwise is negative: 360 degrees a turn plus 45 a segment, so segment 4 after 12 turns is
    // -(12 * 360 + 4 * 45) = -4500.
    float angle;
    int coins;
};

void PrintTo(const Spin& c, std::ostream* out) {
    *out << "index " << c.index << ", " << c.turns << " turns";
}

class RouletteSpin : public ::testing::TestWithParam<Spin> {};

TEST_P(RouletteSpin, TurnsClockwiseForFourSecondsThenPaysTheSegmentUnderThePointer) {
    const Spin& c = GetParam();
    HomeScenario s(withDraws({c.index, c.turns}));
    ASSERT_NE(s.roulette(), nullptr);
    EXPECT_FALSE(s.shown(kPanel + "/AginBt")) << "offered once a spin has ended";
    s.h.runFor(2.5f); // the welcome tip is over
    s.press(kPanel + "/StartBt");
    EXPECT_FALSE(s.shown(kPanel + "/StartBt"));
    EXPECT_EQ(s.findPath(kPanel + "/StartBt")->getComponent<host::Button>(), nullptr)
        << "the free spin is used once";
    EXPECT_TRUE(s.roulette()->IsRuning());

    s.h.runFor(2.0f);
    EXPECT_LT(s.wheelAngle(), -360.0f) << "turning clockwise";
    // Halfway through, the wheel is past one turn but short of its final angle; both are negative,
    // so greater means turned less far.
    EXPECT_GT(s.wheelAngle(), c.angle);
    EXPECT_EQ(CoinStore::getCoinCount(), 10) << "paid when the wheel stops";
    s.h.runFor(2.0f);
    EXPECT_NEAR(s.wheelAngle(), c.angle, 1e-3f);
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(s.textOf(kPanel + "/SuccessTip/Count"), "+" + std::to_string(c.coins));
    EXPECT_EQ(s.soundsOf("sounds/coins"), 1);
    EXPECT_EQ(CoinStore::getCoinCount(), 10 + c.coins);
    EXPECT_EQ(s.textOf("CoinBt/CoinCount"), std::to_string(10 + c.coins));
    EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "+" + std::to_string(c.coins));
    EXPECT_EQ(s.draws->remaining(), 0u);
    EXPECT_EQ(s.h.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Draws, RouletteSpin,
                         ::testing::Values(Spin{4, 12, -4500, 5}, Spin{0, 10, -3600, 9},
                                           Spin{0, 14, -5040, 9}, Spin{2, 11, -4050, 2},
                                           Spin{7, 13, -4995, 1}));

TEST(Roulette, WithoutAVideoItClosesItselfThreeSecondsAfterTheReward) {
    HomeScenario s(withDraws({4, 12}));
    s.press(kPanel + "/StartBt");
    // The spin and the pause end at 4 + 3 = 7 seconds: 6.9 falls just before that and 7.1 just
    // after.
    s.h.runFor(4.0f + 2.9f);
    ASSERT_NE(s.roulette(), nullptr);
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    s.h.runFor(0.2f);
    EXPECT_EQ(s.roulette(), nullptr);
    EXPECT_EQ(CoinStore::getCoinCount(), 15);
    EXPECT_EQ(s.h.errorCount(), 0);
}

TEST(Roulette, AWatchedVideoGivesOneMoreSpinAndALateResultDuringItChangesNothing) {
    HomeScenario s(withDraws({1, 10, 4, 12}, true));
    s.press(kPanel + "/StartBt");
    s.h.runFor(7.1f);
    ASSERT_NE(s.roulette(), nullptr) << "a video is available: the dialog stays";
    EXPECT_TRUE(s.shown(kPanel + "/AginBt"));
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(CoinStore::getCoinCount(), 11);

    // A waiting task of another name starts nothing.
    s.dispatcher().OnWaittingTaskFinishedEvent.raise("task_name_watch_video_get_coin", true);
    EXPECT_FALSE(s.roulette()->IsRuning());

    s.press(kPanel + "/AginBt");
    EXPECT_EQ(s.calls.back(), "ShowRewardAD");
    EXPECT_EQ(s.dispatcher().WaittingTaskName(), LuckyRouletter::task_watch_video_get_coins);
    s.h.runFor(2.1f); // the imitation has played: closing it now reports success
    EXPECT_FALSE(s.roulette()->IsRuning()) << "the dialog waits for the end of the task";
    s.press("RewardAD/Poster/Close");
    EXPECT_TRUE(s.roulette()->IsRuning());

    s.h.runFor(1.0f);
    const float angle = s.wheelAngle();
    s.dispatcher().OnWaittingTaskFinished("1"); // late, under the same task name
    // The second spin took the last pair, 4 and 12, when it started.
    EXPECT_EQ(s.draws->remaining(), 0u) << "no second draw";
    s.press(kPanel + "/AginBt"); // during a spin: only the click
    EXPECT_EQ(s.calls.back(), "ShowRewardAD");
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "ShowRewardAD"), 1);
    s.h.runFor(3.1f);
    EXPECT_LT(s.wheelAngle(), angle);
    EXPECT_NEAR(s.wheelAngle(), -4500.0f, 1e-3f);
    // Both spins are paid once each: 10 + 1 for segment 1 + 5 for segment 4.
    EXPECT_EQ(CoinStore::getCoinCount(), 16);
    EXPECT_EQ(s.h.errorCount(), 0);
}

TEST(Roulette, AVideoClosedEarlyStartsNoSpinAndTheOfferGoesWhenNoMoreVideosAreReady) {
    HomeScenario s(withDraws({1, 10}, true));
    s.press(kPanel + "/StartBt");
    s.h.runFor(7.1f);
    s.press(kPanel + "/AginBt");
    // One second is short of the 2.1 that the watched-video test allows, so closing the video now
    // earns no spin.
    s.h.runFor(1.0f);
    // Changed before the video is closed, so that the dialog finds no further one when it decides
    // whether to keep its offer.
    s.platform->rewardReady = false;
    s.press("RewardAD/Poster/Close");
    EXPECT_FALSE(s.roulette()->IsRuning());
    EXPECT_FALSE(s.shown(kPanel + "/AginBt"));
    EXPECT_EQ(CoinStore::getCoinCount(), 11);
}

// Closing while the wheel turns pays the drawn reward at once and stops the spin for good.
TEST(Roulette, ClosingWhileTheWheelTurnsPaysTheDrawnCoinsOnceAndRunsNothingAfter) {
    HomeScenario s(withDraws({4, 12}));
    s.press(kPanel + "/StartBt");
    s.h.runFor(2.0f);
    s.close(kPanel + "/Close");
    EXPECT_EQ(s.roulette(), nullptr);
    EXPECT_EQ(CoinStore::getCoinCount(), 15);
    EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "+5");
    s.h.runFor(6.0f); // where the spin's reward and end would have fallen
    EXPECT_EQ(CoinStore::getCoinCount(), 15);
    // Payment on closing makes no coin sound, so a count above 0 would point to the spin's own
    // reward step still running.
    EXPECT_EQ(s.soundsOf("sounds/coins"), 0);
    EXPECT_EQ(s.h.errorCount(), 0);
}

TEST(Roulette, ClosingDuringThePauseAfterTheRewardPaysNothingMore) {
    HomeScenario s(withDraws({0, 10}, true));
    s.press(kPanel + "/StartBt");
    // Four seconds of spin and one of the pause: segment 0 has paid its 9 coins and the dialog is
    // still open.
    s.h.runFor(5.0f);
    EXPECT_EQ(CoinStore::getCoinCount(), 19);
    s.close(kPanel + "/Close");
    EXPECT_EQ(s.roulette(), nullptr);
    s.h.runFor(3.0f);
    EXPECT_EQ(CoinStore::getCoinCount(), 19);
    EXPECT_EQ(s.h.errorCount(), 0);
}

// The wheel's picture: turned to radios[i], the colour under the pointer is that of the value
// coinCount[i] (purple 9, orange 5, blue 2, green 1).
TEST(Roulette, TheWheelPictureShowsEachSegmentsValueUnderThePointerAtItsAngle) {
    HomeScenario s;
    LuckyRouletter& roulette = *s.roulette();
    host::SceneObject& wheel = roulette.luckyRouletter->sceneObject();
    host::ui::layoutOnce(s.h.engine());
    const host::Rect rect = roulette.luckyRouletter->screenRect(); // unturned: the wheel itself
    for (int i = 0; i < LuckyRouletter::kSegmentCount; ++i) {
        wheel.setLocalRotation(roulette.radios[static_cast<std::size_t>(i)]);
        const host::Texture frame = s.display->readPixels();
        // Under the pointer, beside the value's digit, inside the rim.
        const host::Vec2 at = rect.center() + host::Vec2{rect.width * 0.1f, rect.height * 0.4f};
        // On a square wheel the sample lies about 14 degrees off the vertical (0.1 across for 0.4
        // up), within the 22.5 degrees of half a segment.
        const host::Color c = frame.getPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        int value = 0;
        if (c.g > c.r && c.g > c.b) {
            value = 1;
        } else if (c.b > c.r && c.b > c.g) {
            // Purple and blue are both strongest in blue; more red than green tells purple (9)
            // from blue (2).
            value = c.r > c.g ? 9 : 2;
        } else if (c.r > c.g && c.r > c.b) {
            value = 5;
        }
        // A colour with no single strongest channel leaves the value at 0, which is none of the
        // four rewards, so the check fails.
        EXPECT_EQ(value, roulette.coinCount[static_cast<std::size_t>(i)])
            << "segment " << i << " colour " << c.r << " " << c.g << " " << c.b;
    }
}

} // namespace
} // namespace velmora
