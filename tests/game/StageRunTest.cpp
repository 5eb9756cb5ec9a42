// The rules of a stage without a scene: the clock's bounds, finds, repeats and misses, the two
// endings, continues, the items, restoring finds, and what a save stores.
#include "game/puzzle/StageRun.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace {

using velmora::MyStageState;
using velmora::SavedProgress;
using velmora::StageRun;
using velmora::TapOutcome;

// Each comparison with NaN is false, so a bound written as plain less-than and greater-than tests
// can let it through; the cases below pin what must happen instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Puts a run straight into Playing. The state and clock are written after open(), so nothing
// open() sets can replace them, and the clock takes the value unbounded, which the NaN test below
// relies on.
StageRun underWay(int regions, float clock) {
    StageRun run;
    run.open(regions);
    run.state = MyStageState::Playing;
    run.clock = clock;
    return run;
}

// setClock and addTime are both held to the range: 75 becomes 60 at once, while 50 + 25 gives 75
// and is cut to 60. NaN ends at 60, the full clock, but minus infinity at 0.
TEST(StageRun, TheClockIsHeldBetweenZeroAndSixty) {
    struct Case {
        float from;
        float added;
        float clock;
    };
    const Case cases[] = {
        {30, 0, 30},   {55, 10, 60}, {8, -10, 0},       {60, 0.5f, 60}, {0, -0.5f, 0},
        {75, 0, 60},   {-3, 0, 0},   {59.5f, 0, 59.5f}, {kNaN, 0, 60},  {kInf, 0, 60},
        {-kInf, 0, 0}, {50, 25, 60}, {10, 25, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.added);
        StageRun run;
        run.setClock(c.from);
        run.addTime(c.added);
        // Exact comparison works because the expected values, such as 59.5, have exact binary
        // forms. A clock left at NaN would fail here, since NaN equals nothing.
        EXPECT_EQ(run.clock, c.clock);
    }
}

// The rows share one run, so the finds build up from row to row, in the order found rather than by
// number. The clock is set afresh for each row: 55 + 10 is held at 60, and 5 - 10 at 0.
TEST(StageRun, ATapFindsRepeatsOrMissesAndMovesTheClockTenSeconds) {
    struct Step {
        int region;
        float clockBefore;
        TapOutcome outcome;
        float clockAfter;
        std::vector<int> found;
    };
    const Step steps[] = {
        {1, 30, TapOutcome::Found, 40, {1}},
        {1, 40, TapOutcome::Repeat, 30, {1}},
        {-1, 30, TapOutcome::Miss, 20, {1}},
        {3, 20, TapOutcome::Miss, 10, {1}}, // no such region
        {0, 55, TapOutcome::Found, 60, {1, 0}},
        {2, 5, TapOutcome::Found, 15, {1, 0, 2}},
        {0, 5, TapOutcome::Repeat, 0, {1, 0, 2}},
    };
    StageRun run = underWay(3, 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "region " << s.region << " at " << s.clockBefore);
        run.clock = s.clockBefore;
        EXPECT_EQ(run.tap(s.region), s.outcome);
        EXPECT_EQ(run.clock, s.clockAfter);
        EXPECT_EQ(run.foundRegions(), s.found);
        EXPECT_EQ(run.foundCount(), static_cast<std::int32_t>(s.found.size()));
        // This holds even after the last row, with all three regions found and the clock at 0. The
        // endings come only from finishIfAllFound(), checkOutOfTime() or tick(), so a caller must
        // ask for them after a tap.
        EXPECT_EQ(run.state, MyStageState::Playing) << "a tap alone ends nothing";
    }
}

TEST(StageRun, OnlyTheLastFindFinishesTheStage) {
    StageRun run = underWay(3, 1);
    for (int region : {2, 0}) {
        run.tap(region);
        EXPECT_FALSE(run.allFound());
        EXPECT_FALSE(run.finishIfAllFound());
        EXPECT_EQ(run.state, MyStageState::Playing);
    }
    // The two finds above added time, so the clock is lowered again to make this a find with half
    // a second left.
    run.clock = 0.5f;
    run.tap(1); // the last one on the last second
    EXPECT_TRUE(run.allFound());
    EXPECT_TRUE(run.finishIfAllFound());
    EXPECT_EQ(run.state, MyStageState::Finished);
    // Finished must win over an empty clock: neither the check nor a further tick may turn a
    // completed stage into a failed one.
    run.clock = 0;
    EXPECT_FALSE(run.checkOutOfTime()) << "nothing is left to find";
    EXPECT_FALSE(run.tick(1));
    EXPECT_EQ(run.state, MyStageState::Finished);
}

