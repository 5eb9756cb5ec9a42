/*
 * Drives the frame animations with a fixed time step and checks what is shown, the frame index,
 * the state and the number of finish events after exact frame counts. A test attaches the
 * component, sets its public fields, then steps the engine; the first step starts playback, so the
 * fields have to be set before it. The image tests share the fixture's image pointer and finish
 * counter, which the make helpers connect to the animation they build. The last two tests build
 * their own objects, for the renderer variant and for an animation with no frames and no image.
 */
#include "game/shell/ImageSequenceAnimation.h"
#include "game/shell/SpriteSequenceAnimation.h"
#include "host/core/Engine.h"
#include "host/testing/Harness.h"
#include "host/ui/UIImage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using State = FrameSequenceAnimation::State;

// A quarter second a frame against a half-second interval: each step takes three frames (two
// to reach the interval, one to take the step), with sums that are exact in floats.
constexpr float kFrame = 0.25f;
// Both constants are binary fractions, so sums such as 0.25 + 0.25 are exact and the tests can
// compare detalTime with EXPECT_EQ. A value such as 0.1 would make both the frame counts and those
// comparisons unreliable.
constexpr float kInterval = 0.5f;

// The names f0, f1 and so on are how the tests tell which frame is on screen.
std::vector<std::shared_ptr<host::Sprite>> frames(int n) {
    std::vector<std::shared_ptr<host::Sprite>> out;
    for (int i = 0; i < n; ++i) {
        auto sprite = std::make_shared<host::Sprite>();
        sprite->name = "f" + std::to_string(i);
        out.push_back(sprite);
    }
    return out;
}

class FrameAnimationTest : public ::testing::Test {
protected:
    FrameAnimationTest() : h(kFrame) {}

    // Uses the fixture's own engine; the overload below takes an engine so that a table test can
    // have a new one for each case.
    ImageSequenceAnimation& make(int frameCount, bool loop, bool autoPlay = true) {
        return make(h.engine(), frameCount, loop, autoPlay);
    }
    ImageSequenceAnimation& make(host::Engine& engine, int frameCount, bool loop,
                                 bool autoPlay = true) {
        host::SceneObject& o = engine.createObject("Spinner");
        // Replaces the pointer from any earlier call. The engine owns the component, so shown()
        // may be used only while that engine is alive.
        image = &o.addComponent<host::UIImage>();
        auto& a = o.addComponent<ImageSequenceAnimation>();
        a.sprites = frames(frameCount);
        a.interval = kInterval;
        a.isLoop = loop;
        a.isAutoPlay = autoPlay;
        // The callback is tied to the life of the fixture's harness even when the animation lives
        // in another engine. It captures this and counts into the fixture, which outlives any
        // harness made inside a test body.
        a.OnAnimationFinished.add(
            host::VoidEvent::CallbackType::of(h.life(), [this] { ++finished; }));
        return a;
    }
    // Returns a plain word for an image without a sprite, so a failed expectation prints it
    // instead of dereferencing null.
    std::string shown() const { return image->sprite() ? image->sprite()->name : "nothing"; }

    host::testing::Harness h;
    host::UIImage* image = nullptr;
    int finished = 0;
};

TEST_F(FrameAnimationTest, RunsStepByStepOnceOrInALoop) {
    struct Expect {
        // Counted from the start of the case, not from the previous row, so the rows of a timeline
        // must be in ascending order.
        int afterFrames;
        std::string shown;
        // Once a non-looping run ends, the index equals the frame count while the image keeps the
        // last frame: three frames end at index 3 with f2 shown. A loop wraps instead: 90 frames
        // make 30 steps, and 30 mod 3 is index 0.
        int index;
        State state;
        int finished;
    };
    struct Case {
        const char* name;
        int frameCount;
        bool loop;
        std::vector<Expect> timeline;
    };
    const Case cases[] = {
        {"one frame, once",
         1,
         false,
         {{1, "f0", 0, State::playing, 0},
          {2, "f0", 0, State::playing, 0},
          {3, "f0", 1, State::stoped, 1},
          {12, "f0", 1, State::stoped, 1}}},
        {"three frames, once",
         3,
         false,
         {{3, "f1", 1, State::playing, 0},
          {6, "f2", 2, State::playing, 0},
          {8, "f2", 2, State::playing, 0},
          {9, "f2", 3, State::stoped, 1},
          {30, "f2", 3, State::stoped, 1}}},
        {"three frames, looping",
         3,
         true,
         {{3, "f1", 1, State::playing, 0},
          {6, "f2", 2, State::playing, 0},
          {9, "f0", 0, State::playing, 0},
          {12, "f1", 1, State::playing, 0},
          {90, "f0", 0, State::playing, 0}}},
        {"one frame, looping",
         1,
         true,
         {{3, "f0", 0, State::playing, 0}, {30, "f0", 0, State::playing, 0}}},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps the previous case's animation from running on and
        // raising events into the shared counter, which is reset for the same reason.
        host::testing::Harness fresh(kFrame);
        finished = 0;
        ImageSequenceAnimation& a = make(fresh.engine(), c.frameCount, c.loop);
        // Even with auto play on, nothing starts until the engine takes its first step.
        EXPECT_EQ(a.currentState, State::waitting) << c.name;
        int stepped = 0;
        for (const Expect& e : c.timeline) {
            // Converts the absolute count into the frames still to run: after a row at 6, a row at
            // 8 steps 2 more.
            fresh.step(e.afterFrames - stepped);
            stepped = e.afterFrames;
            EXPECT_EQ(shown(), e.shown) << c.name << " after " << e.afterFrames;
            EXPECT_EQ(a.currentFrameIndex, e.index) << c.name << " after " << e.afterFrames;
            EXPECT_EQ(a.currentState, e.state) << c.name << " after " << e.afterFrames;
            EXPECT_EQ(finished, e.finished) << c.name << " after " << e.afterFrames;
        }
        EXPECT_EQ(a.totalFramesCount, c.frameCount);
    }
}

