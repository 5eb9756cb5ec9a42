// Every panel stays on the screen and the bars' controls stay apart, on a tall and on a wide
// screen: the panels shrink to fit a short canvas, and the frame-rate label of a development run
// keeps clear of the top bar's controls.
#include "game/scenes/UiKit.h"
#include "game/shell/SceneHelpers.h"
#include "tests/scenarios/GameSceneSupport.h"
#include "tests/scenarios/ScenarioTools.h"
#include "tests/scenarios/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace {

using velmora::ui_kit::FitInParent;

using velmora::testing::inside;
using velmora::testing::overlap;

// The expected scale is the tighter of the two directions: half the room, less the offset and the
// margin, over half the size, kept between 0.05 and 1. With the offset of 30 that is (375 - 30 -
// 25) / 500 = 0.64; in the 10 by 10 room 5 - 24 is already negative, so the lower limit applies.
TEST(FitInParent, ShrinksOnlyWhatDoesNotFitWithItsOffsetAndMargin) {
    struct Case {
        host::Vec2 size, offset, room;
        float margin, scale;
    };
    const Case cases[] = {
        {{600, 500}, {0, 0}, {750, 1334}, 24, 1.0f},    // room to spare: drawn as it is
        {{600, 1000}, {0, 0}, {1334, 750}, 25, 0.7f},   // too tall: (375 - 25) / 500
        {{660, 1000}, {0, 30}, {1334, 750}, 25, 0.64f}, // the offset takes room too
        {{1000, 200}, {0, 0}, {750, 1334}, 25, 0.7f},   // too wide
        {{600, 500}, {0, 0}, {10, 10}, 24, 0.05f},      // never below a twentieth
        {{0, 500}, {0, 0}, {750, 1334}, 24, 1.0f},      // an empty rectangle is left alone
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FitInParent::scaleFor(c.size, c.offset, c.room, c.margin), c.scale, 1e-4f)
            << c.size.x << "x" << c.size.y << " in " << c.room.x << "x" << c.room.y;
    }
}

struct Screen {
    const char* name;
    host::Vec2 size;
};

