/*
 * Steps an engine frame by frame through a Harness and checks where tweens and sequences leave
 * their targets, on which frame callbacks run, and when handles turn inactive. A test builds a
 * tween, hands it to Tweens::start or strings it into a sequence, and nothing moves until h.step()
 * advances time. Expected values are worked out by hand from the frame time: a Harness built
 * without one is taken to run at 60 frames a second, so 30 steps are half a second. Callbacks
 * write to locals captured by reference, so these have to outlive the steps that run them. Small
 * helper components supply a colour to fade and a way to act in the middle of a frame.
 */
#include "host/base/Graphic.h"
#include "host/core/Engine.h"
#include "host/testing/Harness.h"
#include "host/tween/Tweens.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

using host::Ease;
using host::RotateMode;
using host::SceneObject;
using host::Tween;
using host::TweenHandle;
using host::Tweens;
using host::Vec3;
using host::testing::Harness;

namespace {

// The smallest component that Tween::fade accepts: it has a colour through HasColor and keeps it
// in a public field, so a test can compare all four channels with what it started from.
class FakeSprite : public host::Component, public host::HasColor {
public:
    host::Color value{0.2f, 0.4f, 0.6f, 1.0f};
    host::Color color() const override { return value; }
    void setColor(host::Color c) override { value = c; }
};

// Runs a function in its update, once, on the given frame.
class OnFrame : public host::Component {
public:
    // Compared with the engine's frameCount, which is 1 during the first step of a new Harness.
    long long frame = 1;
    std::function<void()> fn;

protected:
    // The check of fn lets a test add this component without a function, since calling an empty
    // std::function throws.
    void update() override {
        if (engine().time().frameCount == frame && fn) {
            fn();
        }
    }
};

// The curve expected of a tween that sets no ease. It is steep first and flat at the end: halfway
// in time, t = 0.5 gives 0.5 * 1.5 = 0.75 of the way.
float outQuad(float t) {
    return t * (2 - t);
}

// ---- timing ----------------------------------------------------------------------------------

struct Rate {
    // Seconds per frame; the two frame numbers below follow from it.
    float dt;
    long long frameOfFirst;  // first frame whose summed time reaches 0.5 s
    long long frameOfSecond; // ... 0.75 s
};

// 0.02 s as a float is a little short of it: 25 frames sum to 0.49999999 s and must still count.
void PrintTo(const Rate& r, std::ostream* out) {
    *out << r.dt << " s frames";
}

class SequenceTiming : public ::testing::TestWithParam<Rate> {};

// move 0.5 s (default ease), callback, wait 0.25 s, callback, move 0.5 s (linear).
TEST_P(SequenceTiming, CallbacksAndValuesFollowTheSummedFrameTime) {
    const Rate rate = GetParam();
    Harness h(rate.dt);
    SceneObject& o = h.engine().createObject("o");
    std::vector<long long> first, second;
    // The first move sets no ease on purpose, so the test also pins the default one; the second is
    // linear and starts from the 10 the first one reached.
    Tweens::sequence(h.engine())
        .append(Tween::moveX(o, 10, 0.5f))
        .appendCallback(h.life(), [&] { first.push_back(h.engine().time().frameCount); })
        .appendInterval(0.25f)
        .appendCallback(h.life(), [&] { second.push_back(h.engine().time().frameCount); })
        .append(Tween::moveX(o, 20, 0.5f).setEase(Ease::Linear));

    // The position the sequence should have at time t: eased from 0 to 10 until 0.5 s, held at 10
    // during the interval, then linear to 20 at 1.25 s. With frames of 0.37 s the third frame is
    // at 1.11 s, so x is 10 + 10 * 0.36 / 0.5 = 17.2.
    auto expectedX = [](double t) {
        if (t < 0.5) {
            return 10 * outQuad(static_cast<float>(t / 0.5));
        }
        if (t < 0.75) {
            return 10.0f;
        }
        return t < 1.25 ? 10 + 10 * static_cast<float>((t - 0.75) / 0.5) : 20.0f;
    };
    // Runs past the end at 1.25 s, so that the final value is also seen to hold.
    while (h.engine().time().time < 1.5) {
        h.step();
        const double t = h.engine().time().time;
        ASSERT_NEAR(o.localPosition().x, expectedX(t), 1e-4) << "at " << t;
    }
    // Comparing whole lists checks two things at once: the callback ran on the right frame, and it
    // ran no second time.
    EXPECT_EQ(first, (std::vector<long long>{rate.frameOfFirst}));
    EXPECT_EQ(second, (std::vector<long long>{rate.frameOfSecond}));
}

INSTANTIATE_TEST_SUITE_P(Rates, SequenceTiming,
                         ::testing::Values(Rate{1.0f / 30, 15, 23}, Rate{1.0f / 60, 30, 45},
                                           Rate{1.0f / 144, 72, 108}, Rate{0.02f, 25, 38},
                                           Rate{0.37f, 2, 3}));

TEST(Tween, StartValueIsReadWhenTheTweenStartsNotWhenBuilt) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    Tweens::start(h.engine(), Tween::scale(o, Vec3{5, 5, 1}, 1.0f).setEase(Ease::Linear));
    // Set after the tween was handed over but before the first step, so the tween has to start
    // from here. Half a second later x is between 3 and 5, at 4, and y between 1 and 5, at 3.
    o.setLocalScale({3, 1, 1});
    h.step(30);
    EXPECT_NEAR(o.localScale().x, 4.0f, 1e-4f);
    EXPECT_NEAR(o.localScale().y, 3.0f, 1e-4f);
    EXPECT_NEAR(o.localScale().z, 1.0f, 1e-4f);
}

