/*
 * Checks the UI layer end to end: where rectangles land, which of them a point hits, how buttons,
 * back presses and timed states react, and which pixels result. The fixtures share one harness. A
 * test builds a canvas and rectangles through the fixture helpers, injects input or changes the
 * screen size, steps frames and then reads back rectangles, counters or pixels. Positions run from
 * the bottom-left corner with y upwards. Most canvases match the screen's width at their reference
 * size, so one canvas unit is one pixel and the expected numbers can be read straight off the
 * boxes.
 */
#include "RenderTestSupport.h"
#include "host/backend/Display.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/SpriteRenderer.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/Animator.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"
#include "host/ui/UiBack.h"
#include "host/ui/UiSystem.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using host::Animator;
using host::Button;
using host::Canvas;
using host::CanvasScaler;
using host::Color;
using host::Input;
using host::Rect;
using host::RectTransform;
using host::SceneObject;
using host::Services;
using host::UIImage;
using host::UIText;
using host::Vec2;
using namespace rendertest;

// Compares the four values separately, so a failure shows which of them is off. The default
// tolerance of a hundredth of a pixel leaves room for expected values written with three decimals.
void expectRect(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Counts the changes of its rectangle's size, listening the way game components do.
class DimensionProbe : public host::Component {
public:
    int calls = 0;
    // Virtual, so a derived probe can replace the reaction while awake() still registers the
    // listener.
    virtual void onRectTransformDimensionsChange() { ++calls; }

protected:
    void awake() override {
        // The looked-up rectangle is used without a null check, so the RectTransform has to be on
        // the object before a probe is added.
        getComponent<RectTransform>()->addDimensionsListener(
            this, &DimensionProbe::onRectTransformDimensionsChange);
    }
};

// Counts the three button events apart, so a test can tell a release that came with a click from
// one that did not. Nothing is counted until listenTo() has been called.
struct Clicks : host::Tracked {
    int presses = 0;
    int releases = 0;
    int clicks = 0;
    void press() { ++presses; }
    void release() { ++releases; }
    void click() { ++clicks; }
    void listenTo(Button& b) {
        b.onPress().add(this, &Clicks::press);
        b.onRelease().add(this, &Clicks::release);
        b.onClick().add(this, &Clicks::click);
    }
};

// Base of the fixtures here. The screen is set to 750 × 1334 for each test, so a canvas with that
// reference starts at scale 1 whatever size a test switches to later.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // The final 0 keeps a video driver that is already set in the environment; the dummy one
        // is only the default and needs no real window.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Services::screen().setSize(750, 1334);
    }

    host::Engine& engine() { return h.engine(); }

    // A match of 0 takes the scale from the screen's width and 1 takes it from the height. A
    // 750-wide reference on a 1080-wide screen at match 0 gives 1080 / 750 = 1.44.
    Canvas& makeCanvas(Vec2 reference, float match, const std::string& name = "Canvas") {
        SceneObject& o = engine().createObject(name);
        o.addComponent<CanvasScaler>(reference, match);
        return o.addComponent<Canvas>();
    }

    // A rectangle anchored at one point of its parent.
    RectTransform& rectAt(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 pivot,
                          Vec2 size, Vec2 position) {
        SceneObject& o = engine().createObject(name, &parent);
        auto& r = o.addComponent<RectTransform>();
        // With both anchors at one point the parent's size adds nothing, so the size delta is the
        // size itself. For anchor and pivot (1, 1), size 200 × 100 and position (-20, -30) on a
        // 750 × 1334 parent, the top-right corner is at (730, 1304) and the bottom-left at (530,
        // 1204).
        r.setAnchors(anchor, anchor);
        r.setPivot(pivot);
        r.setSizeDelta(size);
        r.setAnchoredPosition(position);
        return r;
    }

    // A rectangle with its bottom-left corner at a point of a 1:1 canvas.
    RectTransform& boxAt(const std::string& name, SceneObject& parent, Rect box) {
        // The point is relative to the parent, so nested boxes add up: a box at (10, 10) in a
        // button at (100, 100) starts at (110, 110) on the screen.
        return rectAt(name, parent, {0, 0}, {0, 0}, {box.width, box.height}, {box.x, box.y});
    }

    // As a member of the base class it is built before and destroyed after whatever derived
    // fixtures add, so listeners and displays declared there are gone before the engine goes.
    host::testing::Harness h;
};

// ---- anchoring --------------------------------------------------------------------------------

struct ScreenCase {
    const char* name;
    int width, height;
    // 0 scales by width, 1 by height.
    float match;
    // Both expected rectangles are in screen pixels, while the distances named beside them are in
    // canvas units and grow with the scale.
    Rect cornerPanel;  // anchored top-right, 200 × 100, 20 in from the right and 30 from the top
    Rect stretchPanel; // anchored to all sides, 10, 20 in from the left and bottom, 30, 40 from the
                       // right and top
};

class Anchoring : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// Covers one rectangle of fixed size and one that stretches with its parent. Their sizes and
// margins scale together, while the anchored values stay in canvas units and must not change with
// the screen.
TEST_P(Anchoring, PanelsLandOnTheScreenRectOfTheirAnchorsAtEachSize) {
    const ScreenCase& c = GetParam();
    Canvas& canvas = makeCanvas({750, 1334}, c.match);
    RectTransform& corner =
        rectAt("corner", canvas.sceneObject(), {1, 1}, {1, 1}, {200, 100}, {-20, -30});
    SceneObject& stretchObject = engine().createObject("stretch", &canvas.sceneObject());
    RectTransform& stretch = stretchObject.addComponent<RectTransform>();
    stretch.setAnchors({0, 0}, {1, 1});
    // Offsets run from each anchor to the matching corner, so the insets from the right and top
    // are negative.
    stretch.setOffsets({10, 20}, {-30, -40});

    // Laid out first at the reference size, then the screen changes: the anchored positions stay.
    h.step();
    Services::screen().setSize(c.width, c.height);
    h.step();
    expectRect(corner.screenRect(), c.cornerPanel);
    expectRect(stretch.screenRect(), c.stretchPanel);
    EXPECT_NEAR(corner.anchoredPosition().x, -20, 1e-3f);
    EXPECT_NEAR(corner.anchoredPosition().y, -30, 1e-3f);
    EXPECT_NEAR(stretch.offsetMax().y, -40, 1e-3f);
}

