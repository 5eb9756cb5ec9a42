/*
 * Checks how a UI panel, the camera and a layout callback follow the screen's safe area. A test
 * sets the shared Services::screen() and the static MyUISafeArea::Sim, creates objects in the
 * harness's engine, then reads back anchors, camera values or log lines. A panel applies its
 * anchors as soon as it wakes, while later changes and the camera's first fit take effect in
 * h.step(). Rectangles are x, y, width and height in pixels, with y counted from the bottom.
 */
#include "game/shell/CameraFitSafeArea.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/ScreenShape.h"
#include "host/core/Engine.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using host::Rect;
using host::ScreenOrientation;
using host::Services;
using host::Vec2;
using Sim = MyUISafeArea::SimDevice;

constexpr Vec2 kUntouched{0.25f, 0.75f}; // anchors the panel starts with, to see "left alone"

class SafeAreaTest : public ::testing::Test {
protected:
    // Sim is static and outlives the fixture, so it is cleared on both sides of a test. A phone
    // left over would replace the safe area in the next test that uses a development run.
    SafeAreaTest() { MyUISafeArea::Sim = Sim::None; }
    ~SafeAreaTest() override { MyUISafeArea::Sim = Sim::None; }

    // A panel under a canvas; the component wakes (and applies) once everything is set.
    MyUISafeArea& makePanel(bool conformX = true, bool conformY = true, bool logging = false) {
        host::SceneObject& canvas = h.engine().createObject("Canvas");
        canvas.addComponent<host::Canvas>();
        host::SceneObject& panel = h.engine().createObject("Panel", &canvas);
        // The panel stays inactive until the flags are set, because the component applies itself
        // on waking. On an active object it would already have run with its default flags.
        panel.setActive(false);
        auto& rect = panel.addComponent<host::RectTransform>();
        rect.setAnchors({kUntouched.x, kUntouched.x}, {kUntouched.y, kUntouched.y});
        auto& safeArea = panel.addComponent<MyUISafeArea>();
        safeArea.ConformX = conformX;
        safeArea.ConformY = conformY;
        safeArea.Logging = logging;
        panel.setActive(true);
        return safeArea;
    }
    static host::RectTransform& rectOf(MyUISafeArea& s) {
        return *s.sceneObject().getComponent<host::RectTransform>();
    }

    host::testing::Harness h;
};

void expectAnchors(const host::RectTransform& rect, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(rect.anchorMin().x, min.x, 1e-6f) << what;
    EXPECT_NEAR(rect.anchorMin().y, min.y, 1e-6f) << what;
    EXPECT_NEAR(rect.anchorMax().x, max.x, 1e-6f) << what;
    EXPECT_NEAR(rect.anchorMax().y, max.y, 1e-6f) << what;
}