TEST(Tween, OneAxisMovesJoinedOnOneObjectLeaveEachOthersAxis) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    // No tween touches z, so the 7 must survive; a move that wrote back a whole stored position
    // would undo the other axis.
    o.setLocalPosition({0, 0, 7});
    Tweens::sequence(h.engine())
        .append(Tween::moveX(o, 10, 1.0f).setEase(Ease::Linear))
        .join(Tween::moveY(o, -4, 0.5f).setEase(Ease::Linear))
        .appendCallback(h.life(), [] {});
    // 15 frames are 0.25 s: a quarter of the x move (2.5) but half of the shorter y move (-2). The
    // next 45 frames reach 1 s, with y resting at -4 since 0.5 s.
    h.step(15);
    EXPECT_NEAR(o.localPosition().x, 2.5f, 1e-4f);
    EXPECT_NEAR(o.localPosition().y, -2.0f, 1e-4f);
    h.step(45);
    EXPECT_EQ(o.localPosition(), (Vec3{10, -4, 7}));
}

TEST(Tween, SequenceMadeDuringAFrameMakesItsFirstMoveNextFrame) {
    Harness h(0.1f);
    SceneObject& o = h.engine().createObject("o");
    auto& maker = o.addComponent<OnFrame>();
    maker.frame = 1;
    // Runs inside frame 1, so that frame's 0.1 s must not count for the new tween. After frame 2
    // it is 0.1 s in, at x = 1.
    maker.fn = [&] { Tweens::start(h.engine(), Tween::moveX(o, 10, 1.0f).setEase(Ease::Linear)); };
    h.step();
    EXPECT_EQ(o.localPosition().x, 0.0f);
    h.step();
    EXPECT_NEAR(o.localPosition().x, 1.0f, 1e-5f);
}

TEST(Tween, UsesScaledFrameTime) {
    Harness h(0.1f);
    SceneObject& o = h.engine().createObject("o");
    h.engine().setTimeScale(0.5f);
    Tweens::start(h.engine(), Tween::moveX(o, 10, 1.0f).setEase(Ease::Linear));
    // Ten frames of 0.1 s at half speed are 0.5 s of scaled time, half of the move.
    h.step(10);
    EXPECT_NEAR(o.localPosition().x, 5.0f, 1e-4f);
}

// ---- control ---------------------------------------------------------------------------------

struct Stop {
    const char* name;
    std::function<void(TweenHandle&)> act;
    float x;       // where the tween is left
    int completed; // completion callbacks run
};