TEST_F(FrameAnimationTest, ResumeAfterTheEndRunsOnPastItAndFinishesAgainWhilePlayRestarts) {
    ImageSequenceAnimation& a = make(1, false);
    h.step(3);
    ASSERT_EQ(finished, 1);
    // Resume keeps the index at 1, already past the only frame. The next full step moves it to 2
    // and raises the finish event a second time, while the image stays on f0.
    a.Resume();
    h.step(2);
    EXPECT_EQ(a.currentState, State::playing);
    EXPECT_EQ(finished, 1);
    h.step();
    EXPECT_EQ(a.currentState, State::stoped);
    EXPECT_EQ(a.currentFrameIndex, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(shown(), "f0");

    // Play, unlike Resume, clears both index and elapsed time, so the run takes three whole frames
    // again and ends at index 1.
    a.Play();
    EXPECT_EQ(a.currentFrameIndex, 0);
    EXPECT_EQ(a.currentState, State::playing);
    EXPECT_EQ(a.detalTime, 0.0f);
    h.step(3);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(a.currentFrameIndex, 1);
}

TEST_F(FrameAnimationTest, PauseKeepsTheFrameAndTimeStopShowsTheFirstFrameQuietly) {
    ImageSequenceAnimation& a = make(3, false);
    h.step(7); // f2 shown since frame 6, a quarter second towards the next step
    a.Pause();
    // Ten frames are 2.5 seconds, enough for several steps if time still counted while paused.
    h.step(10);
    EXPECT_EQ(a.currentState, State::paused);
    EXPECT_EQ(shown(), "f2");
    EXPECT_EQ(a.currentFrameIndex, 2);
    EXPECT_EQ(a.detalTime, kFrame);
    a.Resume();
    h.step(); // the half second is reached
    EXPECT_EQ(a.currentFrameIndex, 2);
    h.step(); // the step past the last frame
    EXPECT_EQ(a.currentState, State::stoped);
    EXPECT_EQ(finished, 1);

    a.Play();
    h.step(4); // f1, and a quarter second on
    a.Stop();
    EXPECT_EQ(shown(), "f0");
    EXPECT_EQ(a.currentFrameIndex, 0);
    EXPECT_EQ(a.detalTime, 0.0f);
    EXPECT_EQ(a.currentState, State::stoped);
    h.step(20);
    EXPECT_EQ(shown(), "f0");
    EXPECT_EQ(finished, 1) << "Stop raises nothing";
}

TEST_F(FrameAnimationTest, WithoutAutoPlayItWaitsOnTheFirstFrameUntilPlay) {
    ImageSequenceAnimation& a = make(2, false, false);
    h.step(10);
    EXPECT_EQ(a.currentState, State::waitting);
    EXPECT_EQ(shown(), "f0");
    a.Play();
    h.step(3);
    EXPECT_EQ(shown(), "f1");
}

TEST_F(FrameAnimationTest, TheSpriteVariantShowsTheFramesOnItsRenderer) {
    host::SceneObject& o = h.engine().createObject("Coin");
    auto& renderer = o.addComponent<host::SpriteRenderer>();
    // isAutoPlay is not set here, so the test also relies on its default being on.
    auto& a = o.addComponent<SpriteSequenceAnimation>();
    a.sprites = frames(2);
    a.interval = kInterval;
    a.isLoop = true;
    h.step();
    // The test never assigns spRenderer; the component has found the renderer on its own object by
    // the first step.
    EXPECT_EQ(a.spRenderer.get(), &renderer);
    EXPECT_EQ(renderer.sprite()->name, "f0");
    h.step(2);
    EXPECT_EQ(renderer.sprite()->name, "f1");
    h.step(3);
    EXPECT_EQ(renderer.sprite()->name, "f0");
}

TEST_F(FrameAnimationTest, NoFramesOrNoTargetIsLoggedAndShowsNothing) {
    host::SceneObject& o = h.engine().createObject("Empty");
    auto& a = o.addComponent<ImageSequenceAnimation>();
    a.interval = kInterval;
    a.OnAnimationFinished.add(host::VoidEvent::CallbackType::of(h.life(), [this] { ++finished; }));
    // Three frames cover one whole interval. Each error must appear once in that time, not once a
    // frame, and the empty sequence still stops and raises its finish event once.
    h.step(3);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "no component to show the frames on"), 1);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "no frames to show"), 1);
    EXPECT_EQ(a.currentState, State::stoped);
    EXPECT_EQ(finished, 1);
}

} // namespace
} // namespace velmora