// At 1080 × 1920 matched by width the scale is 1.44: the corner panel is 288 × 144 and its left
// edge is 1080 - 28.8 - 288 = 763.2. Matched by height the scale is 1920 / 1334 = 1.43928, hence
// the slightly different third case. In the last case the height is unchanged, so the scale stays
// 1 and only the extra width shows: 1500 - 20 - 200 = 1280.
INSTANTIATE_TEST_SUITE_P(
    Screens, Anchoring,
    ::testing::Values(
        ScreenCase{"Reference", 750, 1334, 0, {530, 1204, 200, 100}, {10, 20, 710, 1274}},
        ScreenCase{"TallerMatchWidth",
                   1080,
                   1920,
                   0,
                   {763.2f, 1732.8f, 288, 144},
                   {14.4f, 28.8f, 1022.4f, 1833.6f}},
        ScreenCase{"TallerMatchHeight",
                   1080,
                   1920,
                   1,
                   {763.358f, 1732.894f, 287.856f, 143.928f},
                   {14.393f, 28.786f, 1022.429f, 1833.643f}},
        ScreenCase{
            "WiderMatchHeight", 1500, 1334, 1, {1280, 1204, 200, 100}, {10, 20, 1460, 1274}}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
        // GoogleTest builds the test's name from this, so the case names must be unique and hold
        // only letters and digits.
        return std::string(param.param.name);
    });

// The width ratio is 1500 / 750 = 2 and the height ratio 667 / 1334 = 0.5. Their base-2 logarithms
// are 1 and -1, the mean is 0 and 2 to the power 0 is 1. A plain average of the ratios would give
// 1.25.
TEST_F(UiTest, ScaleFactorBlendsWidthAndHeightOnALogScale) {
    const CanvasScaler scaler({750, 1334}, 0.5f);
    // Twice as wide and half as high: the two cancel.
    EXPECT_NEAR(scaler.scaleFactorFor({1500, 667}), 1.0f, 1e-6f);
    EXPECT_NEAR(CanvasScaler({750, 1334}, 0).scaleFactorFor({1500, 667}), 2.0f, 1e-6f);
    EXPECT_NEAR(CanvasScaler({750, 1334}, 1).scaleFactorFor({1500, 667}), 0.5f, 1e-6f);
}

TEST_F(UiTest, ChildrenAreLaidOutInTheirParentsRectangle) {
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    // Pivot at its bottom-left corner, anchored at the centre: the parent covers (375, 667)-(575,
    // 767).
    RectTransform& parent =
        rectAt("parent", canvas.sceneObject(), {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0});
    // Pivoted at its centre and placed 10, 10 from the parent's corner, its centre is at (385,
    // 677). Half of its size of 20 taken off brings the corner back to the parent's own, (375,
    // 667).
    RectTransform& dot =
        rectAt("dot", parent.sceneObject(), {0, 0}, {0.5f, 0.5f}, {20, 20}, {10, 10});
    SceneObject& barObject = engine().createObject("bar", &parent.sceneObject());
    RectTransform& bar = barObject.addComponent<RectTransform>();
    // Mixes both kinds of anchoring. Across, the anchors meet, so the width is the delta of 10.
    // Upwards they span the parent, so the height is 100 - 20 = 80, which leaves 10 free at each
    // end.
    bar.setAnchors({0.5f, 0}, {0.5f, 1});
    bar.setSizeDelta({10, -20});
    h.step();
    expectRect(parent.screenRect(), {375, 667, 200, 100});
    expectRect(dot.screenRect(), {375, 667, 20, 20});
    expectRect(bar.screenRect(), {470, 677, 10, 80});
    // The local rectangle is measured from the pivot, here the centre, so it starts at minus half
    // the size and does not depend on where the parent is.
    expectRect(bar.rect(), {-5, -40, 10, 80});
}

// The pivot is the bottom-left corner, so that corner stays at (200, 300) under both changes. The
// results are read without stepping a frame: the geometry has to follow the transform at once.
TEST_F(UiTest, RotationAndScaleTurnAndGrowTheRectangleAboutItsPivot) {
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    RectTransform& panel =
        rectAt("panel", canvas.sceneObject(), {0, 0}, {0, 0}, {100, 50}, {200, 300});
    panel.sceneObject().setLocalScale({2, 2, 1});
    expectRect(panel.screenRect(), {200, 300, 200, 100});
    panel.sceneObject().setLocalScale({1, 1, 1});
    panel.sceneObject().setLocalRotation(90);
    // A quarter turn counterclockwise takes the top-right corner's distance from the pivot, (100,
    // 50), to (-50, 100), which puts it at (150, 400).
    const auto corners = panel.worldCorners(); // bottom-left, top-left, top-right, bottom-right
    EXPECT_NEAR(corners[0].x, 200, 1e-3f);
    EXPECT_NEAR(corners[0].y, 300, 1e-3f);
    EXPECT_NEAR(corners[2].x, 150, 1e-3f);
    EXPECT_NEAR(corners[2].y, 400, 1e-3f);
    // Turned back about the pivot, this point is at (90, 40) inside the 100 × 50 panel, while the
    // next one comes out at (10, -40), below it.
    EXPECT_TRUE(panel.containsScreenPoint({160, 390}));
    EXPECT_FALSE(panel.containsScreenPoint({240, 310})); // where it was before turning
}