TEST_F(SafeAreaTest, AnchorsCoverTheSafeArea) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 untouchedMin{kUntouched.x, kUntouched.x};
    const Vec2 untouchedMax{kUntouched.y, kUntouched.y};
    struct Case {
        const char* name;
        int width, height;
        std::optional<Rect> safeArea; // none: the whole screen
        bool developmentRun;
        Sim sim;
        bool conformX, conformY;
        Vec2 min, max;
    };
    // An expected anchor is an edge of the safe area divided by the screen size: the top notch
    // gives 2000 / 2160 = 0.9259259. An axis that does not conform spans 0 to 1. Simulated phones
    // bring their own fractions by orientation: the left inset of 0.05777027 in landscape becomes
    // the top inset in portrait, 1 - 0.05777027. A square counts as landscape. Without a screen,
    // or with a negative or NaN edge, the anchors stay as they were.
    const Case cases[] = {
        {"full screen", 1080, 1920, std::nullopt, false, Sim::None, true, true, {0, 0}, {1, 1}},
        {"top notch",
         1080,
         2160,
         Rect{0, 0, 1080, 2000},
         false,
         Sim::None,
         true,
         true,
         {0, 0},
         {1, 0.9259259f}},
        {"ConformY off",
         1080,
         2160,
         Rect{40, 100, 1000, 1800},
         false,
         Sim::None,
         true,
         false,
         {40.0f / 1080, 0},
         {1040.0f / 1080, 1}},
        {"ConformX off",
         1080,
         2160,
         Rect{40, 100, 1000, 1800},
         false,
         Sim::None,
         false,
         true,
         {0, 100.0f / 2160},
         {1, 1900.0f / 2160}},
        {"Pixel3XL_LSR landscape",
         2960,
         1440,
         std::nullopt,
         true,
         Sim::Pixel3XL_LSR,
         true,
         true,
         {0.05777027f, 0},
         {1, 1}},
        {"Pixel3XL_LSR portrait",
         1440,
         2960,
         std::nullopt,
         true,
         Sim::Pixel3XL_LSR,
         true,
         true,
         {0, 0},
         {1, 0.94222975f}},
        {"iPhoneX portrait",
         1125,
         2436,
         std::nullopt,
         true,
         Sim::iPhoneX,
         true,
         true,
         {0, 0.04187192f},
         {1, 0.04187192f + 0.9039409f}},
        {"a square screen is landscape",
         1000,
         1000,
         std::nullopt,
         true,
         Sim::iPhoneXsMax,
         true,
         true,
         {0.04910714f, 0.050724637f},
         {0.04910714f + 0.90178573f, 0.050724637f + 0.9492754f}},
        {"simulation outside a development run",
         1080,
         2160,
         Rect{0, 0, 1080, 2000},
         false,
         Sim::iPhoneX,
         true,
         true,
         {0, 0},
         {1, 0.9259259f}},
        {"no screen", 0, 0, std::nullopt, false, Sim::None, true, true, untouchedMin, untouchedMax},
        {"negative", 1080, 2160, Rect{-10, 0, 1080, 2160}, false, Sim::None, true, true,
         untouchedMin, untouchedMax},
        {"not a number", 1080, 2160, Rect{nan, 0, 1080, 2160}, false, Sim::None, true, true,
         untouchedMin, untouchedMax},
    };
    // Each case gets a new panel, so it starts from the untouched anchors and not from the
    // previous result. Screen, run mode and Sim must be set first, since makePanel already applies
    // them.
    for (const Case& c : cases) {
        Services::screen().setSize(c.width, c.height);
        if (c.safeArea) {
            Services::screen().setSafeArea(*c.safeArea);
        } else {
            Services::screen().clearSafeArea();
        }
        Services::setDevelopmentRun(c.developmentRun);
        MyUISafeArea::Sim = c.sim;
        MyUISafeArea& panel = makePanel(c.conformX, c.conformY);
        expectAnchors(rectOf(panel), c.min, c.max, c.name);
    }
    // The refused areas are skipped quietly: the anchors stay and no error is logged.
    EXPECT_EQ(h.errorCount(), 0);
}

TEST_F(SafeAreaTest, OnlyAChangeOfSafeAreaSizeOrOrientationReappliesTheAnchors) {
    Services::screen().setSize(1080, 2160);
    Services::screen().setSafeArea({0, 0, 1080, 2000});
    MyUISafeArea& panel = makePanel();
    host::RectTransform& rect = rectOf(panel);
    // Writes anchors that the component would not choose, so a reapply becomes visible. If they
    // survive a step, nothing was written.
    auto disturb = [&] { rect.setAnchors({0.3f, 0.3f}, {0.6f, 0.6f}); };

    disturb();
    h.step(3);
    expectAnchors(rect, {0.3f, 0.3f}, {0.6f, 0.6f}, "nothing changed: nothing written");

    Services::screen().setOrientation(ScreenOrientation::PortraitUpsideDown);
    h.step();
    expectAnchors(rect, {0, 0}, {1, 0.9259259f}, "rotated, same safe area");

    disturb();
    Services::screen().setSafeArea({0, 160, 1080, 2000});
    h.step();
    expectAnchors(rect, {0, 160.0f / 2160}, {1, 1}, "safe area moved");

    disturb();
    // The safe area keeps its pixels while the screen grows, so its top goes from 2160 / 2160 to
    // 2160 / 2320, about 0.931.
    Services::screen().setSize(1080, 2320);
    h.step();
    expectAnchors(rect, {0, 160.0f / 2320}, {1, 2160.0f / 2320}, "screen grew");
    EXPECT_EQ(panel.LastScreenSize[0], 1080);
    EXPECT_EQ(panel.LastScreenSize[1], 2320);
    EXPECT_EQ(panel.LastOrientation, ScreenOrientation::PortraitUpsideDown);
}

TEST_F(SafeAreaTest, LoggingNamesThePanelAndTheAdjustedArea) {
    Services::screen().setSize(1080, 2160);
    Services::screen().setSafeArea({30, 0, 1000, 2000});
    // With ConformX off, the 30 px inset and the width of 1000 become 0 and 1080 before the line
    // is written: the log shows the area as applied, not as the screen reported it.
    makePanel(false, true, true);
    EXPECT_EQ(h.log().count(host::LogLevel::Info,
                            "New safe area applied to Panel: x=0, y=0, w=1080, h=2000 on full "
                            "extents w=1080, h=2160"),
              1);
    h.step(2);
    EXPECT_EQ(h.log().count(host::LogLevel::Info, "New safe area applied"), 1);
}

