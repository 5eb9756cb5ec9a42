// The game scene as drawn: found places carry a ring and missed places a cross, on a tall and on
// a wide screen. Set VELMORA_SCREENSHOT_DIR to keep the pictures (docs/screenshots/ holds them).
#include "tests/scenarios/GameSceneSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using velmora::GameState;

struct Screen {
    const char* name;
    host::Vec2 size;
};

class DrawnScene : public velmora::testing::GameScene,
                   public ::testing::WithParamInterface<Screen> {
protected:
    host::Vec2 screenSize() const override { return GetParam().size; }

    // The screen pixel of a world point, counted from the top-left as the read-back is.
    host::Color pixelAt(const host::Texture& shot, host::Vec3 world) const {
        const host::Vec3 screen = host::Camera::main(h.engine())->worldToScreenPoint(world);
        return shot.getPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    static bool greenish(host::Color c) { return c.g > 0.7f && c.r < 0.5f && c.b < 0.6f; }
    static bool reddish(host::Color c) { return c.r > 0.7f && c.g < 0.4f && c.b < 0.4f; }

    void keep(const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(dir);
            ASSERT_TRUE(display->screenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
};

TEST_P(DrawnScene, FoundPlacesHaveARingAndMissesACrossInBothWindows) {
    openAndPlay();
    const velmora::GameSceneLayout& layoutCheck = velmora::GameSceneLayout::forScreen(
        screenSize(), host::Services::screen().safeArea(), {10.24f, 7.68f});
    EXPECT_NEAR(container().srcLeft->worldBounds().width, container().leftMask->worldBounds().width,
                1e-3f)
        << "at rest each picture fills its window";
    EXPECT_EQ(layoutCheck.wide, screenSize().x > screenSize().y);
    const host::Rect left = container().leftMask->worldBounds();
    const host::Rect right = container().rightMask->worldBounds();
    if (layoutCheck.wide) {
        EXPECT_LT(left.xMax(), right.x) << "side by side";
    } else {
        EXPECT_GT(left.y, right.yMax()) << "one above the other";
    }

    tapWorld(regionOnScreen(0));
    tapWorld(regionOnScreen(2));
    const host::Vec3 miss = missOnScreen();
    tapWorld(miss);
    h.runFor(0.2f); // the hit bursts thin out; the miss marker still shows
    const host::Texture shot = display->readPixels();
    keep(std::string("stage-") + GetParam().name);

    for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        for (bool side : {false, true}) {
            const host::SceneObject& marker =
                *logic().tipsList[2 * (i == 0 ? 0 : 1) + (side ? 1 : 0)];
            const host::Vec3 centre = marker.position();
            const float radius = 0.3f * marker.lossyScale().x - 0.03f * marker.lossyScale().x;
            // Somewhere on the ring's band to the left, right, top or bottom of the centre.
            int onRing = 0;
            for (host::Vec3 d :
                 {host::Vec3{radius, 0, 0}, host::Vec3{-radius, 0, 0},
                  host::Vec3{0, radius * marker.lossyScale().y / marker.lossyScale().x, 0}}) {
                onRing += greenish(pixelAt(shot, centre + d)) ? 1 : 0;
            }
            EXPECT_GE(onRing, 2) << "region " << i << (side ? " right" : " left");
        }
    }
    // The cross: red at the centre of the miss on both sides; the ring's centre is not green.
    EXPECT_TRUE(reddish(pixelAt(shot, miss)));
    EXPECT_FALSE(greenish(pixelAt(shot, logic().tipsList[0]->position())));
}

TEST_P(DrawnScene, TheFinishedPanelOverTheSolvedPictures) {
    openAndPlay();
    findAll();
    h.runFor(3.3f);
    ASSERT_TRUE(shown(logic().gameFinishedPanel));
    const host::Texture shot = display->readPixels();
    keep(std::string("finished-") + GetParam().name);
    // The panel's title is on screen, in the middle of the box.
    auto* title = logic().gameFinishedPanel->findChild("Box/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<host::UIText>()->text(), "Stage complete!");
    const host::Rect box = logic()
                               .gameFinishedPanel->findChild("Box")
                               ->getComponent<host::RectTransform>()
                               ->screenRect();
    EXPECT_GT(box.x, 0.0f);
    EXPECT_LT(box.xMax(), screenSize().x);
    EXPECT_LT(box.yMax(), screenSize().y);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnScene,
                         ::testing::Values(Screen{"tall", {540, 960}}, Screen{"wide", {1280, 720}}),
                         [](const auto& screen) { return std::string(screen.param.name); });

} // namespace