TEST(Tween, KillAndCompleteAtHalfway) {
    // A plain kill leaves the target where it is and reports nothing. The other two put it at its
    // end value and run the completion callback once.
    const Stop stops[] = {
        {"kill", [](TweenHandle& s) { s.kill(); }, 5.0f, 0},
        {"kill(complete)", [](TweenHandle& s) { s.kill(true); }, 10.0f, 1},
        {"complete", [](TweenHandle& s) { s.complete(); }, 10.0f, 1},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        Harness h;
        SceneObject& o = h.engine().createObject("o");
        int inner = 0, completed = 0;
        TweenHandle s = Tweens::sequence(h.engine())
                            .append(Tween::moveX(o, 10, 1.0f).setEase(Ease::Linear))
                            .appendCallback(h.life(), [&] { ++inner; })
                            .onComplete(h.life(), [&] { ++completed; });
        h.step(30);
        stop.act(s);
        EXPECT_FALSE(s.isActive());
        EXPECT_NEAR(o.localPosition().x, stop.x, 1e-4f);
        EXPECT_EQ(completed, stop.completed);
        // Two more seconds, longer than the whole move, show that a stopped sequence neither moves
        // on nor completes a second time.
        h.step(120);
        EXPECT_NEAR(o.localPosition().x, stop.x, 1e-4f);
        EXPECT_EQ(inner, 0); // appended callbacks are skipped by both
        EXPECT_EQ(completed, stop.completed);
        EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
    }
}

TEST(Tween, PauseHoldsTheSequenceAndPlayResumesIt) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    int done = 0;
    TweenHandle s = Tweens::start(h.engine(), Tween::moveX(o, 10, 1.0f).setEase(Ease::Linear));
    // Attached through the handle after the start; it still has to run when the move ends.
    s.onComplete(h.life(), [&] { ++done; });
    h.step(15);
    s.pause();
    EXPECT_TRUE(s.isActive());
    EXPECT_FALSE(s.isPlaying());
    // Two seconds of pause, twice the length of the tween, must add nothing to its time: x stays
    // at the 2.5 reached after 15 frames. The 15 and 30 frames after play() then make up the full
    // 60.
    h.step(120);
    EXPECT_NEAR(o.localPosition().x, 2.5f, 1e-4f);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    h.step(15);
    EXPECT_NEAR(o.localPosition().x, 5.0f, 1e-4f);
    h.step(30);
    EXPECT_EQ(o.localPosition().x, 10.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(s.isPlaying());
}

TEST(Tween, HandlesReadInactiveWhenEmptyOrKilledByKillAll) {
    Harness h;
    TweenHandle none;
    EXPECT_FALSE(none.isActive());
    none.kill(true); // harmless

    SceneObject& o = h.engine().createObject("o");
    int calls = 0;
    TweenHandle a =
        Tweens::sequence(h.engine()).appendInterval(1).appendCallback(h.life(), [&] { ++calls; });
    TweenHandle b =
        Tweens::start(h.engine(), Tween::moveX(o, 10, 1.0f)).onComplete(h.life(), [&] { ++calls; });
    h.step(10);
    EXPECT_EQ(Tweens::activeCount(h.engine()), 2);
    // Both sequences are 10 frames into a full second here. Neither the appended callback nor the
    // completion callback may run, now or in the later steps.
    Tweens::killAll(h.engine());
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    h.step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
}

// ---- loops -----------------------------------------------------------------------------------

// Three loops of: move x 0 → 10 in 0.2 s (linear), callback, wait 0.1 s; frames of 0.37 s.
TEST(Tween, CountedLoopsRestartFromTheBeginningAndSpillOver) {
    Harness h(0.37f);
    SceneObject& o = h.engine().createObject("o");
    int calls = 0, done = 0;
    TweenHandle s = Tweens::sequence(h.engine())
                        .append(Tween::moveX(o, 10, 0.2f).setEase(Ease::Linear))
                        .appendCallback(h.life(), [&] { ++calls; })
                        .appendInterval(0.1f)
                        .setLoops(3)
                        .onComplete(h.life(), [&] { ++done; });
    struct Frame {
        int calls;
        float x;
        bool active;
    };
    // 0.37: loop 2 at 0.07; 0.74: loop 3 at 0.14; 1.11: past the end (0.9).
    const Frame frames[] = {{1, 3.5f, true}, {2, 7.0f, true}, {3, 10.0f, false}, {3, 10.0f, false}};
    // One loop lasts 0.3 s and its callback comes 0.2 s in, so the callbacks are due at 0.2, 0.5
    // and 0.8 s, one in each of the first three frames. After frame 1, 0.07 s into loop 2, x is 10
    // * 0.07 / 0.2 = 3.5. The last row checks that nothing runs after the end.
    for (const Frame& f : frames) {
        h.step();
        SCOPED_TRACE(h.engine().time().frameCount);
        EXPECT_EQ(calls, f.calls);
        EXPECT_NEAR(o.localPosition().x, f.x, 1e-4f);
        EXPECT_EQ(s.isActive(), f.active);
    }
    EXPECT_EQ(done, 1);
}