// Local position and anchored position are two views of one place: writing the first must show in
// the second. Otherwise a relayout after a screen change would undo the move.
TEST_F(UiTest, MovingTheObjectMovesTheAnchoredPositionWhichThenFollowsTheAnchors) {
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    RectTransform& tip =
        rectAt("tip", canvas.sceneObject(), {1, 1}, {1, 1}, {200, 100}, {-20, -30});
    h.step();
    host::Vec3 p = tip.sceneObject().localPosition();
    p.y += 55; // as a local move tween does
    tip.sceneObject().setLocalPosition(p);
    // -30 + 55 = 25 canvas units, now above the anchor at the parent's top.
    EXPECT_NEAR(tip.anchoredPosition().y, 25, 1e-3f);
    Services::screen().setSize(1080, 1920);
    h.step();
    EXPECT_NEAR(tip.anchoredPosition().y, 25, 1e-3f);
    EXPECT_NEAR(tip.screenRect().yMax(), 1920 + 1.44f * 25, 0.01f); // 25 above the top
    tip.setAnchoredPosition({0, 0});
    EXPECT_NEAR(tip.screenRect().xMax(), 1080, 0.01f);
    EXPECT_NEAR(tip.screenRect().yMax(), 1920, 0.01f);
}

// Moving an anchor takes the rectangle's edge along, because the offset from it is what is kept.
// The top anchor ends at 2160 × 0.9259259, about 2000, and the zero offset puts the panel's top
// edge there.
TEST_F(UiTest, SettingAnchorsKeepsTheOffsetsFromThem) {
    Canvas& canvas = makeCanvas({1080, 2160}, 0);
    Services::screen().setSize(1080, 2160);
    SceneObject& o = engine().createObject("safe", &canvas.sceneObject());
    RectTransform& panel = o.addComponent<RectTransform>();
    panel.setAnchors({0, 0}, {1, 1});
    panel.setOffsets({0, 0}, {0, 0});
    panel.setAnchors({0, 0}, {1, 0.9259259f}); // a notch at the top
    // A wider tolerance than usual, as the anchor fraction is rounded.
    expectRect(panel.screenRect(), {0, 0, 1080, 2000}, 0.05f);
    EXPECT_NEAR(panel.offsetMin().x, 0, 1e-3f);
    EXPECT_NEAR(panel.offsetMax().y, 0, 1e-3f);
}

// The report is about size, not place, and comes once per change rather than once per frame, so
// each check runs after the layout had its chance to report again.
TEST_F(UiTest, ASizeChangeIsReportedToTheObjectsComponentsOnce) {
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    SceneObject& stretchObject = engine().createObject("stretch", &canvas.sceneObject());
    RectTransform& stretch = stretchObject.addComponent<RectTransform>();
    stretch.setAnchors({0, 0}, {1, 1});
    auto& stretchProbe = stretchObject.addComponent<DimensionProbe>();
    // A second probe on the same object: one listener must not use up the report for the other.
    auto& stretchProbe2 = stretchObject.addComponent<DimensionProbe>();
    RectTransform& fixed =
        rectAt("fixed", canvas.sceneObject(), {1, 1}, {1, 1}, {200, 100}, {0, 0});
    auto& fixedProbe = fixed.sceneObject().addComponent<DimensionProbe>();
    // The canvas object has a rectangle of its own, on which the probe's awake() relies.
    auto& canvasProbe = canvas.sceneObject().addComponent<DimensionProbe>();

    h.step(2);
    EXPECT_EQ(stretchProbe.calls, 0); // the first layout only measures
    // The width stays at the reference, so the scale remains 1 and only the height grows. The
    // canvas and the stretched rectangle change size, while the one fixed to the top-right corner
    // just moves up.
    Services::screen().setSize(750, 1500);
    h.step(2);
    EXPECT_EQ(stretchProbe.calls, 1);
    EXPECT_EQ(stretchProbe2.calls, 1);
    EXPECT_EQ(canvasProbe.calls, 1);
    EXPECT_EQ(fixedProbe.calls, 0); // moved, same size

    // From here the changes come from the rectangles themselves and not from the screen.
    stretch.setAnchors({0, 0}, {1, 0.5f});
    fixed.setSizeDelta({10, 10});
    // The probe stays registered but is disabled before the layout runs, so its count must remain
    // at 1 while its neighbour goes to 2.
    stretchProbe2.setEnabled(false);
    h.step();
    EXPECT_EQ(stretchProbe.calls, 2);
    EXPECT_EQ(stretchProbe2.calls, 1);
    EXPECT_EQ(fixedProbe.calls, 1);
}

TEST_F(UiTest, AFailingSizeListenerIsLoggedAndTheOthersStillHear) {
    struct Throwing : DimensionProbe {
        // The base's awake() registers a pointer to the virtual member, so the call arrives here.
        void onRectTransformDimensionsChange() override {
            throw std::runtime_error("bad listener");
        }
    };
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    // Added ahead of the counting probe, so that its failure can get in the way of a listener
    // added later.
    canvas.sceneObject().addComponent<Throwing>();
    auto& probe = canvas.sceneObject().addComponent<DimensionProbe>();
    h.step();
    Services::screen().setSize(800, 1334);
    h.step();
    EXPECT_EQ(probe.calls, 1);
    // Exactly one error: the exception is logged for the one size change and does not leave the
    // step.
    EXPECT_EQ(h.errorCount(), 1);
}

// ---- raycast ----------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    Vec2 point;
    bool overUi;
};