TEST_F(SafeAreaTest, APanelWithoutARectangleIsLoggedAndDestroyed) {
    host::SceneObject& stray = h.engine().createObject("Stray");
    // The object is active, so the component wakes inside addComponent and logs at once. By the
    // end of the next step the object is gone.
    stray.addComponent<MyUISafeArea>();
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "no RectTransform found on Stray"), 1);
    h.step();
    EXPECT_EQ(h.engine().find("Stray"), nullptr);
}

TEST_F(SafeAreaTest, AHelperPanelIsTheSafeAreaWithTheGivenConformity) {
    Services::screen().setSize(1080, 2160);
    Services::screen().setSafeArea({40, 100, 1000, 2000});
    host::SceneObject& canvas = h.engine().createObject("Canvas");
    canvas.addComponent<host::Canvas>();
    host::SceneObject& panel = addSafeAreaPanel(canvas, "Safe", true, false);
    host::RectTransform& rect = *panel.getComponent<host::RectTransform>();
    // The anchors are right before any step, so a helper panel is never shown at the full width
    // first.
    expectAnchors(rect, {40.0f / 1080, 0}, {1040.0f / 1080, 1}, "at creation");
    h.step();
    EXPECT_NEAR(rect.screenRect().x, 40, 0.01f);
    EXPECT_NEAR(rect.screenRect().width, 1000, 0.01f);
    EXPECT_NEAR(rect.screenRect().height, 2160, 0.01f);
}

// ---- the camera -----------------------------------------------------------------------------

class CameraFitTest : public SafeAreaTest {
protected:
    // The camera starts at the origin with a size of 5, on a screen 2160 px high of which 2000 are
    // safe. Nothing is fitted yet when the constructor ends, so a test can still change the screen
    // before its first step.
    CameraFitTest() {
        Services::screen().setSize(1080, 2160);
        Services::screen().setSafeArea({0, 0, 1080, 2000});
        host::SceneObject& cameraObject = h.engine().createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.setLocalPosition({0, 0, -10});
        camera = &cameraObject.addComponent<host::Camera>();
        host::SceneObject& canvas = h.engine().createObject("Canvas");
        canvas.addComponent<host::Canvas>();
        holder = &h.engine().createObject("Fitter", &canvas);
        auto& rect = holder->addComponent<host::RectTransform>();
        rect.setAnchors({0, 0}, {1, 1});
        rect.setOffsets({0, 0}, {0, 0});
        addCameraFit(*holder);
    }
    host::Camera* camera = nullptr;
    host::SceneObject* holder = nullptr;
};

TEST_F(CameraFitTest, TheViewWidensToTheSafeHeightAndCentresOnIt) {
    h.step();
    // The size grows by screen height over safe height: 5 * 2160 / 2000 = 5.4. The original 10
    // units of height then fit exactly into the 2000 safe pixels.
    EXPECT_NEAR(camera->orthographicSize(), 5.4f, 1e-5f);
    // The safe area's centre is 80 px below the screen's, 0.005 world units a pixel.
    const host::Vec3 p = camera->sceneObject().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.4f, 1e-5f);
    EXPECT_EQ(p.z, -10.0f);
}

TEST_F(CameraFitTest, AChangeOfTheRectangleMovesTheCameraAgainWithoutResizingOrDrifting) {
    h.step(2);
    // The rectangle changes size twice with the same safe area: the camera stays put.
    for (const Vec2 offset : {Vec2{0, -10}, Vec2{0, 0}}) {
        // Each pass sets an offset that differs from the current one, so the rectangle really
        // changes. If the shift were added to the last position, y would grow to 0.8 and beyond.
        holder->getComponent<host::RectTransform>()->setOffsets({0, 0}, offset);
        h.step();
        EXPECT_NEAR(camera->sceneObject().position().y, 0.4f, 1e-5f);
        EXPECT_NEAR(camera->orthographicSize(), 5.4f, 1e-5f);
    }
    // A new safe area, 160 px lower in its centre than the screen's: 0.8 units up from rest.
    Services::screen().setSafeArea({0, 0, 1080, 1840});
    // The rectangle changes along with the safe area. The size stays 5.4, so 160 px * 0.005 gives
    // 0.8. Scaling again to 5 * 2160 / 1840 would give about 0.87, and adding to the present 0.4
    // would give 1.2.
    holder->getComponent<host::RectTransform>()->setOffsets({0, 0}, {0, -20});
    h.step();
    EXPECT_NEAR(camera->sceneObject().position().y, 0.8f, 1e-5f);
}