TEST(Tween, EndlessLoopsKeepTimeAcrossLoops) {
    Harness h(0.37f);
    SceneObject& o = h.engine().createObject("o");
    int calls = 0, done = 0;
    TweenHandle s = Tweens::sequence(h.engine())
                        .appendCallback(h.life(), [&] { ++calls; })
                        .append(Tween::moveX(o, 10, 0.2f).setEase(Ease::Linear))
                        .appendInterval(0.1f)
                        .setLoops(-1)
                        .onComplete(h.life(), [&] { ++done; });
    h.step(10);
    // 3.7 s: loops start at 0, 0.3, …, 3.6, and the thirteenth is 0.1 s in.
    EXPECT_EQ(calls, 13);
    // The thirteenth loop has begun but not ended. Its callback comes first in the loop, so it has
    // already run and the count is one ahead of the completed loops.
    EXPECT_EQ(s.completedLoops(), 12);
    EXPECT_NEAR(o.localPosition().x, 5.0f, 1e-3f);
    EXPECT_TRUE(s.isPlaying());
    s.kill(true); // an endless sequence completes at the end of its current loop
    EXPECT_EQ(o.localPosition().x, 10.0f);
    EXPECT_EQ(calls, 13);
    EXPECT_EQ(done, 1);
}

// ---- links and destroyed targets -------------------------------------------------------------

// Linked to `dialog`: callback, scale the dialog for 0.5 s, callback.
class LinkedSequence : public ::testing::Test {
protected:
    // Has to stay above dialog, which is created from this engine: members are initialised in the
    // order they are declared.
    Harness h{0.1f};
    SceneObject& dialog = h.engine().createObject("dialog");
    int first = 0, second = 0, done = 0;
    TweenHandle s;

    // Starts the linked sequence; inFirst, if given, runs inside the first callback. The lambda
    // captures it by value because the parameter is gone by the time a step runs the callback.
    void build(std::function<void()> inFirst = {}) {
        s = Tweens::sequence(h.engine())
                .appendCallback(h.life(),
                                [this, inFirst] {
                                    ++first;
                                    if (inFirst) {
                                        inFirst();
                                    }
                                })
                .append(Tween::scale(dialog, 2.0f, 0.5f))
                .appendCallback(h.life(), [this] { ++second; })
                .setLink(dialog)
                .onComplete(h.life(), [this] { ++done; });
    }
    // Call this once the first callback has run and the dialog has been destroyed, since it
    // expects first to be exactly 1. The 20 further frames go well past the 0.5 s at which the
    // second callback would be due.
    void expectNothingMoreRuns() {
        EXPECT_FALSE(s.isActive());
        h.step(20);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
    }
};

TEST_F(LinkedSequence, DestroyedBetweenFrames) {
    build();
    // 0.2 s: the first callback has run and the scaling is under way.
    h.step(2);
    h.engine().destroy(&dialog);
    expectNothingMoreRuns();
}

TEST_F(LinkedSequence, DestroyedEarlierInTheFrame) {
    build();
    auto& killer = h.engine().createObject("killer").addComponent<OnFrame>();
    // Five frames of 0.1 s make 0.5 s, so the link has to be checked before that frame's callbacks
    // run, not only at the start of the next frame.
    killer.frame = 5; // the frame that reaches the second callback
    killer.fn = [this] { h.engine().destroy(&dialog); };
    h.step(4);
    h.step(); // the dialog is only being destroyed when the tweens run
    expectNothingMoreRuns();
}

TEST_F(LinkedSequence, DestroyedByItsOwnCallback) {
    // The single frame covers the whole 0.5 s, so the link has to be looked at again after the
    // callback; otherwise the second callback and the completion would follow in the same step.
    h.setFrameTime(1.0f); // one frame would reach the end
    build([this] { h.engine().destroy(&dialog); });
    h.step();
    expectNothingMoreRuns();
}