// Sets out one rectangle for each reason a point may or may not count as over the UI, far enough
// apart that each test point concerns a single one.
class Raycast : public UiTest, public ::testing::WithParamInterface<HitCase> {
protected:
    Raycast() {
        Canvas& canvas = makeCanvas({750, 1334}, 0);
        SceneObject& root = canvas.sceneObject();
        boxAt("target", root, {100, 100, 100, 100}).sceneObject().addComponent<UIImage>();
        // Images are targets unless told otherwise, and labels are the reverse, so each kind is
        // tried with its default and with the opposite setting.
        boxAt("ignored", root, {300, 100, 100, 100})
            .sceneObject()
            .addComponent<UIImage>()
            .setRaycastTarget(false);
        boxAt("label", root, {500, 100, 100, 100}).sceneObject().addComponent<UIText>("label");
        boxAt("clickableLabel", root, {500, 300, 100, 100})
            .sceneObject()
            .addComponent<UIText>("label")
            .setRaycastTarget(true);
        // The object has no image, so the button itself has to be the target. Being
        // non-interactable stops its events but not its hold on the point, so a touch does not
        // fall through it.
        boxAt("button", root, {100, 400, 100, 100})
            .sceneObject()
            .addComponent<Button>()
            .setInteractable(false);
        SceneObject& hidden = boxAt("hidden", root, {300, 400, 100, 100}).sceneObject();
        hidden.addComponent<UIImage>();
        hidden.setActive(false);
        // Its centre is at (375, 1000): half the canvas's width from the anchor, and 1000 up.
        RectTransform& turned =
            rectAt("turned", root, {0.5f, 0}, {0.5f, 0.5f}, {100, 100}, {0, 1000});
        turned.sceneObject().setLocalRotation(45);
        turned.sceneObject().addComponent<UIImage>();
        // A frame runs before the points are asked about, so the layout and the active flags are
        // in effect.
        h.step();
    }
};

// Asks the UI directly and through the input layer, since the two answers must agree.
TEST_P(Raycast, FindsActiveTargetsUnderThePointAndTheTouchLayerAsksTheSame) {
    const HitCase& c = GetParam();
    EXPECT_EQ(host::ui::isOverUi(h.engine(), c.point), c.overUi);
    EXPECT_EQ(Input::of(h.engine()).isOverGui(c.point), c.overUi);
}

