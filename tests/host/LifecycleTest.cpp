/*
 * Drives an engine through a test harness and checks the exact order in which components receive
 * their lifecycle calls. Recorder components append "label.call" lines to one journal shared by
 * the whole process, and the tests step frames, drain the journal and compare it with an expected
 * list. Draining also drops the lines of the setup, so a list holds only the calls since the last
 * drain. Further tests check how a parent's placement carries to its children and when a
 * preference store is saved.
 */
#include "host/core/Engine.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using host::Component;
using host::Engine;
using host::Handle;
using host::SceneObject;
using host::testing::Harness;

namespace {

// Being a function-local static returned by reference, the same vector serves the recorders and
// the tests, and it exists from its first use on.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes every engine call into the journal as "label.call".
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    // Both hooks are optional and run after the line of their own call is written, so whatever a
    // hook causes is journalled behind it.
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onUpdate;

protected:
    void awake() override {
        note("awake");
        if (onAwake) {
            onAwake(*this);
        }
    }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    // The line is noted before the hook runs, so an update whose hook throws still shows in the
    // journal; the error test depends on this.
    void update() override {
        note("update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    // One engine call with a flag becomes two different lines, so a test can tell the two
    // directions apart.
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { note("quit"); }

private:
    void note(const char* call) { journal().push_back(label_ + "." + call); }
    std::string label_;
};

// Copies the lines and then clears them, so each call returns just what was recorded since the
// previous one. Use journal() directly to look without draining.
std::vector<std::string> takeJournal() {
    auto lines = journal();
    journal().clear();
    return lines;
}

using Lines = std::vector<std::string>;

// The harness member is built before the constructor body runs, so the clear removes what earlier
// tests left as well as anything recorded while the harness came up.
class Lifecycle : public ::testing::Test {
protected:
    Lifecycle() { journal().clear(); }
    Harness h;
};

TEST_F(Lifecycle, AddedToActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    SceneObject& o = h.engine().createObject("o");
    o.addComponent<Recorder>("a");
    // No frame has run yet: awake and enable happen inside addComponent, while start waits for the
    // next step and comes only once.
    EXPECT_EQ(takeJournal(), (Lines{"a.awake", "a.enable"}));
    h.step();
    EXPECT_EQ(takeJournal(), (Lines{"a.start", "a.update"}));
    h.step();
    EXPECT_EQ(takeJournal(), (Lines{"a.update"}));
}

TEST_F(Lifecycle, AllStartsOfAFrameRunBeforeItsUpdates) {
    h.engine().createObject("x").addComponent<Recorder>("x");
    h.engine().createObject("y").addComponent<Recorder>("y");
    takeJournal();
    h.step();
    // Starts and updates are two separate passes over the components; a start directly followed by
    // its own update would give x.start, x.update, y.start, y.update.
    EXPECT_EQ(takeJournal(), (Lines{"x.start", "y.start", "x.update", "y.update"}));
}

TEST_F(Lifecycle, SceneIsBuiltWholeBeforeAnyoneWakes) {
    Lines seenInAwake;
    h.loadScene("S", [&](Engine& e) {
        SceneObject& a = e.createObject("a");
        auto& ra = a.addComponent<Recorder>("a");
        // Setting the hook after addComponent is early enough only because waking waits for the
        // builder to end. On an active object outside a builder, awake would already have run.
        ra.onAwake = [&](Recorder&) {
            seenInAwake.push_back(e.find("b") ? "b found" : "b missing");
        };
        SceneObject& b = e.createObject("b");
        b.addComponent<Recorder>("b");
        e.createObject("b-child", &b).addComponent<Recorder>("c");
        EXPECT_TRUE(takeJournal().empty()) << "nothing wakes while the builder runs";
    });
    // Awake and enable come as a pair for each component, not as one pass of awakes followed by
    // one of enables.
    EXPECT_EQ(takeJournal(),
              (Lines{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake", "c.enable"}));
    EXPECT_EQ(seenInAwake, (Lines{"b found"}));
}

TEST_F(Lifecycle, TemplateCopyIsAwakeWhenInstantiateReturnsEvenInsideAnotherCall) {
    h.engine().registerTemplate("Panel", [](SceneObject& root) {
        root.addComponent<Recorder>("panel");
        SceneObject& inner = root.engine().createObject("inner", &root);
        inner.addComponent<Recorder>("inner");
        // Set on the template's inner object so that the copy can be checked for keeping its
        // offset from the root.
        inner.setLocalPosition({1, 2, 0});
    });
    SceneObject& parent = h.engine().createObject("parent");
    parent.setLocalPosition({10, 0, 0});
    auto& host = parent.addComponent<Recorder>("host");
    Lines afterCopy;
    host.onUpdate = [&](Recorder& self) {
        SceneObject& copy = self.engine().instantiate("Panel", &self.sceneObject());
        // Copies the journal without draining it, at the moment instantiate has returned, so later
        // calls of the same frame cannot blur the result.
        afterCopy = journal();
        EXPECT_EQ(copy.name(), "Panel(Clone)");
        EXPECT_EQ(copy.parent(), &self.sceneObject());
        // The parent stands at x = 10, the copied root adds nothing and inner adds 1, which gives
        // 11.
        EXPECT_FLOAT_EQ(copy.findChild("inner")->position().x, 11.0f)
            << "local placement kept under the parent";
        // Without this each further frame would make another copy. It stays the last statement
        // because assigning null destroys the running lambda together with its captures.
        self.onUpdate = nullptr;
    };
    takeJournal();
    h.step();
    EXPECT_EQ(afterCopy, (Lines{"host.start", "host.update", "panel.awake", "panel.enable",
                                "inner.awake", "inner.enable"}));
    takeJournal();
    h.step();
    // The copy made during the previous frame's updates gets its start only now, ahead of this
    // frame's updates.
    EXPECT_EQ(takeJournal(),
              (Lines{"panel.start", "inner.start", "host.update", "panel.update", "inner.update"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndStopsUpdating) {
    SceneObject& parent = h.engine().createObject("parent");
    SceneObject& child = h.engine().createObject("child", &parent);
    parent.setActive(false);
    child.addComponent<Recorder>("c");
    EXPECT_TRUE(takeJournal().empty());
    // The child's own flag is still set; it counts as inactive only because its parent is. This is
    // why adding a component to it woke nothing.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    h.step();
    EXPECT_TRUE(takeJournal().empty());
    parent.setActive(true);
    EXPECT_EQ(takeJournal(), (Lines{"c.awake", "c.enable"}));
    h.step();
    parent.setActive(false);
    // Start and update come from the step, and disable comes from setActive itself, without
    // waiting for a frame.
    EXPECT_EQ(takeJournal(), (Lines{"c.start", "c.update", "c.disable"}));
    h.step();
    parent.setActive(true);
    // Awake and start are once in a lifetime, so a second activation brings only enable.
    EXPECT_EQ(takeJournal(), (Lines{"c.enable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdates) {
    auto& r = h.engine().createObject("o").addComponent<Recorder>("r");
    h.step();
    takeJournal();
    r.setEnabled(false);
    h.step();
    r.setEnabled(true);
    h.step();
    // The middle step leaves no line between disable and enable, and enabling again does not
    // repeat start.
    EXPECT_EQ(takeJournal(), (Lines{"r.disable", "r.enable", "r.update"}));
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndHandlesThenReadAbsent) {
    SceneObject& victim = h.engine().createObject("victim");
    auto& rv = victim.addComponent<Recorder>("v");
    SceneObject& child = h.engine().createObject("child", &victim);
    child.addComponent<Recorder>("vc");
    auto& killer = h.engine().createObject("killer").addComponent<Recorder>("k");
    // Destroying the victim must empty all three handles: to the object, to its component and to
    // its child.
    Handle<SceneObject> hv(victim);
    Handle<Component> hc(rv);
    Handle<SceneObject> hchild(child);
    bool aliveRightAfterRequest = false;
    killer.onUpdate = [&](Recorder& self) {
        self.engine().destroy(hv.get());
        // Read straight after the request to show that destroy only marks the object and leaves it
        // usable until the frame ends.
        aliveRightAfterRequest = static_cast<bool>(hv);
        self.onUpdate = nullptr;
    };
    takeJournal();
    h.step();
    EXPECT_TRUE(aliveRightAfterRequest);
    EXPECT_FALSE(hv);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hchild);
    // Going through an empty handle throws instead of yielding a null pointer.
    EXPECT_THROW(hv->name(), host::MissingReferenceError);
    const Lines lines = takeJournal();
    // The victim updated before the killer; it is not called again, then goes at the frame's end.
    EXPECT_EQ(lines, (Lines{"v.start", "vc.start", "k.start", "v.update", "vc.update", "k.update",
                            "v.disable", "vc.disable", "v.destroy", "vc.destroy"}));
    EXPECT_EQ(h.engine().find("victim"), nullptr);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    SceneObject& o = h.engine().createObject("o");
    auto& a = o.addComponent<Recorder>("a");
    o.addComponent<Recorder>("b");
    h.step();
    takeJournal();
    h.engine().destroy(&a);
    h.step();
    // The request was made between frames, so the component lives until the end of the next step,
    // yet it gets no update in that step.
    EXPECT_EQ(takeJournal(), (Lines{"b.update", "a.disable", "a.destroy"}));
    EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(Lifecycle, SceneChangeDestroysTheSceneButNotKeptObjects) {
    Handle<SceneObject> kept, local;
    // Registered ahead because the hook below asks for this scene by name only.
    h.engine().registerScene("B",
                             [](Engine& e) { e.createObject("inB").addComponent<Recorder>("b"); });
    h.loadScene("A", [&](Engine& e) {
        SceneObject& k = e.createObject("kept");
        k.addComponent<Recorder>("k");
        e.keepAlive(k);
        kept = k;
        SceneObject& l = e.createObject("local");
        l.addComponent<Recorder>("l");
        local = l;
    });
    h.step();
    takeJournal();
    // Requested inside a frame, the change happens at the end of that frame.
    kept->getComponent<Recorder>()->onUpdate = [](Recorder& self) {
        self.engine().loadScene("B");
        self.onUpdate = nullptr;
    };
    h.step();
    // The local object still gets its update after the request. The kept one sees neither disable
    // nor destroy, and the new scene wakes within the same step while its start is left for a
    // later frame.
    EXPECT_EQ(takeJournal(),
              (Lines{"k.update", "l.update", "l.disable", "l.destroy", "b.awake", "b.enable"}));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(local);
    EXPECT_EQ(h.engine().currentSceneName(), "B");
    EXPECT_NE(h.engine().find("kept"), nullptr);
    EXPECT_NE(h.engine().find("inB"), nullptr);
}

TEST_F(Lifecycle, FindSeesOnlyActiveObjectsByExactName) {
    SceneObject& a = h.engine().createObject("Canvas");
    SceneObject& dialog = h.engine().createObject("Dialog", &a);
    h.engine().createObject("Hidden", &dialog).setActive(false);
    EXPECT_EQ(h.engine().find("Dialog"), &dialog);
    EXPECT_EQ(h.engine().find("dialog"), nullptr);
    EXPECT_EQ(h.engine().find("Hidden"), nullptr);
    EXPECT_NE(a.findChild("Dialog/Hidden"), nullptr) << "path lookup sees inactive children";
    a.setActive(false);
    // The dialog's own flag has not changed; an inactive ancestor is enough to hide it from find.
    EXPECT_EQ(h.engine().find("Dialog"), nullptr);
}

TEST_F(Lifecycle, AppPauseResumeAndQuitReachActiveComponents) {
    h.engine().createObject("on").addComponent<Recorder>("on");
    SceneObject& off = h.engine().createObject("off");
    off.addComponent<Recorder>("off");
    off.setActive(false);
    takeJournal();
    int hookCalls = 0;
    // Counts every call whatever its flags, so the three below are one each for pause, resume and
    // quit.
    h.engine().addAppHook(h.life(), "count", [&](bool, bool) { ++hookCalls; });
    h.pause();
    h.resume();
    h.quit();
    EXPECT_EQ(takeJournal(), (Lines{"on.pause", "on.resume", "on.quit"}));
    EXPECT_EQ(hookCalls, 3);
}

TEST_F(Lifecycle, ErrorInACallIsLoggedAndAbandonsOnlyThatCall) {
    auto& bad = h.engine().createObject("bad").addComponent<Recorder>("bad");
    h.engine().createObject("good").addComponent<Recorder>("good");
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    takeJournal();
    h.step(2);
    // The exception ends only that one call: the other component still updates in the same frame,
    // and the failing one stays enabled and is called again in the next.
    EXPECT_EQ(takeJournal(), (Lines{"bad.start", "good.start", "bad.update", "good.update",
                                    "bad.update", "good.update"}));
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "bad/Recorder update: boom"), 2);
}

TEST_F(Lifecycle, FailingTemplateBuilderLeavesNothingBehindAndReports) {
    h.engine().registerTemplate("Broken", [](SceneObject& root) {
        // Added before the throw so that there is a half-built object to be removed.
        root.addComponent<Recorder>("half");
        throw std::runtime_error("missing picture");
    });
    EXPECT_THROW(h.engine().instantiate("Broken"), std::runtime_error);
    EXPECT_THROW(h.engine().instantiate("Unknown"), std::invalid_argument);
    EXPECT_TRUE(h.engine().roots().empty());
    EXPECT_TRUE(takeJournal().empty()) << "a half-built copy is never woken";
}

// The world value is worked out by hand from the others: scale the local point, turn it by the
// parent's rotation in degrees, then add the parent's position. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct TransformCase {
    const char* name;
    host::Vec3 parentPos;
    float parentRot;
    host::Vec3 parentScale;
    host::Vec3 local;
    host::Vec3 world;
};

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, LocalAndWorldRoundTrip) {
    Harness h;
    const auto& tc = GetParam();
    SceneObject& parent = h.engine().createObject("p");
    parent.setLocalPosition(tc.parentPos);
    parent.setLocalRotation(tc.parentRot);
    parent.setLocalScale(tc.parentScale);
    SceneObject& child = h.engine().createObject("c", &parent);
    child.setLocalPosition(tc.local);
    EXPECT_NEAR(child.position().x, tc.world.x, 1e-4);
    EXPECT_NEAR(child.position().y, tc.world.y, 1e-4);
    // Takes the computed world position back through the parent, so the inverse is checked against
    // the forward path. Tolerances absorb the rounding of float rotation.
    const host::Vec3 back = parent.inverseTransformPoint(child.position());
    EXPECT_NEAR(back.x, tc.local.x, 1e-4);
    EXPECT_NEAR(back.y, tc.local.y, 1e-4);
    // Reparenting to the root keeping the world placement does not move it.
    child.setParent(nullptr, true);
    // Without a parent local and world are the same, so the world value is now expected as the
    // local one. The child takes over the parent's scale in the same way.
    EXPECT_NEAR(child.localPosition().x, tc.world.x, 1e-4);
    EXPECT_NEAR(child.localPosition().y, tc.world.y, 1e-4);
    EXPECT_NEAR(child.localScale().x, tc.parentScale.x, 1e-5);
}

// In "all", the local point (1, 1) is scaled to (2, 2), turned by 180 degrees to (-2, -2) and
// moved by (-2, 3) to (-4, 1). In "turned", (1, 0) becomes (0, 1) and then (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(TransformCase{"shift", {1, 2, 0}, 0, {1, 1, 1}, {3, 4, 0}, {4, 6, 0}},
                      TransformCase{"scaled", {0, 0, 0}, 0, {2, 0.5f, 1}, {3, 4, 0}, {6, 2, 0}},
                      TransformCase{"turned", {1, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {1, 1, 0}},
                      TransformCase{"all", {-2, 3, 0}, 180, {2, 2, 1}, {1, 1, 0}, {-4, 1, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Transform, SetParentWithoutKeepingWorldKeepsLocal) {
    Harness h;
    SceneObject& a = h.engine().createObject("a");
    a.setLocalPosition({5, 0, 0});
    SceneObject& o = h.engine().createObject("o");
    o.setLocalPosition({1, 1, 0});
    o.setParent(&a, false);
    EXPECT_EQ(o.localPosition(), (host::Vec3{1, 1, 0}));
    // The local x of 1 is kept and now counts from the parent at 5, so the object moves in the
    // world.
    EXPECT_FLOAT_EQ(o.position().x, 6.0f);
    // The first object is already the parent of the second, so this would close a cycle and is
    // refused.
    EXPECT_THROW(a.setParent(&o), std::invalid_argument);
}

} // namespace

namespace {
TEST(AppLifecycle, PreferenceStoreSavesItselfAtPauseAndQuitButNotAtResume) {
    Harness h;
    auto store = std::make_unique<host::MemoryPreferenceStore>();
    // Taken before the move: the unique_ptr is null afterwards, while the store itself lives on
    // under Services.
    host::MemoryPreferenceStore& prefs = *store;
    host::Services::setPrefs(std::move(store));
    prefs.setString("k", "1");
    h.pause();
    EXPECT_FALSE(prefs.hasUnsavedChanges());
    // Makes the store dirty while paused, so the check after resume can tell that resuming did not
    // save.
    prefs.setString("k", "2");
    h.resume();
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    h.quit();
    EXPECT_FALSE(prefs.hasUnsavedChanges());
}
} // namespace
