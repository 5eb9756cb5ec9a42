// Engine calls that change the scene graph while the engine is walking it.
#include "host/core/Engine.h"
#include "host/testing/Harness.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using host::Component;
using host::Engine;
using host::Handle;
using host::LogLevel;
using host::SceneObject;
using host::testing::Harness;

namespace {

// Enables minus disables tells the state of a component: 1 while it is enabled, 0 once its calls
// are balanced.
struct Counts {
    int enables = 0;
    int disables = 0;
    int destroys = 0;
};

// Counts its calls into a Counts that outlives it and runs an action at some of them.
class Hook : public Component {
public:
    // Without a Counts of the test's own, the calls go to own_, which can be read only as long as
    // the component lives. Tests that look at the numbers after the component is gone pass their
    // own.
    explicit Hook(Counts* counts = nullptr) : counts_(counts ? counts : &own_) {}
    std::function<void(Hook&)> atDisable;
    std::function<void(Hook&)> atDestroy;
    std::function<void(Hook&)> atPause;
    const Counts& counts() const { return *counts_; }

protected:
    void onEnable() override { ++counts_->enables; }
    void onDisable() override {
        // Counted before the action runs, so whatever the action sets off already finds this call
        // in the numbers.
        ++counts_->disables;
        run(atDisable);
    }
    void onDestroy() override {
        ++counts_->destroys;
        run(atDestroy);
    }
    void onApplicationPause(bool) override { run(atPause); }

private:
    // Most hooks leave some actions unset, and calling an empty std::function throws. The hook
    // passes itself along so that an action needs no capture to reach its object or engine.
    void run(const std::function<void(Hook&)>& action) {
        if (action) {
            action(*this);
        }
    }
    Counts own_;
    Counts* counts_;
};

// Looks at the roots only. An object that left its tree while being destroyed would show up here
// as a root still marked, which no later pass would free.
void expectNothingLingers(Engine& engine) {
    for (SceneObject* root : engine.roots()) {
        EXPECT_FALSE(root->isDestroying()) << root->name() << " was destroyed but never freed";
    }
}

TEST(Reentrancy, ObjectReactivatedByAnOnDisableEndsTheDeactivation) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    auto& first = o.addComponent<Hook>();
    auto& second = o.addComponent<Hook>();
    first.atDisable = [](Hook& self) {
        // Cleared first so that the action happens once; a later deactivation then goes through
        // undisturbed.
        self.atDisable = nullptr;
        self.sceneObject().setActive(true);
    };
    // The nested setActive(true) runs while this call is still going through the components. This
    // call must then stop, or it would go on to disable second on an object that is active again.
    o.setActive(false);
    ASSERT_TRUE(o.activeInHierarchy());
    // The difference is checked because first was disabled and enabled once more, which leaves it
    // one enable ahead.
    EXPECT_EQ(first.counts().enables - first.counts().disables, 1);
    EXPECT_EQ(second.counts().disables, 0) << "an active object's component was disabled";
}

// A case supplies one forbidden setParent call; its name becomes the test's suffix and so must be
// a plain identifier.
struct MoveCase {
    const char* name;
    // Moves objects of the tree root{a, b} from a's onDestroy.
    std::function<void(SceneObject& a, SceneObject& b)> move;
};

class MoveDuringDestruction : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveDuringDestruction, IsRefusedAndTheWholeTreeGoes) {
    Harness h;
    SceneObject& root = h.engine().createObject("root");
    SceneObject& a = h.engine().createObject("a", &root);
    SceneObject& b = h.engine().createObject("b", &root);
    Counts ca, cb;
    // Runs during the step below, with root's tree half destroyed. GetParam() is static, so the
    // lambda needs no capture for it.
    a.addComponent<Hook>(&ca).atDestroy = [&a, &b](Hook&) { GetParam().move(a, b); };
    b.addComponent<Hook>(&cb);
    h.engine().destroy(&root);
    h.step();
    EXPECT_TRUE(h.engine().roots().empty());
    expectNothingLingers(h.engine());
    // Exactly one: zero would mean that b escaped with its onDestroy missing, two that it was
    // visited again at its new place.
    EXPECT_EQ(cb.destroys, 1);
    // Each case makes one setParent call, so exactly one refusal must be logged.
    EXPECT_EQ(h.log().count(LogLevel::Error, "being destroyed"), 1);
}