TEST_F(LinkedSequence, DestroyedByACallbackWithATweenJoinedToIt) {
    SceneObject& other = h.engine().createObject("other");
    // Replaces build(): the joined move starts at the same moment as the callback and its target
    // is neither linked nor destroyed. Only the link of the sequence can keep it from moving, and
    // x staying at 0 shows that it never began.
    s = Tweens::sequence(h.engine())
            .appendCallback(h.life(), [this] { h.engine().destroy(&dialog); })
            .join(Tween::moveX(other, 10.0f, 0.5f))
            .setLink(dialog)
            .onComplete(h.life(), [this] { ++done; });
    h.step(10);
    EXPECT_FALSE(s.isActive());
    EXPECT_EQ(other.localPosition().x, 0.0f);
    EXPECT_EQ(done, 0);
}

// A NaN duration (a length computed from nothing) counts as zero: an endless loop of it ends
// its frame, and the tween lands on its end value.
TEST(Tween, NanDurationCountsAsZero) {
    Harness h(0.1f);
    SceneObject& o = h.engine().createObject("o");
    int calls = 0;
    TweenHandle s = Tweens::sequence(h.engine())
                        .append(Tween::moveX(o, 3.0f, std::numeric_limits<float>::quiet_NaN()))
                        .appendCallback(h.life(), [&] { ++calls; })
                        .setLoops(-1);
    EXPECT_EQ(s.duration(), 0.0f);
    h.step(2);
    EXPECT_EQ(o.localPosition().x, 3.0f);
    EXPECT_EQ(calls, 2); // a loop of instants runs once a frame
    EXPECT_TRUE(s.isPlaying());
}

TEST(Tween, SequenceGoesOnWhenAnUnlinkedTargetIsDestroyed) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    auto& sprite = h.engine().createObject("s").addComponent<FakeSprite>();
    int after = 0;
    TweenHandle s = Tweens::sequence(h.engine())
                        .append(Tween::scale(o, 2.0f, 0.5f))
                        .join(Tween::fade(sprite, 0.0f, 0.5f))
                        .appendCallback(h.life(), [&] { ++after; });
    // Both targets go about 0.17 s into tweens of 0.5 s. Without setLink the sequence keeps its
    // timing, so the callback still runs at 0.5 s, within the 30 frames that follow.
    h.step(10);
    h.engine().destroy(&o);
    h.engine().destroy(&sprite.sceneObject());
    h.step(30);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(s.isActive());
}

// ---- rotation and fade -----------------------------------------------------------------------

struct Turn {
    // half is the rotation expected after 2 s of a linear 4 s turn, end the one after all 4 s.
    RotateMode mode;
    float from, to;
    float half, end;
};

TEST(Tween, RotationModes) {
    // Additive adds to the start: 30 + 810 ends at 840, with 30 + 405 = 435 halfway. Beyond360
    // takes the target as it is: from 30 to 810, halfway 420. Normal turns by the shortest angle
    // yet ends on the value asked for: from 350 to 10 it turns by 20, through 360, then reads 10.
    const Turn turns[] = {
        {RotateMode::Additive, 0, 720 + 90, 405, 810},
        {RotateMode::Additive, 30, 720 + 90, 435, 840},
        {RotateMode::Additive, 0, -(360 * 10) + 45, -1777.5f, -3555},
        {RotateMode::Beyond360, 30, 810, 420, 810},
        {RotateMode::Normal, 0, 360 * 5 + 45, 22.5f, 1845}, // the short way: 45 degrees
        {RotateMode::Normal, 350, 10, 360, 10},             // across 360 rather than back
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(static_cast<int>(t.mode));
        SCOPED_TRACE(t.to);
        Harness h;
        SceneObject& o = h.engine().createObject("o");
        o.setLocalRotation(t.from);
        Tweens::start(h.engine(), Tween::rotate(o, t.to, 4.0f, t.mode).setEase(Ease::Linear));
        h.step(120);
        EXPECT_NEAR(o.localRotation(), t.half, 1e-2f);
        h.step(120);
        // Compared exactly: the last frame must land on the end value itself, not on a sum of
        // steps close to it.
        EXPECT_EQ(o.localRotation(), t.end);
    }
}

TEST(Tween, AdditiveRotationTurnsEveryFullTurn) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    Tweens::start(
        h.engine(),
        Tween::rotate(o, 360 * 5 + 45, 4.0f, RotateMode::Additive).setEase(Ease::InOutSine));
    float previous = 0, largestStep = 0;
    for (int i = 0; i < 240; ++i) {
        h.step();
        ASSERT_GE(o.localRotation(), previous);
        largestStep = std::max(largestStep, o.localRotation() - previous);
        previous = o.localRotation();
    }
    EXPECT_EQ(previous, 1845.0f);
    // A sine ease is fastest in the middle, at pi / 2 times the average speed. The average is 1845
    // / 240, about 7.7 degrees a frame, so the largest step is about 12, far below this limit.
    EXPECT_LT(largestStep, 360.0f / 4); // really swept through, never jumped a turn
}

