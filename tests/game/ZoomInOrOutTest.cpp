/*
 * Drives the zoom with injected fingers and wheel turns and checks the scale, position and
 * percentage label that come out. The fixture builds the two windows, hands their pictures, the
 * cover and the label to the component, and steps one frame before play begins. Injected input is
 * acted on in the next h.step(), so each check of a gesture follows a step. The left picture is
 * the one measured in most places; the right picture and the cover are expected to follow it.
 */
#include "game/puzzle/ZoomInOrOut.h"

#include "game/state/TheGame.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using host::SceneObject;
using host::Vec2;
using host::Vec3;
using velmora::GameState;
using velmora::TheGame;
using velmora::ZoomInOrOut;

// Two 4 × 3 windows one above the other on a 1080 × 1920 screen (192 pixels per world unit),
// each with a 200 × 150 pixel picture at a resting scale of 2, so that it just fills its window.
class ZoomTest : public ::testing::Test {
protected:
    static constexpr float kRest = 2.0f;

    void SetUp() override {
        host::Services::resetForTests();
        host::Engine& e = h.engine();
        SceneObject& cam = e.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setLocalPosition({0, 0, -10});
        cam.addComponent<host::Camera>();

        auto texture = std::make_shared<host::Texture>(200, 150);
        auto sprite = host::Sprite::ofTexture(texture);
        // Each picture is a child of its window, so its local position is measured from the
        // window's centre. The same local position therefore shows the same part of the picture on
        // both sides.
        auto side = [&](const char* name, float y) -> host::SpriteRenderer& {
            SceneObject& window = e.createObject(name);
            window.setLocalPosition({0, y, 0});
            window.addComponent<host::SpriteMask>(Vec2{4, 3});
            SceneObject& picture = e.createObject("Picture", &window);
            picture.setLocalScale({kRest, kRest, 1});
            return picture.addComponent<host::SpriteRenderer>(sprite);
        };
        auto& left = side("LeftWindow", 2.0f);
        auto& right = side("RightWindow", -2.0f);
        // Placed under the right window, beside the right picture, so that equal local scales and
        // positions keep the two aligned.
        SceneObject& coverObject = e.createObject("Cover", right.sceneObject().parent());
        coverObject.setLocalScale({kRest, kRest, 1});
        auto& cover = coverObject.addComponent<host::SpriteRenderer>(sprite);

        SceneObject& tip = e.createObject("ZoomTip");
        SceneObject& label = e.createObject("Text", &tip);
        SceneObject& zoomObject = e.createObject("Zoom");
        zoom = &zoomObject.addComponent<ZoomInOrOut>();
        zoom->mask = left.sceneObject().parent()->getComponent<host::SpriteMask>();
        zoom->srcLeft = left;
        zoom->srcRight = right;
        zoom->cover = cover;
        zoom->zoomTipBg = tip;
        zoom->zoomTipText = label.addComponent<host::WorldText>();
        h.step(); // start: reads the resting scale and the window
        // The game object outlives each test, and one test below leaves it at Pause, so the state
        // is set again every time.
        TheGame::Instance().SetCurrentState(GameState::Playing);
    }

    SceneObject& leftPicture() const { return zoom->srcLeft->sceneObject(); }
    float scale() const { return zoom->GetZoomScale(); }
    bool tipShown() const { return zoom->zoomTipBg->activeSelf(); }
    std::string tipText() const { return zoom->zoomTipText->text(); }

    // Two fingers about a screen point, `from` then `to` pixels apart, in one frame.
    void pinch(Vec2 centre, float from, float to) {
        // The fingers sit on a level line, half the distance to each side. The step before the
        // move lets the starting distance be seen; the zoom then follows the ratio, so 100 to 150
        // pixels multiplies the scale by 1.5.
        input.injectFingerDown(0, centre - Vec2{from / 2, 0});
        input.injectFingerDown(1, centre + Vec2{from / 2, 0});
        h.step();
        input.injectFingerMove(0, centre - Vec2{to / 2, 0});
        input.injectFingerMove(1, centre + Vec2{to / 2, 0});
        h.step();
        // Lifting both fingers and stepping ends the gesture, so the next one measures from its
        // own start.
        input.injectFingerUp(0);
        input.injectFingerUp(1);
        h.step();
    }
    void drag(Vec2 from, Vec2 by) {
        input.injectFingerDown(0, from);
        h.step();
        input.injectFingerMove(0, from + by);
        h.step();
        input.injectFingerUp(0);
        h.step();
    }

