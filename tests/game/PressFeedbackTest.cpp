/*
 * Sends pointer events to a button and reads back the scale its press feedback gives it. The
 * fixture puts a 100 x 100 button in the middle of a 400 x 400 screen; the pressing tests then
 * hold pointer 0 down at its centre and lift it, checking the local scale after each event.
 */
#include "game/shell/ButtonClickScaleAnimator.h"
#include "game/shell/SceneHelpers.h"
#include "host/core/Engine.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using host::Vec2;
using host::Vec3;

class PressFeedbackTest : public ::testing::Test {
protected:
    PressFeedbackTest() {
        host::Services::screen().setSize(400, 400);
        host::SceneObject& canvas = h.engine().createObject("Canvas");
        canvas.addComponent<host::Canvas>();
        host::SceneObject& o = h.engine().createObject("PlayButton", &canvas);
        auto& rect = o.addComponent<host::RectTransform>();
        rect.setSizeDelta({100, 100}); // centred: 150 to 250 on both axes
        o.addComponent<host::UIImage>();
        button = &o.addComponent<host::Button>();
        feedback = &addPressFeedback(*button);
        h.step();
    }
    Vec3 scale() const { return button->sceneObject().localScale(); }

    host::testing::Harness h;
    host::Button* button = nullptr;
    ButtonClickScaleAnimator* feedback = nullptr;
};

TEST_F(PressFeedbackTest, PressAndReleaseSetTheScalesWhereverTheFingerLifts) {
    struct Case {
        const char* name;
        Vec3 before;
        Vec2 liftAt;
    };
    const Case cases[] = {
        {"lift on the button", {1, 1, 1}, {200, 200}},
        {"slid off before lifting", {1, 1, 1}, {390, 390}},
        {"odd scale before the press", {0.5f, 2.0f, 1}, {200, 200}},
    };
    // One button serves all cases, so each sets its starting scale first. The odd start of 0.5 by
    // 2 shows that the scales are assigned, not multiplied or restored: it goes to 1.2 and then to
    // 1.
    for (const Case& c : cases) {
        button->sceneObject().setLocalScale(c.before);
        host::ui::pointerDown(h.engine(), {200, 200}, 0);
        EXPECT_EQ(scale(), (Vec3{1.2f, 1.2f, 1})) << c.name;
        host::ui::pointerMove(h.engine(), c.liftAt, 0);
        EXPECT_EQ(scale(), (Vec3{1.2f, 1.2f, 1})) << c.name << ": sliding changes nothing";
        host::ui::pointerUp(h.engine(), c.liftAt, 0);
        EXPECT_EQ(scale(), (Vec3{1, 1, 1})) << c.name;
    }
}

TEST_F(PressFeedbackTest, TheScalesComeFromTheComponent) {
    // The fixture has already run a frame, so these values count only if the component reads them
    // at the time of the press and release.
    feedback->pressedScale = {0.9f, 0.9f, 1};
    feedback->normalScale = {1.1f, 1.1f, 1};
    host::ui::pointerDown(h.engine(), {200, 200}, 0);
    EXPECT_EQ(scale(), (Vec3{0.9f, 0.9f, 1}));
    host::ui::pointerUp(h.engine(), {200, 200}, 0);
    EXPECT_EQ(scale(), (Vec3{1.1f, 1.1f, 1}));
}

TEST_F(PressFeedbackTest, WithoutAButtonItSaysSo) {
    h.engine().createObject("Plain").addComponent<ButtonClickScaleAnimator>();
    // No frame is stepped in between, so the report has to come while the component is being
    // added, and only once.
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "no button"), 1);
}

} // namespace
} // namespace velmora
