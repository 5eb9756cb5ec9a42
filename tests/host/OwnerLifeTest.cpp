// Everything the engine calls later is bound to an owner and never runs once that owner is being
// destroyed. The cases write to the destroyed component's own fields from their callbacks, so a
// call that slipped through would be a use after free that the sanitizer build reports.
#include "host/core/Engine.h"
#include "host/core/Event.h"
#include "host/testing/Harness.h"
#include "host/tween/Tweens.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using host::Component;
using host::Routine;
using host::SceneObject;
using host::Tween;
using host::TweenHandle;
using host::Tweens;
using host::testing::Harness;

namespace {

// What outlives the panel: the count of its calls that ran.
struct Calls {
    int tween = 0;
    int completion = 0;
    int listener = 0;
    int routine = 0;
    int total() const { return tween + completion + listener + routine; }
};

// A panel in the pattern every game panel follows: `[this]` callbacks on a sequence linked to
// its object, a listener on an event someone else owns, and a routine.
class Panel : public Component {
public:
    Calls* calls = nullptr;
    std::string text; // written by every callback: freed memory if one ran too late
    TweenHandle sequence;

    void animate(const Component* linkTo) {
        sequence = Tweens::sequence(engine());
        sequence.append(Tween::moveX(sceneObject(), 5.0f, 0.5f))
            .appendCallback(*this, [this] { note(calls->tween); })
            .appendInterval(0.5f)
            .appendCallback(*this, [this] { note(calls->tween); })
            .onComplete(*this, [this] { note(calls->completion); });
        if (linkTo) {
            sequence.setLink(*linkTo);
        } else {
            sequence.setLink(sceneObject());
        }
    }
    void onValue(int) { note(calls->listener); }
    Routine tick() {
        for (;;) {
            co_await host::WaitForSeconds{0.25f};
            note(calls->routine);
        }
    }
    void note(int& counter) {
        ++counter;
        text += "x";
    }
};

// Holds an event that outlives the panels listening to it.
class Broadcaster : public Component {
public:
    host::IntEvent changed;
};

class OwnerLife : public ::testing::Test {
protected:
    Harness h{0.1f};
    SceneObject& object = h.engine().createObject("dialog");
    Broadcaster& broadcaster = h.engine().createObject("model").addComponent<Broadcaster>();
    Calls calls;

    Panel& makePanel() {
        Panel& panel = object.addComponent<Panel>();
        panel.calls = &calls;
        return panel;
    }
};

TEST_F(OwnerLife, ACallbackOnASequenceLinkedToTheObjectDiesWithItsComponent) {
    Panel& panel = makePanel();
    panel.animate(nullptr);
    h.step(2);
    h.engine().destroy(&panel);
    h.step(20);
    EXPECT_EQ(calls.total(), 0);
    // The object lives on, and so do its sequence's tweens: only the panel's calls stopped.
    EXPECT_EQ(object.localPosition().x, 5.0f);
    EXPECT_EQ(h.errorCount(), 0);
}

TEST_F(OwnerLife, AComponentDestroyedAloneTakesItsListenersRoutinesAndSequenceWithIt) {
    Panel& panel = makePanel();
    panel.animate(&panel);
    broadcaster.changed.add(&panel, &Panel::onValue);
    panel.startRoutine(panel.tick());
    h.step(); // the routine's first wait is not over, nor the sequence's first tween
    broadcaster.changed.raise(1);
    ASSERT_EQ(calls.listener, 1);
    const TweenHandle sequence = panel.sequence;
    ASSERT_TRUE(sequence.isActive());

    h.engine().destroy(&panel);
    // Being destroyed is enough: nothing of it runs for the rest of this frame either.
    EXPECT_FALSE(sequence.isActive()) << "a sequence linked to the component reads as gone";
    broadcaster.changed.raise(2);
    EXPECT_EQ(broadcaster.changed.count(), 0);
    h.step(30);
    broadcaster.changed.raise(3);
    EXPECT_EQ(calls.listener, 1);
    EXPECT_EQ(calls.routine, 0);
    EXPECT_EQ(calls.tween + calls.completion, 0);
    EXPECT_EQ(h.engine().runningRoutineCount(), 0);
    EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
    EXPECT_NE(h.engine().find("dialog"), nullptr);
}

// Each owner destroys itself (or its object) inside one of its own callbacks; its callbacks
// after that one, in the same raise or the same sequence, are not called.
TEST(OwnerLifeInOwnCallback, AnOwnerDestroyedInsideItsOwnCallback) {
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "its object" : "the component");
        Harness h(0.1f);
        Calls calls;
        auto& holder = h.engine().createObject("holder").addComponent<Broadcaster>();
        auto makePanel = [&](const char* name) -> Panel& {
            auto& panel = h.engine().createObject(name).addComponent<Panel>();
            panel.calls = &calls;
            return panel;
        };
        auto destroy = [&h, wholeObject](Panel& panel) {
            if (wholeObject) {
                h.engine().destroy(&panel.sceneObject());
            } else {
                h.engine().destroy(&panel);
            }
        };

        Panel& listener = makePanel("listener");
        holder.changed.add(
            host::IntEvent::CallbackType::of(listener, [&](int) { destroy(listener); }));
        holder.changed.add(&listener, &Panel::onValue);
        holder.changed.raise(1);

        Panel& animated = makePanel("animated");
        const TweenHandle s =
            Tweens::sequence(h.engine())
                .appendCallback(animated, [&] { destroy(animated); })
                .appendCallback(animated, [&animated] { animated.note(animated.calls->tween); })
                .onComplete(animated, [&animated] { animated.note(animated.calls->completion); });
        h.step(10);
        EXPECT_EQ(calls.total(), 0);
        EXPECT_FALSE(s.isActive());
        EXPECT_EQ(holder.changed.count(), 0);
        EXPECT_EQ(h.errorCount(), 0);
    }
}

TEST_F(OwnerLife, ARoutineThatDestroysItsComponentEndsThere) {
    class Doomed : public Component {
    public:
        int* after = nullptr;
        Routine run() {
            co_await host::WaitForFrame{};
            engine().destroy(this);
            co_await host::WaitForFrame{};
            ++*after;
        }
    };
    int after = 0;
    auto& doomed = object.addComponent<Doomed>();
    doomed.after = &after;
    doomed.startRoutine(doomed.run());
    h.step(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(h.engine().runningRoutineCount(), 0);
}

TEST_F(OwnerLife, CallbacksBoundToALifeStopWhenItEnds) {
    host::Life life;
    int listened = 0, called = 0;
    broadcaster.changed.add(host::IntEvent::CallbackType::of(life, [&](int) { ++listened; }));
    Tweens::sequence(h.engine()).appendInterval(0.5f).appendCallback(life, [&] { ++called; });
    broadcaster.changed.raise(1);
    life.end();
    broadcaster.changed.raise(2);
    h.step(10);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(called, 0);
}

} // namespace