    host::testing::Harness h;
    // Must stay declared after h, because members are initialised in order and this one needs the
    // engine.
    host::Input& input = host::Input::of(h.engine());
    ZoomInOrOut* zoom = nullptr;
    // The left window's centre is 2 units above the middle of the screen, and screen y grows
    // upwards: 960 + 384 = 1344.
    const Vec2 leftCentre{540, 960 + 2 * 192};
};

// From a rest of 2, the first pinch gives 3. The second asks for 3 * 4 = 12 and is held at 4; the
// third asks for 4 / 8 = 0.5 and is held at 2.
TEST_F(ZoomTest, PinchStaysWithinTheRestingAndTwiceTheRestingScale) {
    EXPECT_EQ(zoom->originScale, kRest);
    EXPECT_FALSE(tipShown());
    pinch(leftCentre, 100, 150);
    EXPECT_FLOAT_EQ(scale(), 1.5f * kRest);
    EXPECT_EQ(tipText(), "150%");
    EXPECT_TRUE(tipShown());
    pinch(leftCentre, 100, 400);
    EXPECT_EQ(scale(), 2 * kRest);
    EXPECT_EQ(tipText(), "200%");
    for (const SceneObject* o : {&zoom->srcRight->sceneObject(), &zoom->cover->sceneObject()}) {
        EXPECT_EQ(o->localScale(), Vec3(2 * kRest, 2 * kRest, 1)) << "all three move together";
    }
    pinch(leftCentre, 400, 50);
    EXPECT_EQ(scale(), kRest);
    EXPECT_FALSE(tipShown()) << "back at rest the label goes";
}

// 199.9 must show as 199%, not round up to 200%. At 1.0049 the number reads 100%, yet the label
// stays because the scale is still above rest.
TEST_F(ZoomTest, TheLabelTruncatesThePercentage) {
    zoom->SetZoomIn({}, kRest * 1.999f);
    h.step();
    EXPECT_EQ(tipText(), "199%");
    zoom->SetZoomIn({}, kRest * 1.0049f);
    h.step();
    EXPECT_EQ(tipText(), "100%");
    EXPECT_TRUE(tipShown());
}