// The edge case is the box's top-right corner, so the borders belong to the rectangle. The square
// of side 100 turned by 45 degrees reaches 70.7 from its centre along each axis. (435, 1000) is 60
// away along x and inside, though outside the unturned square. (420, 1045) is off by 45 both ways,
// and 45 + 45 = 90 exceeds 70.7, so it is outside.
INSTANTIATE_TEST_SUITE_P(Points, Raycast,
                         ::testing::Values(HitCase{"OnATargetImage", {150, 150}, true},
                                           HitCase{"OnItsEdge", {200, 200}, true},
                                           HitCase{"OnAnImageThatIsNoTarget", {350, 150}, false},
                                           HitCase{"OnALabel", {550, 150}, false},
                                           HitCase{"OnALabelThatIsATarget", {550, 350}, true},
                                           HitCase{"OnANonInteractableButton", {150, 450}, true},
                                           HitCase{"OnAnInactiveImage", {350, 450}, false},
                                           HitCase{"InsideATurnedSquare", {435, 1000}, true},
                                           HitCase{"InItsBoxButOutsideIt", {420, 1045}, false},
                                           HitCase{"OnNothing", {50, 50}, false}),
                         [](const ::testing::TestParamInfo<HitCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(UiTest, FingersKnowWhetherTheyStartedOverUi) {
    Canvas& canvas = makeCanvas({750, 1334}, 0);
    boxAt("panel", canvas.sceneObject(), {0, 0, 100, 100}).sceneObject().addComponent<UIImage>();
    Input& input = Input::of(h.engine());
    input.injectFingerDown(0, {50, 50});
    input.injectFingerDown(1, {500, 500});
    h.step();
    // Stops the test here if the finger is missing, before the pointer is used.
    ASSERT_NE(input.finger(0), nullptr);
    EXPECT_TRUE(input.finger(0)->startedOverGui);
    EXPECT_FALSE(input.finger(1)->startedOverGui);
}

// ---- buttons ----------------------------------------------------------------------------------

class ButtonTest : public UiTest {
protected:
    // The button covers (100, 100) to (300, 200), which the points in the tests below refer to.
    // The canvas is a reference member, so it is created in the initializer list, when the base's
    // harness already exists.
    ButtonTest() : canvas(makeCanvas({750, 1334}, 0)) {
        SceneObject& o = boxAt("button", canvas.sceneObject(), {100, 100, 200, 100}).sceneObject();
        o.addComponent<UIImage>();
        button = &o.addComponent<Button>();
        clicks.listenTo(*button);
    }

    // Puts down and up in separate frames. The lift carries no position, so the move before it
    // decides where the finger leaves. Both reach the button in the second frame.
    void tap(Vec2 down, Vec2 up) {
        Input& input = Input::of(h.engine());
        input.injectFingerDown(0, down);
        h.step();
        input.injectFingerMove(0, up);
        input.injectFingerUp(0);
        h.step();
    }

    Canvas& canvas;
    // Belongs to its scene object, so it must not be used once a test has destroyed that object.
    Button* button = nullptr;
    Clicks clicks;
};

struct PressCase {
    const char* name;
    Vec2 down;
    Vec2 up;
    bool interactable;
    int presses, releases, clicks;
};

class ButtonPresses : public ButtonTest, public ::testing::WithParamInterface<PressCase> {};

// A release answers every press, but a click also needs the lift to be over the button. A finger
// that went down elsewhere gives nothing, even when it is lifted over the button.
TEST_P(ButtonPresses, PressReleaseAndClickFollowWhereTheFingerWentDownAndUp) {
    const PressCase& c = GetParam();
    button->setInteractable(c.interactable);
    tap(c.down, c.up);
    EXPECT_EQ(clicks.presses, c.presses);
    EXPECT_EQ(clicks.releases, c.releases);
    EXPECT_EQ(clicks.clicks, c.clicks);
    // Holds in each case, including the ones that never pressed: no press may outlive its finger.
    EXPECT_FALSE(button->isPressed());
}

// (250, 180) is a different point of the same button, so moving within it keeps the click. (400,
// 150) is 100 to the right of its edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPresses,
    ::testing::Values(PressCase{"DownAndUpOver", {150, 150}, {250, 180}, true, 1, 1, 1},
                      PressCase{"UpElsewhere", {150, 150}, {400, 150}, true, 1, 1, 0},
                      PressCase{"DownElsewhere", {400, 150}, {150, 150}, true, 0, 0, 0},
                      PressCase{"NotInteractable", {150, 150}, {150, 150}, false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PressCase>& param) { return std::string(param.param.name); });

// Checks between the two frames, which tap() cannot show: the press must not wait for the lift.
TEST_F(ButtonTest, PressAndReleaseArriveInTheFramesOfDownAndUp) {
    Input& input = Input::of(h.engine());
    input.injectFingerDown(0, {150, 150});
    h.step();
    EXPECT_EQ(clicks.presses, 1);
    EXPECT_EQ(clicks.releases, 0);
    EXPECT_TRUE(button->isPressed());
    input.injectFingerUp(0);
    h.step();
    EXPECT_EQ(clicks.releases, 1);
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(ButtonTest, AnImageOverTheButtonTakesThePressUnlessItIsNoTarget) {
    // Made after the button on the same canvas, so it is the later sibling and lies on top,
    // covering the whole screen.
    UIImage& cover = boxAt("cover", canvas.sceneObject(), {0, 0, 750, 1334})
                         .sceneObject()
                         .addComponent<UIImage>();
    tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks.presses, 0);
    cover.setRaycastTarget(false);
    tap({150, 150}, {150, 150});
    // The count is 1 and not 2 because the first tap was stopped by the cover.
    EXPECT_EQ(clicks.clicks, 1);
}

// The icon covers (110, 110) to (130, 130) on the screen and has no button of its own, so the
// press has to climb to its parent.
TEST_F(ButtonTest, APressOnATargetInsideTheButtonReachesTheButton) {
    SceneObject& icon = boxAt("icon", button->sceneObject(), {10, 10, 20, 20}).sceneObject();
    icon.addComponent<UIImage>();
    tap({115, 115}, {115, 115});
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(ButtonTest, ABackgroundPauseReleasesWithoutAClick) {
    Input::of(h.engine()).injectFingerDown(0, {150, 150});
    h.step();
    // The release has to come from the pause itself, as it is checked before another frame is
    // stepped.
    h.pause();
    EXPECT_EQ(clicks.releases, 1);
    EXPECT_FALSE(button->isPressed());
    h.step();
    h.resume();
    // The finger's real lift comes late. Its press has already ended, so it must bring neither a
    // second release nor a click.
    Input::of(h.engine()).injectFingerUp(0);
    h.step();
    EXPECT_EQ(clicks.releases, 1);
    EXPECT_EQ(clicks.clicks, 0);
}

TEST_F(ButtonTest, MadeNonInteractableWhilePressedItStillReleasesButDoesNotClick) {
    Input::of(h.engine()).injectFingerDown(0, {150, 150});
    h.step();
    // Whether the button is interactable is asked again for the click, but a press that has begun
    // still gets its release, so listeners that started something can end it.
    button->setInteractable(false);
    Input::of(h.engine()).injectFingerUp(0);
    h.step();
    EXPECT_EQ(clicks.releases, 1);
    EXPECT_EQ(clicks.clicks, 0);
}

// Two questions are kept apart: isPressed() lasts until the lift wherever the finger goes, while
// isPressedInside() follows whether it is over the button. The button ends at x = 300, so 500 is
// off it and 160 is on it again.
TEST_F(ButtonTest, PressedInsideFollowsTheFingerOffAndBackOn) {
    Input& input = Input::of(h.engine());
    input.injectFingerDown(0, {150, 150});
    h.step();
    EXPECT_TRUE(button->isPressedInside());
    input.injectFingerMove(0, {500, 150});
    h.step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(button->isPressedInside());
    input.injectFingerMove(0, {160, 150});
    h.step();
    EXPECT_TRUE(button->isPressedInside());
    input.injectFingerUp(0);
    h.step();
    EXPECT_FALSE(button->isPressedInside());
    EXPECT_EQ(clicks.clicks, 1); // sliding off and back still clicks
}

// The press listener removes the object while the press is being handled, and the finger's lift
// follows a frame later. Only the counters are read afterwards, as the button pointer is no longer
// valid.
TEST_F(ButtonTest, AButtonDestroyedByItsPressListenerIsLeftAlone) {
    button->onPress().add(
        host::Callback<>::of(h.life(), [this] { engine().destroy(&button->sceneObject()); }));
    tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks.presses, 1);
    EXPECT_EQ(clicks.clicks, 0);
    EXPECT_EQ(h.errorCount(), 0);
}

// Calls the pointer functions directly with ids 3 and 4, so no frames are needed. The first lift
// is over the button and clicks, but the other pointer still holds it down. The second lift is at
// x = 900, off the button, and only releases.
TEST_F(ButtonTest, TwoFingersPressIndependently) {
    host::ui::pointerDown(h.engine(), {150, 150}, 3);
    host::ui::pointerDown(h.engine(), {160, 150}, 4);
    host::ui::pointerUp(h.engine(), {150, 150}, 3);
    EXPECT_TRUE(button->isPressed());
    host::ui::pointerUp(h.engine(), {900, 150}, 4);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks.presses, 2);
    EXPECT_EQ(clicks.releases, 2);
    EXPECT_EQ(clicks.clicks, 1);
}

// ---- animator ---------------------------------------------------------------------------------

TEST_F(UiTest, AnimatorRunsTheStateOfEachValueWithItsElapsedTime) {
    SceneObject& o = engine().createObject("group");
    Animator& animator = o.addComponent<Animator>();
    std::vector<std::pair<bool, float>> calls;
    // Records the time passed on each call. Only this state touches the scale, so the object shows
    // the last time it ran even after the other state takes over.
    animator.addState("state", true, [&](SceneObject& target, float t) {
        calls.emplace_back(true, t);
        target.setLocalScale({1 + t, 1 + t, 1});
    });
    animator.addState("state", false, [&](SceneObject&, float t) { calls.emplace_back(false, t); });
    // Multiples of a quarter are exact in binary, so the recorded times can be compared for
    // equality.
    h.setFrameTime(0.25f);

    EXPECT_FALSE(animator.getBool("state"));
    h.step();
    animator.setBool("state", true);
    h.step(2);
    animator.setBool("state", true); // the same value: no restart
    h.step();
    animator.setBool("state", !animator.getBool("state"));
    h.step();
    // One call per frame over five frames. The clock starts again at 0.25 when the value changes
    // and runs on through 0.25, 0.5 and 0.75 while it does not.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], std::make_pair(false, 0.25f));
    EXPECT_EQ(calls[1], std::make_pair(true, 0.25f));
    EXPECT_EQ(calls[2], std::make_pair(true, 0.5f));
    EXPECT_EQ(calls[3], std::make_pair(true, 0.75f));
    EXPECT_EQ(calls[4], std::make_pair(false, 0.25f));
    // 1 + 0.75 from the last frame of the true state.
    EXPECT_FLOAT_EQ(o.localScale().x, 1.75f);
    // An unknown name reads as false rather than failing.
    EXPECT_FALSE(animator.getBool("unknown"));
}

TEST_F(UiTest, AnimatorStandsStillWhenTimeStops) {
    SceneObject& o = engine().createObject("pulse");
    Animator& animator = o.addComponent<Animator>();
    animator.addState("on", true, [](SceneObject& target, float t) { target.setLocalRotation(t); });
    animator.setBool("on", true);
    h.setFrameTime(0.5f);
    h.step();
    // With the time scale at 0, three more frames must add nothing to the single 0.5 already
    // counted.
    engine().setTimeScale(0);
    h.step(3);
    EXPECT_FLOAT_EQ(animator.stateTime("on"), 0.5f);
    EXPECT_FLOAT_EQ(o.localRotation(), 0.5f);
}

// ---- back ---------------------------------------------------------------------------------------

// Back goes to the part drawn on top, whatever order the parts took it in: a dialog made over a
// panel after the panel took back, an overlay canvas of a higher sorting order. Parts off screen,
// released or whose owner is going are not asked; one that passes hands the press down, and the
// back action's fallback comes last.
TEST_F(UiTest, BackGoesToThePartDrawnOnTopWhateverOrderItTookBackIn) {
    std::vector<std::string> calls;
    Input& input = Input::of(engine());
    input.back().setFallback([&] { calls.push_back("fallback"); });
    Canvas& screen = makeCanvas({750, 1334}, 0, "Screen");
    SceneObject& home = screen.sceneObject();
    // Created before the panel, so the panel is the later sibling and is drawn over it, though the
    // dialog takes back after it.
    SceneObject& dialog = boxAt("dialog", home, {0, 0, 750, 1334}).sceneObject();
    SceneObject& panel = boxAt("panel", home, {0, 0, 750, 1334}).sceneObject();
    Canvas& overlayCanvas = makeCanvas({750, 1334}, 0, "Overlay");
    overlayCanvas.setSortingOrder(5);
    SceneObject& overlay =
        boxAt("ad", overlayCanvas.sceneObject(), {0, 0, 750, 1334}).sceneObject();
    overlay.setActive(false);
    // Its action would take the press if asked, so any call to it would show up in the list.
    SceneObject& unplaced = engine().createObject("not on a canvas");
    // Builds an action that notes its name and returns whether it takes the press: true ends the
    // search, false hands it on. It keeps a reference to the list and the name as a pointer, which
    // the string literals outlive.
    auto taker = [&](const char* name, bool takes) {
        return [&calls, name, takes] {
            calls.push_back(name);
            return takes;
        };
    };
    host::ui::takeBack(overlay, h.life(), taker("ad", true));
    const int panelId = host::ui::takeBack(panel, h.life(), taker("panel", true));
    // The canvas's own object lies under the dialog and the panel, so it is asked only when
    // neither of them takes the press.
    host::ui::takeBack(home, h.life(), taker("home passes", false));
    host::ui::takeBack(unplaced, h.life(), taker("unplaced", true));
    // Ending this life later withdraws the dialog's action without naming its id, unlike the
    // panel's, which is released by id.
    auto ownedDialog = std::make_unique<host::Life>();
    host::ui::takeBack(dialog, *ownedDialog, taker("dialog", true));

    // Clears the list first, so the result holds the calls of this one press. Escape stands for
    // back here.
    auto press = [&] {
        calls.clear();
        input.injectKeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        h.step();
        return calls;
    };
    using Calls = std::vector<std::string>;
    // The dialog took back last, but the panel is the later sibling: drawn over it.
    EXPECT_EQ(press(), Calls{"panel"});
    overlay.setActive(true);
    EXPECT_EQ(press(), Calls{"ad"}) << "the overlay canvas draws over the screen";
    overlay.setActive(false);
    host::ui::releaseBack(engine(), panelId);
    EXPECT_EQ(press(), Calls{"dialog"});
    ownedDialog.reset();
    // With the dialog's owner gone, the home action is asked and passes, so the fallback follows.
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(press(), (Calls{"home passes", "fallback"}));
    screen.setEnabled(false);
    EXPECT_EQ(press(), Calls{"fallback"}) << "a canvas turned off shows nothing that takes back";
    screen.setEnabled(true);

    // A broken action keeps the press: nothing under it reacts.
    host::ui::takeBack(dialog, h.life(), []() -> bool { throw std::runtime_error("broken"); });
    // An empty list means that neither the home action nor the fallback was asked after the
    // exception.
    EXPECT_EQ(press(), Calls{});
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "broken"), 1);
}