// Runs its tests once for each screen listed at the end of the file. The size reaches the base
// fixture through the screenSize override, and positions are compared in the same screen pixels.
class FittedScene : public velmora::testing::GameScene,
                    public ::testing::WithParamInterface<Screen> {
protected:
    host::Vec2 screenSize() const override { return GetParam().size; }
    host::Rect screenRect() const { return {0, 0, screenSize().x, screenSize().y}; }
    // A missing object fails the test here but does not stop it: the empty rectangle lets the
    // caller's other checks go on without a null pointer.
    host::Rect rectOf(const std::string& path) const {
        host::SceneObject* object = velmora::testing::findPath(h.engine(), path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->getComponent<host::RectTransform>()->screenRect() : host::Rect{};
    }
};

TEST_P(FittedScene, EveryPanelOfTheStageLiesOnTheScreen) {
    openAndPlay();
    for (const char* name : {"PausePanel", "GameOverPanel", "FinishedPanel", "ContinuePanel",
                             "NoMorePicturesPanel", "NoMoreCoinsPanel", "StageUnavailablePanel"}) {
        host::SceneObject* panel = find("Canvas")->findChild(name);
        ASSERT_NE(panel, nullptr) << name;
        // Each panel is switched on directly, without playing the stage to the point that would
        // open it, and gets one frame before its rectangle is read.
        panel->setActive(true);
        h.step();
        const host::Rect box =
            panel->findChild("Box")->getComponent<host::RectTransform>()->screenRect();
        EXPECT_TRUE(inside(box, screenRect()))
            << name << " on the " << GetParam().name << " screen";
        // Its buttons lie on the panel.
        for (host::SceneObject* child : panel->findChild("Box")->children()) {
            // Only direct children with a Button are held to the panel's edges; other children are
            // not measured here.
            if (child->getComponent<host::Button>()) {
                EXPECT_TRUE(inside(child->getComponent<host::RectTransform>()->screenRect(), box))
                    << name << "/" << child->name();
            }
        }
        // Off again, so that the next panel is measured without this one.
        panel->setActive(false);
    }
}

TEST_P(FittedScene, TheGuideLiesOnTheScreen) {
    open(); // a first stage ever opens with the guide
    h.step();
    EXPECT_TRUE(inside(rectOf("HowToPlay(Clone)/Box"), screenRect()));
    EXPECT_TRUE(inside(rectOf("HowToPlay(Clone)/Box/CloseButton"), rectOf("HowToPlay(Clone)/Box")));
}

TEST_P(FittedScene, TheGuidesRowsFollowTheReadingDirection) {
    for (const char* language : {"English", "Arabic"}) {
        host::LocalizationTable::instance().setLanguageForThisRun(language);
        open(); // a stage the guide has not been shown for opens with it
        h.step();
        const std::string row = "HowToPlay(Clone)/Box/";
        const host::Rect icon = rectOf(row + "Icon_guide_find");
        const host::Rect words = rectOf(row + "guide_find");
        // True when the icon ends at or before the start of the words, as expected in English;
        // Arabic reads from the right, so there it must be false.
        const bool iconFirst = icon.xMax() <= words.x;
        EXPECT_EQ(iconFirst, std::string(language) != "Arabic") << language;
        // Dropping the trailing slash turns the row prefix into the path of the box itself.
        EXPECT_TRUE(inside(icon, rectOf(row.substr(0, row.size() - 1)))) << language;
        EXPECT_TRUE(inside(words, rectOf(row.substr(0, row.size() - 1)))) << language;
        // Clears the shown mark, so that the next language's open() brings the guide up again.
        velmora::MyPlayerPrefs::SetString(velmora::GameConstants::guide_has_showed, "0");
    }
}

TEST_P(FittedScene, TheFrameRateLabelKeepsClearOfTheTopBar) {
    velmora::addDeveloperAids(h.engine());
    openAndPlay();
    const host::Rect fps = rectOf(std::string(velmora::kDeveloperAidsName) + "/SafeArea/FPSLabel");
    // Stops here if the label is off the screen, where it could overlap none of the controls and
    // the checks below would pass without meaning.
    ASSERT_TRUE(inside(fps, screenRect()));
    for (const char* control :
         {"Canvas/SafeArea/TopBar/PauseButton", "Canvas/SafeArea/TopBar/StageLabel",
          "Canvas/SafeArea/TopBar/FoundCounter", "Canvas/SafeArea/TopBar/CoinBt",
          "Canvas/SafeArea/BottomBar/TimeBarBack", "Canvas/SafeArea/BottomBar/TimeItemButton"}) {
        // No slack is given: rectangles that only share an edge count as apart.
        EXPECT_FALSE(overlap(fps, rectOf(control))) << control;
    }
}

TEST_P(FittedScene, TheTopBarsControlsStandApart) {
    openAndPlay();
    const char* controls[] = {
        "Canvas/SafeArea/TopBar/PauseButton", "Canvas/SafeArea/TopBar/StageLabel",
        "Canvas/SafeArea/TopBar/FoundCounter", "Canvas/SafeArea/TopBar/CoinBt"};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        EXPECT_TRUE(inside(rectOf(controls[i]), screenRect())) << controls[i];
        // Starting at i + 1 compares each pair once and never a control with itself: four controls
        // give six pairs.
        for (std::size_t j = i + 1; j < std::size(controls); ++j) {
            EXPECT_FALSE(overlap(rectOf(controls[i]), rectOf(controls[j])))
                << controls[i] << " and " << controls[j];
        }
    }
}

// The screen names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FittedScene,
                         ::testing::Values(Screen{"tall", {540, 960}}, Screen{"wide", {1280, 720}},
                                           Screen{"short", {720, 960}}),
                         [](const auto& screen) { return std::string(screen.param.name); });

} // namespace