TEST_F(CameraFitTest, ASimulatedPhoneFitsTheWorldToo) {
    // The phone is chosen before the first step, so the fit sees only the simulated area. Outside
    // a development run Sim is ignored.
    Services::screen().setSize(1125, 2436);
    Services::setDevelopmentRun(true);
    MyUISafeArea::Sim = Sim::iPhoneX;
    h.step();
    EXPECT_NEAR(camera->orthographicSize(), 5.0f / 0.9039409f, 1e-4f);
    // The simulated area's centre: 0.04187192 + 0.9039409 / 2 of the height, below the middle.
    const float belowMiddle = (0.5f - (0.04187192f + 0.9039409f / 2)) * 2 * 5.0f / 0.9039409f;
    // The safe centre lies at about 0.49384 of the height, 0.00616 below the middle. Times a view
    // about 11.06 units high, that is roughly 0.068.
    EXPECT_NEAR(camera->sceneObject().position().y, belowMiddle, 1e-4f);
}

// Whichever side the notch is on, what the camera looked at before the fit shows at the middle
// of the safe area afterwards.
struct NotchedScreen {
    const char* name;
    Vec2 size;
    Rect safeArea;
};

void PrintTo(const NotchedScreen& screen, std::ostream* out) {
    *out << screen.name;
}

class CameraFitCentre : public CameraFitTest,
                        public ::testing::WithParamInterface<NotchedScreen> {};

TEST_P(CameraFitCentre, TheViewsFormerCentreShowsAtTheSafeAreasCentre) {
    const NotchedScreen& screen = GetParam();
    Services::screen().setSize(static_cast<int>(screen.size.x), static_cast<int>(screen.size.y));
    Services::screen().setSafeArea(screen.safeArea);
    h.step();
    // The camera starts at x = 0, y = 0, so the world origin was the centre of its view. For Left
    // it must land 125 + 2035 / 2 = 1142.5 px across and 540 px up.
    const host::Vec3 shown = camera->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(shown.x, screen.safeArea.center().x, 0.01f);
    EXPECT_NEAR(shown.y, screen.safeArea.center().y, 0.01f);
}

// Top and Bottom reduce the safe height, so size and position both change; Left and Right keep the
// full 1080 px and only move the camera. The corner case does both, on two axes.
INSTANTIATE_TEST_SUITE_P(
    Notches, CameraFitCentre,
    ::testing::Values(NotchedScreen{"Top", {1080, 2160}, {0, 0, 1080, 2000}},
                      NotchedScreen{"Bottom", {1080, 2160}, {0, 100, 1080, 2060}},
                      NotchedScreen{"Left", {2160, 1080}, {125, 0, 2035, 1080}},
                      NotchedScreen{"Right", {2160, 1080}, {0, 0, 2035, 1080}},
                      NotchedScreen{"TopAndLeftCorner", {2160, 1080}, {125, 0, 2035, 1000}}),
    [](const auto& notch) { return std::string(notch.param.name); });

TEST_F(CameraFitTest, NoCameraOrNoSafeHeightChangesNothing) {
    // The size depends on screen height divided by safe height, which has no result for 0. The
    // camera keeps its size and position, and the error is logged.
    Services::screen().setSafeArea({0, 0, 1080, 0});
    h.step();
    EXPECT_EQ(camera->orthographicSize(), 5.0f);
    EXPECT_EQ(camera->sceneObject().position().y, 0.0f);
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "has no height"), 1);
}

// A layout runs once per change of size, safe area or simulated phone, never for a frame that
// changed nothing; one that throws is logged and the next change lays out again.
TEST_F(SafeAreaTest, FollowScreenShapeLaysOutOncePerChange) {
    Services::screen().setSize(540, 960);
    std::vector<ScreenShape> seen;
    bool fail = false;
    // The callback holds references to seen and fail, so both must outlive the steps below. The
    // shape is recorded before the throw, so a failed layout is counted too.
    h.engine().createObject("Screen").addComponent<FollowScreenShape>(
        [&](const ScreenShape& shape) {
            seen.push_back(shape);
            if (fail) {
                throw std::runtime_error("broken layout");
            }
        });
    h.step(3);
    EXPECT_TRUE(seen.empty()) << "the shape it was built for is not a change";

    Services::screen().setSize(960, 540);
    h.step(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().width, 960);
    EXPECT_TRUE(seen.back().wide());

    Services::screen().setSafeArea({40, 0, 880, 540});
    h.step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back().safeArea, (Rect{40, 0, 880, 540}));

    // Run mode and phone change between two steps and count as one change. The simulated inset is
    // 0.05777027 * 960, about 55.5 px. A retry in the second step would show as a fourth entry.
    Services::setDevelopmentRun(true);
    MyUISafeArea::Sim = Sim::Pixel3XL_LSR;
    fail = true;
    h.step(2);
    ASSERT_EQ(seen.size(), 3u) << "a throwing layout is not retried each frame";
    EXPECT_NEAR(seen.back().safeArea.x, 0.05777027f * 960, 1e-3f);

    // A fourth call shows that the callback stays in place after its exception.
    fail = false;
    Services::screen().setSize(768, 1024);
    h.step();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen.back().wide());
}

} // namespace
} // namespace velmora