// ---- drawing ----------------------------------------------------------------------------------

// A 100 × 200 picture in memory with a canvas of the same reference size (scale 1).
class UiDrawTest : public UiTest {
protected:
    // The display opens before the canvas is made. The tests read boxes as pixels, which needs the
    // screen at 100 × 200 and not at the size set by the base fixture.
    UiDrawTest() {
        display = host::Display::openHeadless(h.engine(), 100, 200);
        canvas = &makeCanvas({100, 200}, 0);
    }
    UIImage& imageAt(const std::string& name, SceneObject& parent, Rect box, Color color) {
        return boxAt(name, parent, box).sceneObject().addComponent<UIImage>(color);
    }
    std::unique_ptr<host::Display> display;
    Canvas* canvas = nullptr;
};

// The child's box is relative to its parent, so it lands at (30, 30) to (50, 50). The sibling
// covers (50, 10) to (80, 40): it wins at (55, 15), where it overlaps the red parent, but ends
// below (55, 50), where red shows again.
TEST_F(UiDrawTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    UIImage& parent = imageAt("parent", canvas->sceneObject(), {10, 10, 50, 50}, {1, 0, 0, 1});
    imageAt("child", parent.sceneObject(), {20, 20, 20, 20}, {0, 0, 1, 1});
    imageAt("sibling", canvas->sceneObject(), {50, 10, 30, 30}, {0, 1, 0, 1});
    h.step();
    const host::Texture shot = display->readPixels();
    expectBox(shot, 30, 30, 50, 50, kBlue);
    EXPECT_EQ(rgbAt(shot, 15, 15), kRed);
    EXPECT_EQ(rgbAt(shot, 55, 15), kGreen);
    EXPECT_EQ(rgbAt(shot, 55, 50), kRed);
    EXPECT_EQ(rgbAt(shot, 5, 5), kBlack);
}