TEST_F(ZoomTest, ADragStopsWhereThePictureEdgeMeetsTheWindowEdge) {
    zoom->SetZoomIn({}, 2 * kRest); // 8 × 6 units in a 4 × 3 window: 2 units of play each side
    drag(leftCentre, {192 * 5, 0}); // 5 units to the right
    const host::Rect window = zoom->mask->worldBounds();
    // The play is (8 - 4) / 2 = 2 units, so 3 of the 5 units dragged are dropped and the left
    // edges meet.
    EXPECT_FLOAT_EQ(zoom->srcLeft->worldBounds().x, window.x);
    EXPECT_FLOAT_EQ(zoom->GetZoomLocalPosition().x, 2.0f);
    // The dropped part is not remembered: going back half a unit gives 2 - 0.5 = 1.5 at once.
    // Downwards the play is (6 - 3) / 2 = 1.5 units, where the top edges meet.
    drag(leftCentre, {-192 * 0.5f, -192 * 10}); // half a unit back left, far down
    EXPECT_FLOAT_EQ(zoom->GetZoomLocalPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(zoom->srcLeft->worldBounds().yMax(), window.yMax());
    EXPECT_EQ(zoom->srcRight->sceneObject().localPosition(), zoom->GetZoomLocalPosition());

    zoom->ResetZoomIn();
    drag(leftCentre, {192, 192}); // at rest the picture just fills its window: no play
    EXPECT_NEAR(zoom->GetZoomLocalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(zoom->GetZoomLocalPosition().y, 0.0f, 1e-5f);
    pinch(leftCentre, 100, 110);
    EXPECT_FLOAT_EQ(scale(), 1.1f * kRest) << "a pinch after a reset starts from rest";
}

TEST_F(ZoomTest, FingersOverTheUiAndFingersOutsidePlayDoNothing) {
    bool overUi = true;
    // The hit test holds overUi by reference, so changing the variable later changes its answer
    // without setting it again.
    input.setGuiHitTest(h.life(), [&overUi](Vec2) { return overUi; });
    pinch(leftCentre, 100, 200);
    EXPECT_EQ(scale(), kRest);
    // Started over the UI and slid off it: still not a zoom.
    input.injectFingerDown(0, leftCentre - Vec2{50, 0});
    input.injectFingerDown(1, leftCentre + Vec2{50, 0});
    h.step();
    // From here the fingers are off the UI and double their distance, but the gesture keeps the
    // verdict from where it began.
    overUi = false;
    input.injectFingerMove(0, leftCentre - Vec2{100, 0});
    input.injectFingerMove(1, leftCentre + Vec2{100, 0});
    h.step();
    EXPECT_EQ(scale(), kRest);
    input.injectFingerUp(0);
    input.injectFingerUp(1);
    h.step();

    // Outside Playing, fingers and the wheel are ignored, while SetZoomIn called from code still
    // applies and the label still follows it.
    TheGame::Instance().SetCurrentState(GameState::Pause);
    pinch(leftCentre, 100, 200);
    EXPECT_EQ(scale(), kRest);
    zoom->SetZoomIn({}, 1.5f * kRest); // a zoom kept over a pause still shows its percentage
    h.step();
    EXPECT_EQ(tipText(), "150%");
    input.injectWheel(3, leftCentre);
    h.step();
    EXPECT_FLOAT_EQ(scale(), 1.5f * kRest);
}

TEST_F(ZoomTest, TheWheelZoomsAboutThePictureUnderThePointerOnEitherWindow) {
    // A point one unit right of and half a unit above the left window's centre.
    const Vec2 pointer = leftCentre + Vec2{192, 96};
    // The pointer is at (1, 2.5) in the world, as the window's centre is at (0, 2). The point
    // under it is kept in the picture's own coordinates, so it can be mapped back after the zoom.
    const Vec3 underPointer = leftPicture().inverseTransformPoint({1, 2.5f, 0});
    input.injectWheel(2, pointer);
    h.step();
    // Each wheel step multiplies the scale by 1.1, so two steps give 1.21.
    EXPECT_FLOAT_EQ(scale(), kRest * 1.21f);
    const Vec3 after = leftPicture().transformPoint(underPointer);
    EXPECT_NEAR(after.x, 1.0f, 1e-4f);
    EXPECT_NEAR(after.y, 2.5f, 1e-4f);

    // The same place of the right window keeps the same picture point under it.
    const Vec3 rightPoint{1, -1.5f, 0};
    const Vec3 onRight = zoom->srcRight->sceneObject().inverseTransformPoint(rightPoint);
    // The right window lies 4 units lower, so the pointer moves down by 4 * 192 pixels, to y = 2.5
    // - 4 = -1.5 in the world.
    input.injectWheel(1, leftCentre + Vec2{192, 96 - 4 * 192});
    h.step();
    const Vec3 rightAfter = zoom->srcRight->sceneObject().transformPoint(onRight);
    EXPECT_NEAR(rightAfter.x, 1.0f, 1e-4f);
    EXPECT_NEAR(rightAfter.y, -1.5f, 1e-4f);

    // Forty steps go far past either bound, so the scale must land exactly on twice rest and then
    // on rest. Zooming out about an off-centre pointer must still bring the picture back to the
    // middle.
    input.injectWheel(40, pointer);
    h.step();
    EXPECT_EQ(scale(), 2 * kRest);
    input.injectWheel(-40, pointer);
    h.step();
    EXPECT_EQ(scale(), kRest);
    EXPECT_NEAR(zoom->GetZoomLocalPosition().x, 0.0f, 1e-5f) << "at rest the window is filled";
    EXPECT_NEAR(zoom->GetZoomLocalPosition().y, 0.0f, 1e-5f);
}

} // namespace
