/*
 * Runs coroutines on a component inside a Harness-driven engine and checks on which frame each
 * kind of wait resumes. The routines leave a mark whenever they get past a wait, and the tests
 * step a known number of frames and compare the marks. Starting a routine runs it up to its first
 * wait; after that, only stepping the harness moves it on. Further tests cover stopping, errors
 * and the count of routines still running.
 */
#include "host/core/Engine.h"
#include "host/testing/Harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using host::Routine;
using host::testing::Harness;

namespace {

class Runner : public host::Component {
public:
    std::vector<long long> marks; // frame numbers at which the routine passed its waits
    // Filled together with marks, so the same index in both describes the same moment.
    std::vector<double> times;

    // Marks only after a wait, so times_ waits leave times_ marks.
    Routine waitSeconds(float s, int times_) {
        for (int i = 0; i < times_; ++i) {
            co_await host::WaitForSeconds{s};
            mark();
        }
    }
    // Marks once before the first wait too, so n waits leave n + 1 marks.
    Routine frames(int n) {
        mark();
        for (int i = 0; i < n; ++i) {
            co_await host::WaitForFrame{};
            mark();
        }
    }
    // The coroutine keeps a copy of the pointer only; the vector has to outlive the routine.
    Routine endOfFrame(std::vector<std::string>* order) {
        order->push_back("routine-before");
        co_await host::WaitForEndOfFrame{};
        order->push_back("routine-end-of-frame");
    }
    // The wait comes first so that the exception arises during a frame step and not inside
    // startRoutine.
    Routine throwsAfterAFrame() {
        co_await host::WaitForFrame{};
        throw std::runtime_error("step failed");
    }
    Routine forever() {
        for (;;) {
            co_await host::WaitForFrame{};
            mark();
        }
    }
    void mark() {
        marks.push_back(engine().time().frameCount);
        times.push_back(engine().time().time);
    }
};

struct FrameRate {
    float dt;
    // The first frame whose time reaches 1 second: with dt 0.3 the frames end at 0.3, 0.6, 0.9 and
    // 1.2, hence 4.
    long long frameOfFirstSecond;
};

class RoutineSeconds : public ::testing::TestWithParam<FrameRate> {};

TEST_P(RoutineSeconds, WaitEndsOnTheFirstFrameAtOrPastTheTime) {
    Harness h(GetParam().dt);
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    r.startRoutine(r.waitSeconds(1.0f, 2));
    h.runFor(2.5f);
    ASSERT_EQ(r.marks.size(), 2u);
    EXPECT_EQ(r.marks[0], GetParam().frameOfFirstSecond);
    // Summed float steps can end a hair below 1.0, hence the small allowance.
    EXPECT_GE(r.times[0] + 1e-6, 1.0);
    EXPECT_LT(r.times[0], 1.0 + GetParam().dt);
    // The second wait counts from where the first ended, not from the start: at dt 0.3 it runs
    // from 1.2 to at least 2.2 and so ends at 2.4.
    EXPECT_GE(r.times[1] + 1e-6, r.times[0] + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, RoutineSeconds,
                         ::testing::Values(FrameRate{1.0f / 30, 30}, FrameRate{1.0f / 60, 60},
                                           FrameRate{1.0f / 144, 144}, FrameRate{0.3f, 4},
                                           FrameRate{0.1f, 10}));

TEST(Routine, RunsAtOnceThenOncePerFrame) {
    Harness h;
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    r.startRoutine(r.frames(3));
    // Nothing has been stepped yet, so this mark comes from startRoutine itself.
    EXPECT_EQ(r.marks, (std::vector<long long>{0}));
    h.step(5);
    EXPECT_EQ(r.marks, (std::vector<long long>{0, 1, 2, 3}));
    EXPECT_EQ(h.engine().runningRoutineCount(), 0);
}

TEST(Routine, ScaledTimeSlowsSecondWaits) {
    Harness h(0.1f);
    h.engine().setTimeScale(0.5f);
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    r.startRoutine(r.waitSeconds(1.0f, 1));
    // Each frame adds 0.1 * 0.5 = 0.05 scaled seconds: 19 frames give 0.95, and the 20th reaches
    // 1.0.
    h.step(19);
    EXPECT_TRUE(r.marks.empty());
    h.step();
    EXPECT_EQ(r.marks.size(), 1u);
}

TEST(Routine, EndOfFrameWaitResumesAfterDrawing) {
    Harness h;
    std::vector<std::string> order;
    h.engine().addSystem(host::FramePhase::Draw, host::SystemOrder::kDefault, h.life(), "draw",
                         [&] { order.push_back("draw"); });
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    r.startRoutine(r.endOfFrame(&order));
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"routine-before", "draw", "routine-end-of-frame"}));
}

TEST(Routine, StoppedByHandleByDeactivationAndWithItsObject) {
    Harness h;
    auto& a = h.engine().createObject("a").addComponent<Runner>();
    auto& b = h.engine().createObject("b").addComponent<Runner>();
    auto& c = h.engine().createObject("c").addComponent<Runner>();
    auto ha = a.startRoutine(a.forever());
    b.startRoutine(b.forever());
    c.startRoutine(c.forever());
    h.step();
    a.stopRoutine(ha);
    b.sceneObject().setActive(false);
    h.engine().destroy(&c.sceneObject());
    h.step(3);
    EXPECT_EQ(a.marks.size(), 1u);
    EXPECT_EQ(b.marks.size(), 1u);
    // The object of c is destroyed, so its marks can't be read; the count covers its routine as
    // well.
    EXPECT_EQ(h.engine().runningRoutineCount(), 0);
    b.sceneObject().setActive(true);
    h.step();
    EXPECT_EQ(b.marks.size(), 1u) << "a stopped routine does not come back with its object";
}

TEST(Routine, ErrorEndsOnlyThatRoutine) {
    Harness h;
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    r.startRoutine(r.throwsAfterAFrame());
    r.startRoutine(r.forever());
    h.step(2);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "step failed"), 1);
    // Both routines belong to one component, and the second still marks frames 1 and 2 after the
    // first has thrown.
    EXPECT_EQ(r.marks.size(), 2u);
    EXPECT_EQ(h.engine().runningRoutineCount(), 1);
}

TEST(Routine, WaitUntilChecksOncePerFrame) {
    Harness h;
    auto& r = h.engine().createObject("r").addComponent<Runner>();
    int checks = 0;
    bool open = false;
    // A lambda coroutine reaches its captures through the closure object, so the lambda is kept in
    // a named variable that outlives the routine; a temporary would leave them dangling.
    auto waiter = [&]() -> Routine {
        co_await host::WaitUntil{[&] {
            ++checks;
            return open;
        }};
        r.mark();
    };
    r.startRoutine(waiter());
    h.step(3);
    open = true;
    h.step();
    // Three closed frames and one open one: starting the routine does not itself evaluate the
    // condition, or there would be five checks.
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(r.marks, (std::vector<long long>{4}));
}

} // namespace