TEST_F(UiDrawTest, TheUiIsDrawnOverTheWorldAndCanvasesBySortingOrder) {
    SceneObject& eye = engine().createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<host::Camera>().setBackgroundColor(Color::black());
    // The world sprite has a far higher sorting order than either canvas, so it would cover them
    // if sprites and canvases were sorted together.
    engine()
        .createObject("world")
        .addComponent<host::SpriteRenderer>(solidSprite(1000, 1000, {0, 1, 0, 1}))
        .setSortingOrder(1000);
    imageAt("panel", canvas->sceneObject(), {0, 0, 40, 40}, {1, 0, 0, 1});
    Canvas& front = makeCanvas({100, 200}, 0, "Front");
    canvas->setSortingOrder(1); // the earlier canvas now draws last
    imageAt("front", front.sceneObject(), {20, 20, 40, 40}, {0, 0, 1, 1});
    h.step();
    const host::Texture shot = display->readPixels();
    EXPECT_EQ(rgbAt(shot, 90, 190), kGreen);
    // The two panels overlap from (20, 20) to (40, 40), so this point tells which canvas draws
    // last. (50, 50) is covered by the front one alone.
    EXPECT_EQ(rgbAt(shot, 30, 30), kRed);
    EXPECT_EQ(rgbAt(shot, 50, 50), kBlue);
}

TEST_F(UiDrawTest, ImagesFadeAndKeepTheirAspectWhenAsked) {
    UIImage& faded = imageAt("faded", canvas->sceneObject(), {0, 0, 20, 20}, {1, 0, 0, 0.5f});
    UIImage& picture = boxAt("picture", canvas->sceneObject(), {20, 100, 40, 40})
                           .sceneObject()
                           .addComponent<UIImage>(solidSprite(20, 10, {0, 0, 1, 1}));
    picture.setPreserveAspect(true);
    h.step();
    const host::Texture shot = display->readPixels();
    // Half-transparent red over black: 255 × 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(rgbAt(shot, 10, 10), (Rgb{128, 0, 0}));
    expectBox(shot, 20, 110, 60, 130, kBlue); // 40 × 20, centred in the 40 × 40 box
    faded.setAlpha(0);
    picture.setPreserveAspect(false);
    // Read without stepping a frame: the picture is drawn from the current state of the images.
    const host::Texture after = display->readPixels();
    EXPECT_EQ(rgbAt(after, 10, 10), kBlack);
    expectBox(after, 20, 100, 60, 140, kBlue);
}