// The moves take out an object whose turn has not come, take out the object whose onDestroy is
// running, and shift a sibling inside the doomed tree.
INSTANTIATE_TEST_SUITE_P(
    Reentrancy, MoveDuringDestruction,
    ::testing::Values(
        MoveCase{"LaterSiblingOut", [](SceneObject&, SceneObject& b) { b.setParent(nullptr); }},
        MoveCase{"ItselfOut", [](SceneObject& a, SceneObject&) { a.setParent(nullptr); }},
        MoveCase{"SiblingUnderItself", [](SceneObject& a, SceneObject& b) { b.setParent(&a); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Reentrancy, ObjectMovedIntoATreeBeingDestroyedStaysWithBalancedCalls) {
    Harness h;
    SceneObject& root = h.engine().createObject("root");
    Counts co;
    SceneObject& other = h.engine().createObject("other");
    other.addComponent<Hook>(&co);
    // A handle rather than a reference, because the test must be able to ask afterwards whether
    // the object still exists.
    Handle<SceneObject> hother(other);
    root.addComponent<Hook>().atDestroy = [hother](Hook& self) {
        hother->setParent(&self.sceneObject());
    };
    h.engine().destroy(&root);
    h.step();
    // Stops the test here if the object is gone, as the last check goes through the handle.
    ASSERT_TRUE(hother) << "moved in too late to be destroyed with its calls";
    EXPECT_EQ(co.enables - co.disables, 1);
    EXPECT_EQ(co.destroys, 0);
    // The parent it was given is destroyed in the same frame, so it must not keep pointing there.
    EXPECT_EQ(hother->parent(), nullptr);
}

TEST(Reentrancy, SceneRequestedWhileTheOldSceneIsDestroyedReplacesTheNewOneAfterAFrame) {
    Harness h;
    h.engine().registerScene("B", [](Engine& e) { e.createObject("inB"); });
    h.engine().registerScene("C", [](Engine& e) { e.createObject("inC"); });
    h.loadScene("A", [](Engine& e) {
        e.createObject("inA").addComponent<Hook>().atDestroy = [](Hook& self) {
            self.engine().loadScene("C");
        };
    });
    // Outside a frame the switch happens at once: A is torn down inside this call, and its
    // onDestroy asks for C while B is on its way in. B still becomes current, and C takes over in
    // the next step.
    h.engine().loadScene("B");
    EXPECT_EQ(h.engine().currentSceneName(), "B");
    h.step();
    EXPECT_EQ(h.engine().currentSceneName(), "C");
    EXPECT_EQ(h.engine().find("inB"), nullptr) << "two scenes stacked";
    EXPECT_NE(h.engine().find("inC"), nullptr);
}

// Out of a frame, a scene change asked for by a call the engine is making waits for that call
// (and the others of its delivery) to return, so the caller is not freed while it runs.
TEST(Reentrancy, SceneRequestedFromOnDestroyOfAPauseDeliveryWaitsForTheDestruction) {
    // The child is marked for destruction and then a pause, not a step, is delivered, so its
    // onDestroy runs outside a frame.
    Harness h;
    h.engine().registerScene("C", [](Engine& e) { e.createObject("inC"); });
    SceneObject* child = nullptr;
    std::string sceneAfterRequest;
    h.loadScene("A", [&](Engine& e) {
        SceneObject& root = e.createObject("root");
        child = &e.createObject("child", &root);
        child->addComponent<Hook>().atDestroy = [&](Hook& self) {
            self.engine().loadScene("C");
            sceneAfterRequest = self.engine().currentSceneName();
        };
        // A second component gives the destruction something to visit after the first has asked
        // for C. Freeing the scene on the spot would pull it away from under the walk.
        child->addComponent<Hook>();
    });
    h.engine().destroy(child);
    h.pause();
    EXPECT_EQ(sceneAfterRequest, "A");
    EXPECT_EQ(h.engine().currentSceneName(), "C") << "at the end of the pause delivery";
    EXPECT_NE(h.engine().find("inC"), nullptr);
    expectNothingLingers(h.engine());
}

TEST(Reentrancy, SceneRequestedFromOnApplicationPauseWaitsForTheCallToReturn) {
    Harness h;
    h.engine().registerScene("C", [](Engine& e) { e.createObject("inC"); });
    std::string sceneAfterRequest;
    h.loadScene("A", [&](Engine& e) {
        e.createObject("inA").addComponent<Hook>().atPause = [&](Hook& self) {
            self.engine().loadScene("C");
            sceneAfterRequest = self.engine().currentSceneName();
            self.atPause = nullptr; // the component is still there to be touched
        };
    });
    h.pause();
    EXPECT_EQ(sceneAfterRequest, "A");
    // No step has run in between, so the change was made before pause() returned.
    EXPECT_EQ(h.engine().currentSceneName(), "C");
}

class SceneChanger : public Component {
public:
    std::string sceneAfterRequest;
    // Notes the scene name right after the request, before the first suspension. The wait that
    // follows leaves the routine suspended when its scene is replaced.
    host::Routine changeScene() {
        engine().loadScene("B");
        sceneAfterRequest = engine().currentSceneName();
        co_await host::WaitForFrame{};
    }
};

TEST(Reentrancy, SceneRequestedInARoutinesFirstStepWaitsForTheEndOfTheFrame) {
    Harness h;
    h.engine().registerScene("B", [](Engine& e) { e.createObject("inB"); });
    h.loadScene("A", [](Engine& e) { e.createObject("s").addComponent<SceneChanger>(); });
    auto* changer = h.engine().findComponent<SceneChanger>();
    // The routine runs up to its first co_await inside startRoutine(), as the next check needs no
    // step. Were the scene changed at once, changer would already dangle there.
    changer->startRoutine(changer->changeScene());
    EXPECT_EQ(changer->sceneAfterRequest, "A");
    h.step();
    EXPECT_EQ(h.engine().currentSceneName(), "B");
}

TEST(Reentrancy, ShutdownDestroysWhatDestructionCallsCreate) {
    // Declared outside the block so that it can be read after the engine has gone.
    Counts counts;
    {
        Harness h;
        h.engine().createObject("o").addComponent<Hook>(&counts).atDestroy = [&](Hook& self) {
            self.engine().createObject("late").addComponent<Hook>(&counts);
        };
    }
    // One call each for "o" and "late". The hook on "late" has no action, so the chain of
    // creations ends there.
    EXPECT_EQ(counts.enables, 2);
    EXPECT_EQ(counts.disables, 2);
    EXPECT_EQ(counts.destroys, 2) << "a component woken during shutdown missed its onDestroy";
}

class Waiter : public Component {
public:
    int resumed = 0;
    host::Routine wait(float seconds) {
        co_await host::WaitForSeconds{seconds};
        ++resumed;
    }
};

class BadFrameTime : public ::testing::TestWithParam<float> {};

// The bad step must add nothing: a NaN or infinite time once added to a clock never leaves it. The
// following good step of 0.5 s brings the clock to exactly 0.5, past the 0.25 s wait, so the
// routine resumes.
TEST_P(BadFrameTime, CountsAsZeroAndLeavesTheClocksRunning) {
    Harness h(0.5f);
    auto& waiter = h.engine().createObject("w").addComponent<Waiter>();
    waiter.startRoutine(waiter.wait(0.25f));
    h.engine().step(GetParam());
    EXPECT_EQ(h.engine().time().time, 0.0);
    EXPECT_EQ(h.engine().time().unscaledTime, 0.0);
    h.step();
    EXPECT_EQ(h.engine().time().time, 0.5);
    EXPECT_EQ(waiter.resumed, 1);
}

// No name generator is given, so the tests are numbered; a float such as -0.25 would not make a
// valid name.
INSTANTIATE_TEST_SUITE_P(Reentrancy, BadFrameTime,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(), -0.25f));

TEST(Reentrancy, NaNWaitResumesInTheNextFrame) {
    Harness h;
    auto& waiter = h.engine().createObject("w").addComponent<Waiter>();
    // A comparison of order with NaN is false, so a plain "has the time come" check would leave
    // this routine waiting for good.
    waiter.startRoutine(waiter.wait(std::numeric_limits<float>::quiet_NaN()));
    h.step(2);
    EXPECT_EQ(waiter.resumed, 1);
}

} // namespace