TEST(Tween, FadeChangesOnlyTheAlphaOfWhatHasAColour) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    auto& sprite = o.addComponent<FakeSprite>();
    Tweens::start(h.engine(), Tween::fade(o, 0.0f, 1.0f).setEase(Ease::Linear));
    h.step(30);
    EXPECT_NEAR(sprite.value.a, 0.5f, 1e-4f);
    h.step(30);
    // Red, green and blue are still the values FakeSprite starts with; only the alpha has gone to
    // 0.
    EXPECT_EQ(sprite.value, (host::Color{0.2f, 0.4f, 0.6f, 0.0f}));

    // A component without a colour, on an object that has no other. The error comes while the
    // tween is being built, before anything is started.
    auto& plain = h.engine().createObject("plain").addComponent<OnFrame>();
    EXPECT_THROW(Tween::fade(plain, 0.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(Tween::fade(plain.sceneObject(), 0.0f, 1.0f), std::invalid_argument);
}

// ---- callbacks -------------------------------------------------------------------------------

TEST(Tween, ThrowingCallbackIsLoggedAndTheNextOneRuns) {
    Harness h;
    int after = 0, done = 0;
    TweenHandle s = Tweens::sequence(h.engine())
                        .appendCallback(h.life(), [] { throw std::runtime_error("broken step"); })
                        .appendCallback(h.life(), [&] { ++after; })
                        .onComplete(h.life(), [&] { ++done; });
    // Nothing here takes time, so one step runs the whole sequence, including the completion after
    // the throw.
    h.step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(h.errorCount(), 1);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "broken step"), 1);
}

TEST(Tween, KillingFromItsOwnCallback) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Harness h;
        SceneObject& o = h.engine().createObject("o");
        int after = 0, done = 0;
        // Declared before it is assigned so that the callback can capture it by reference. The
        // callback runs only in a step, when the handle has been set.
        TweenHandle s;
        s = Tweens::sequence(h.engine())
                .appendCallback(h.life(), [&] { s.kill(complete); })
                .appendCallback(h.life(), [&] { ++after; })
                .append(Tween::moveX(o, 10, 1.0f))
                .onComplete(h.life(), [&] { ++done; });
        h.step(100);
        EXPECT_FALSE(s.isActive());
        // The second callback is skipped either way. With complete, the move still goes to its end
        // value of 10 although its turn had not come.
        EXPECT_EQ(after, 0);
        EXPECT_EQ(done, complete ? 1 : 0);
        EXPECT_EQ(o.localPosition().x, complete ? 10.0f : 0.0f);
    }
}

TEST(Tween, SequenceMadeInACallbackStartsNextFrame) {
    Harness h(1.0f);
    std::vector<long long> frames;
    Tweens::sequence(h.engine()).appendCallback(h.life(), [&] {
        // Made during frame 1, so its callback is due on frame 2 even though it waits for nothing.
        // The third step shows that it runs only once.
        Tweens::sequence(h.engine()).appendCallback(h.life(), [&] {
            frames.push_back(h.engine().time().frameCount);
        });
    });
    h.step(3);
    EXPECT_EQ(frames, (std::vector<long long>{2}));
}

// ---- engines ---------------------------------------------------------------------------------

TEST(Tween, ANewEngineStartsWithNoSequences) {
    // Declared outside the block so that the handle, and the counter its callback writes to,
    // outlive the first engine.
    TweenHandle old;
    int calls = 0;
    {
        Harness h;
        SceneObject& o = h.engine().createObject("o");
        old = Tweens::sequence(h.engine())
                  .append(Tween::moveX(o, 1, 1.0f))
                  .appendCallback(h.life(), [&] { ++calls; });
        h.step();
        EXPECT_TRUE(old.isActive());
    }
    Harness h;
    EXPECT_FALSE(old.isActive());
    EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
    int fresh = 0;
    Tweens::sequence(h.engine()).appendCallback(h.life(), [&] { ++fresh; });
    // Two seconds, enough for the old sequence to reach its callback at 1 s if anything of it had
    // carried over.
    h.step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fresh, 1);
}

} // namespace