// Running out is reported by the one frame that reaches zero: 0.75 - 0.25 - 0.5 is exactly 0 and
// returns true, later frames return false. A continue arms it again, so 24 - 30 reports once more
// and leaves the clock at 0, not -6.
TEST(StageRun, TheClockRunsOutAtZeroExactlyOnceUntilAContinue) {
    struct Step {
        const char* what;
        float seconds; // a frame's length; negative: a continue with that many seconds
        bool outOfTime;
        float clock;
        MyStageState state;
    };
    const Step steps[] = {
        {"a frame", 0.25f, false, 0.5f, MyStageState::Playing},
        {"a frame to zero exactly", 0.5f, true, 0, MyStageState::Failed},
        {"a frame at zero", 0.25f, false, 0, MyStageState::Failed},
        {"another frame at zero", 1.0f, false, 0, MyStageState::Failed},
        {"a continue", -25, false, 25, MyStageState::Playing},
        {"a frame", 1.0f, false, 24, MyStageState::Playing},
        {"a frame past zero", 30, true, 0, MyStageState::Failed},
        {"a continue", -25, false, 25, MyStageState::Playing},
    };
    StageRun run = underWay(2, 0.75f);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The sign selects the action, so -25 becomes continueWith(25). The outOfTime value of
        // such a row is not read; the check after a continue must be false in any case.
        if (s.seconds < 0) {
            run.continueWith(-s.seconds);
            EXPECT_FALSE(run.checkOutOfTime());
        } else {
            EXPECT_EQ(run.tick(s.seconds), s.outOfTime);
        }
        EXPECT_EQ(run.clock, s.clock);
        EXPECT_EQ(run.state, s.state);
    }
}

// The miss takes 8 - 10 down to 0 but leaves the state alone. checkOutOfTime() then fails the
// stage without waiting for a frame, and its second call returns false because the stage has
// already failed.
TEST(StageRun, AMissOnTheLastSecondsRunsTheClockOutAtOnce) {
    StageRun run = underWay(2, 8);
    EXPECT_EQ(run.tap(-1), TapOutcome::Miss);
    EXPECT_EQ(run.clock, 0);
    EXPECT_TRUE(run.checkOutOfTime());
    EXPECT_EQ(run.state, MyStageState::Failed);
    EXPECT_FALSE(run.checkOutOfTime()) << "once";
}

// Writing the field goes around the bound in setClock. A plain "clock <= 0" is false for NaN, so a
// tick built on that alone would leave the stage running for good.
TEST(StageRun, AClockSetToNaNDirectlyStillEndsTheStage) {
    StageRun run = underWay(2, kNaN);
    EXPECT_TRUE(run.tick(0.02f));
    EXPECT_EQ(run.state, MyStageState::Failed);
}

TEST(StageRun, AContinueAddsTimeWithinTheBoundAndLeavesTheStageUnderWay) {
    struct Case {
        MyStageState from;
        float clock;
        float after;
    };
    const Case cases[] = {
        {MyStageState::Failed, 0, 25},
        {MyStageState::Playing, 20, 45},
        {MyStageState::Playing, 50, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " at " << c.clock);
        StageRun run = underWay(3, c.clock);
        run.tap(1);
        // The find on the line above moved the clock by ten seconds, so it is put back before the
        // continue: 20 + 25 must give 45, not 55.
        run.clock = c.clock;
        run.state = c.from;
        run.continueWith(StageRun::kSecondsPerItem);
        EXPECT_EQ(run.clock, c.after);
        EXPECT_EQ(run.state, MyStageState::Playing);
        EXPECT_EQ(run.foundRegions(), std::vector<int>{1}) << "the finds stay";
    }
}

// Regions 0 and 2 are already found, so the reveals go through 1, 3 and 4 in rising order, each
// adding ten seconds like a tap. With nothing left the result is empty and the clock stays at 40.
TEST(StageRun, TheRevealItemFindsTheFirstRegionLeftAsATapWould) {
    struct Step {
        float clockBefore;
        std::optional<int> revealed;
        float clockAfter;
    };
    const Step steps[] = {
        {20, 1, 30}, {55, 3, 60}, {40, 4, 50}, {40, std::nullopt, 40}, // all found: nothing
    };
    StageRun run = underWay(5, 0);
    run.tap(0);
    run.tap(2);
    for (const Step& s : steps) {
        run.clock = s.clockBefore;
        EXPECT_EQ(run.reveal(), s.revealed);
        EXPECT_EQ(run.clock, s.clockAfter);
    }
    EXPECT_EQ(run.foundRegions(), (std::vector<int>{0, 2, 1, 3, 4}));
    // A reveal, like a tap, does not end the stage by itself, even when it finds the last region.
    EXPECT_TRUE(run.finishIfAllFound());
}

