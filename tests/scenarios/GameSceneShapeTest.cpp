// Found places stored at one screen shape come back on the same differences at every other shape:
// a phone turned between two runs, a window or a browser page of another shape.
#include "tests/scenarios/GameSceneSupport.h"

#include <ostream>
#include <vector>

namespace {

using namespace velmora::GameConstants;

constexpr host::Vec2 kTall{540, 960};
constexpr host::Vec2 kWide{960, 540};
constexpr host::Vec2 kFourThree{1024, 768};
constexpr host::Vec2 kThreeFour{768, 1024};
// A phone lying on its side with the notch at the left.
constexpr host::Vec2 kNotchedWide{2160, 1080};
constexpr host::Rect kNotchedWideSafe{125, 0, 2035, 1080};

struct ShapeChange {
    const char* name;
    host::Vec2 savedAt;
    host::Vec2 reopenedAt;
    bool zoomedAtSave;             // found and saved with the pictures zoomed and panned
    host::Rect reopenedSafeArea{}; // none: the whole screen
};

void PrintTo(const ShapeChange& change, std::ostream* out) {
    *out << change.name;
}

class ShapeChanges : public velmora::testing::GameScene,
                     public ::testing::WithParamInterface<ShapeChange> {
protected:
    host::Vec2 screenSize() const override { return GetParam().savedAt; }

    // The regions marked found, by index.
    std::vector<std::size_t> found() const {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < container().diffAreas.size(); ++i) {
            if (container().diffAreas[i].hasChecked) {
                indices.push_back(i);
            }
        }
        return indices;
    }

    // The app started again on a screen of another size.
    void reopenAt(host::Vec2 size, host::Rect safeArea = {}) {
        h.quit();
        h.step();
        display.reset();
        display = host::Display::openHeadless(h.engine(), static_cast<int>(size.x),
                                              static_cast<int>(size.y));
        ASSERT_TRUE(display);
        host::Services::screen().setSafeArea(safeArea.width > 0 ? safeArea
                                                                : host::Rect{0, 0, size.x, size.y});
        open();
    }
};

TEST_P(ShapeChanges, TheSameFindsComeBackAndNoOther) {
    const ShapeChange& c = GetParam();
    openAndPlay();
    ASSERT_GE(container().diffAreas.size(), 5u);
    if (c.zoomedAtSave) {
        // A quarter larger, looking a little right of and above the middle: every find below
        // stays inside the windows.
        const float scale = zoom().originScale * 1.25f;
        zoom().SetZoomIn({-0.6f * scale, -0.4f * scale, 0}, scale);
    }
    const std::vector<std::size_t> finds{1, 3, 4};
    for (std::size_t i : finds) {
        tapWorld(regionOnScreen(i, i == 3)); // one of them on the right picture
    }
    ASSERT_EQ(found(), finds);
    const std::string positions = stored(finished_diffs_tip_pos);

    reopenAt(c.reopenedAt, c.reopenedSafeArea);
    EXPECT_EQ(found(), finds) << "stored as " << positions;
    EXPECT_EQ(logic().finishedDiffCount, 3);
    // Each pair of markers sits on its difference.
    ASSERT_EQ(logic().tipsList.size(), 2 * finds.size());
    for (std::size_t k = 0; k < finds.size(); ++k) {
        for (bool right : {false, true}) {
            const host::Vec3 marker = logic().tipsList[2 * k + (right ? 1 : 0)]->position();
            const host::Vec3 region = regionOnScreen(finds[k], right);
            EXPECT_NEAR(marker.x, region.x, 1e-3f) << "find " << k << (right ? " right" : "");
            EXPECT_NEAR(marker.y, region.y, 1e-3f) << "find " << k << (right ? " right" : "");
        }
    }

    // Played on at the new shape: a fourth find, then the stage saved there and opened at the
    // shape it began at keeps all four.
    h.runFor(kCountdown);
    tapWorld(regionOnScreen(0));
    ASSERT_EQ(found(), (std::vector<std::size_t>{0, 1, 3, 4}));
    reopenAt(c.savedAt);
    EXPECT_EQ(found(), (std::vector<std::size_t>{0, 1, 3, 4}))
        << "stored as " << stored(finished_diffs_tip_pos);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeChanges,
    ::testing::Values(ShapeChange{"TallToTall", kTall, kTall, false},
                      ShapeChange{"TallToWide", kTall, kWide, false},
                      ShapeChange{"TallToFourThree", kTall, kFourThree, false},
                      ShapeChange{"TallToThreeFour", kTall, kThreeFour, false},
                      ShapeChange{"WideToTall", kWide, kTall, false},
                      ShapeChange{"WideZoomedToFourThree", kWide, kFourThree, true},
                      ShapeChange{"FourThreeToThreeFour", kFourThree, kThreeFour, false},
                      ShapeChange{"ThreeFourZoomedToWide", kThreeFour, kWide, true},
                      ShapeChange{"TallToANotchedPhoneOnItsSide", kTall, kNotchedWide, false,
                                  kNotchedWideSafe}),
    [](const auto& shape) { return std::string(shape.param.name); });

} // namespace