TEST_F(UiDrawTest, ASlicedImageKeepsItsCornersAndStretchesItsSidesAndMiddle) {
    // 12 × 12: 4-pixel red corners, green sides, a blue middle.
    auto texture = std::make_shared<host::Texture>(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // True in the outer 4 pixels on either side. Both flags make a corner, one a side,
            // none the middle, so each of the nine parts can be told by its colour.
            const bool sideX = x < 4 || x >= 8;
            const bool sideY = y < 4 || y >= 8;
            texture->setPixel(x, y,
                              sideX && sideY   ? Color{1, 0, 0, 1}
                              : sideX || sideY ? Color{0, 1, 0, 1}
                                               : Color{0, 0, 1, 1});
        }
    }
    UIImage& image = boxAt("panel", canvas->sceneObject(), {10, 20, 60, 100})
                         .sceneObject()
                         .addComponent<UIImage>(host::Sprite::ofTexture(texture));
    image.setBorder({4, 4, 4, 4});
    h.step();
    host::Texture shot = display->readPixels();
    // The panel covers (10, 20) to (70, 120), so the far corners start 4 pixels before its ends,
    // at 70 - 4 = 66 and 120 - 4 = 116.
    for (const auto& [x0, y0] : {std::pair{10, 20}, {66, 20}, {10, 116}, {66, 116}}) {
        expectBox(shot, x0, y0, x0 + 4, y0 + 4, kRed); // corners at their size
    }
    expectBox(shot, 14, 20, 66, 24, kGreen);  // the bottom side, stretched along
    expectBox(shot, 10, 24, 14, 116, kGreen); // the left side
    expectBox(shot, 14, 24, 66, 116, kBlue);  // the middle, both ways

    // Smaller than its borders: the corners share what there is.
    image.getComponent<host::RectTransform>()->setSizeDelta({6, 6});
    h.step();
    shot = display->readPixels();
    const host::Rect r = image.getComponent<host::RectTransform>()->screenRect();
    expectBox(shot, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.xMax()),
              static_cast<int>(r.yMax()), kRed);
}

// The lit pixels' box inside a screen box.
Rect litBox(const host::Texture& shot, Rect within) {
    // The start values lie beyond any pixel, so the first lit one replaces all four. The upper
    // bounds are exclusive, hence the + 1 below, and a single lit pixel gives a box of size 1 × 1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(within.y); y < static_cast<int>(within.yMax()); ++y) {
        for (int x = static_cast<int>(within.x); x < static_cast<int>(within.xMax()); ++x) {
            if (rgbAt(shot, x, y) != kBlack) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    // The upper bound is still -1 when nothing was lit, and the result is then an empty rectangle.
    return x1 < 0 ? Rect{}
                  : Rect{static_cast<float>(x0), static_cast<float>(y0),
                         static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
}

// Compares where the glyphs' pixels fall with the label's box, (5, 60) to (95, 140). The
// tolerances allow for the space a font leaves around its glyphs.
TEST_F(UiDrawTest, TextSitsInItsRectangleByItsAlignment) {
    RectTransform& box = boxAt("label", canvas->sceneObject(), {5, 60, 90, 80});
    UIText& label = box.sceneObject().addComponent<UIText>("Hi", 20);
    const Rect area{0, 0, 100, 200};

    label.setAlignment(host::TextAnchor::UpperLeft);
    const Rect upperLeft = litBox(display->readPixels(), area);
    label.setAlignment(host::TextAnchor::LowerRight);
    const Rect lowerRight = litBox(display->readPixels(), area);
    label.setAlignment(host::TextAnchor::MiddleCenter);
    const Rect middle = litBox(display->readPixels(), area);

    // Without any lit pixels the distances below would say nothing, so the test ends here in that
    // case.
    ASSERT_GT(upperLeft.width, 0);
    EXPECT_LE(upperLeft.x - 5, 4);        // near the left edge
    EXPECT_LE(140 - upperLeft.yMax(), 8); // near the top (less the line's ascent gap)
    EXPECT_LE(95 - lowerRight.xMax(), 4);
    EXPECT_LE(lowerRight.y - 60, 8);
    EXPECT_NEAR(middle.center().x, 50, 2);
    // Alignment moves the text but must not change how wide it is drawn.
    EXPECT_NEAR(middle.width, upperLeft.width, 0.5f);
    for (const Rect& r : {upperLeft, lowerRight, middle}) {
        EXPECT_GE(r.x, 5);
        EXPECT_LE(r.xMax(), 95);
        EXPECT_GE(r.y, 60);
        EXPECT_LE(r.yMax(), 140);
    }
}

TEST_F(UiDrawTest, TextIsSetAgainOnlyWhenWhatItShowsChanges) {
    RectTransform& box = boxAt("label", canvas->sceneObject(), {0, 0, 100, 50});
    UIText& label = box.sceneObject().addComponent<UIText>("Score", 20);
    h.step(2);
    // Holding on to the texture keeps its address from being reused, so comparing pointers later
    // does tell whether a new one was made.
    const std::shared_ptr<host::Texture> first = label.texture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->height(), label.texture()->height());
    label.setAlpha(0.2f);
    h.step();
    // Fading needs no new texture, so an animated alpha does not set the text again each frame.
    EXPECT_EQ(label.texture(), first);

    // The alpha stays at 0.2, so the new colour alone causes the new texture.
    label.setColor({1, 0, 0, 0.2f});
    const std::shared_ptr<host::Texture> red = label.texture();
    EXPECT_NE(red, first);
    // Twice the pixels on a screen twice the size: the label stays sharp.
    display->resize(200, 400);
    h.step();
    const std::shared_ptr<host::Texture> large = label.texture();
    EXPECT_NE(large, red);
    // Size 20 at a scale of 200 / 100 = 2.
    EXPECT_EQ(label.style().pixelSize, 40);
    // The width only roughly doubles, since glyph widths need not scale exactly between pixel
    // sizes.
    EXPECT_NEAR(static_cast<float>(large->width()), 2.0f * static_cast<float>(red->width()), 4.0f);
}

} // namespace