TEST(StageRun, TheTimeItemAddsTwentyFiveSecondsWithinTheBound) {
    const float cases[][2] = {{50, 60}, {10, 35}, {0, 25}, {60, 60}};
    for (const auto& c : cases) {
        StageRun run = underWay(2, c[0]);
        run.addTime(StageRun::kSecondsPerItem);
        EXPECT_EQ(run.clock, c[1]) << "from " << c[0];
    }
}

// With four regions only 0 to 3 are valid, so {-1, 4, 2, 400, 0} restores {2, 0} and leaves 1 as
// the first unfound. Of {3, 3, 1, 3} only the first 3 counts.
TEST(StageRun, RestoredFindsKeepTheirStoredOrderAndSkipWhatCannotBeFound) {
    struct Case {
        const char* name;
        std::vector<int> stored;
        std::vector<int> found;
        // Lowest region number not yet found, or -1 when none is left; the test also derives
        // allFound() from its sign.
        int firstLeft;
    };
    const Case cases[] = {
        {"none", {}, {}, 0},
        {"in the order stored", {3, 0}, {3, 0}, 1},
        {"a repeat", {3, 3, 1, 3}, {3, 1}, 0},
        {"regions that do not exist", {-1, 4, 2, 400, 0}, {2, 0}, 1},
        {"every region", {2, 0, 3, 1}, {2, 0, 3, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRun run;
        run.open(4);
        run.clock = 33;
        std::size_t taken = 0;
        for (int region : c.stored) {
            taken += run.restore(region) ? 1 : 0;
        }
        EXPECT_EQ(taken, c.found.size()) << "true exactly for each region restored";
        EXPECT_EQ(run.foundRegions(), c.found);
        EXPECT_EQ(run.clock, 33) << "a restore costs and gives no time";
        // Restoring works before play starts and must not start it, nor finish the stage when
        // every region comes back.
        EXPECT_EQ(run.state, MyStageState::WaitStart);
        EXPECT_EQ(run.allFound(), c.firstLeft < 0);
        EXPECT_EQ(run.firstUnfound(), c.firstLeft);
    }
}

TEST(StageRun, OpeningAStageForgetsTheFindsOfTheOneBefore) {
    StageRun run = underWay(3, 40);
    run.tap(0);
    run.tap(1);
    run.open(5);
    EXPECT_TRUE(run.foundRegions().empty());
    EXPECT_EQ(run.foundCount(), 0);
    EXPECT_EQ(run.regionCount(), 5);
    EXPECT_EQ(run.firstUnfound(), 0);
    // A find kept from the earlier stage would make this a Repeat and cost time instead of adding
    // it.
    EXPECT_EQ(run.tap(1), TapOutcome::Found) << "found on the stage before, not on this one";
}

// A failed stage stores its finds but no clock, and one waiting to start stores neither. A value
// not kept is nullopt, which differs from a stored zero or an empty list.
TEST(StageRun, ASaveStoresTheClockAndTheFindsOnlyInTheStatesThatKeepThem) {
    struct Case {
        MyStageState state;
        bool clock;
        bool finds;
    };
    const Case cases[] = {
        {MyStageState::WaitStart, false, false},
        {MyStageState::Playing, true, true},
        {MyStageState::Failed, false, true},
        {MyStageState::Finished, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        StageRun run = underWay(4, 0);
        run.stageIndex = 7;
        run.tap(3);
        run.tap(0);
        // Set after the taps, which move the clock, and before the state, so that both finds are
        // made while Playing.
        run.clock = 41.5f;
        run.state = c.state;
        const SavedProgress saved = run.saved();
        EXPECT_EQ(saved.state, c.state);
        EXPECT_EQ(saved.stageIndex, 7);
        EXPECT_EQ(saved.clock, c.clock ? std::optional<float>(41.5f) : std::nullopt);
        EXPECT_EQ(saved.foundRegions,
                  c.finds ? std::optional<std::vector<int>>({3, 0}) : std::nullopt);
    }
}

} // namespace
