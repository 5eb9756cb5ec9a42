// The game scene at every screen shape. Found places stored at one shape come back on the same
// differences at every other (a phone turned between two runs, a window or a browser page of
// another shape); and a screen that changes shape in the middle of a stage (a phone turned, a
// window resized) lays the scene out again for it at once, whatever the stage is doing.
#include "host/render/SpriteRenderer.h"
#include "host/render/WorldText.h"
#include "tests/scenarios/GameSceneSupport.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

using namespace velmora::GameConstants;
using velmora::GameState;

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
    expectMarkersOn(finds);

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

// ---- a screen that changes shape in the middle of a stage -----------------------------------

// What the stage is doing when the screen changes shape, and how play goes on from there.
class Resized;
struct Moment {
    const char* name;
    void (Resized::*reach)();
    GameState state;
    const char* panel;       // the panel shown throughout, under the canvas; nullptr: none
    void (Resized::*goOn)(); // back to play; nullptr: it plays on (or has nothing left to find)
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class Resized : public velmora::testing::GameScene, public ::testing::WithParamInterface<Moment> {
public:
    void inCountdown() {
        openSeen();
        h.runFor(0.5f);
    }
    void playing() {
        openAndPlay();
        tapWorld(regionOnScreen(1));
        tapWorld(regionOnScreen(3, true));
    }
    void zoomed() {
        playing();
        const float scale = zoom().originScale * 1.25f;
        zoom().SetZoomIn({-0.6f * scale, -0.4f * scale, 0}, scale);
        h.step();
    }
    void paused() {
        playing();
        click("SafeArea/TopBar/PauseButton");
    }
    void withNoCoinsPanel() {
        playing();
        velmora::CoinStore::setCoinCount(0);
        click("SafeArea/BottomBar/RevealItemButton");
    }
    void outOfTime() {
        playing();
        logic().setGameTimeAndUpdateTimeText(0.5f);
        h.runFor(4.0f);
    }
    void finished() {
        openAndPlay();
        findAll();
        h.runFor(3.3f);
    }

    void resume() { click("PausePanel/Box/ResumeButton"); }
    void closeNoCoinsPanel() { click("NoMoreCoinsPanel/Box/CloseButton"); }
    void waitForGo() { h.runFor(kCountdown); }
    void continueWithCoins() {
        click("ContinuePanel/Box/SpendCoinsButton");
        h.runFor(kCountdown);
    }

protected:
    void SetUp() override {
        GameScene::SetUp();
        velmora::CoinStore::setCoinCount(20);
    }

    host::Camera& camera() const { return *host::Camera::main(h.engine()); }
    host::Rect onScreen(host::Rect world) const {
        const host::Vec3 low = camera().worldToScreenPoint({world.x, world.y, 0});
        const host::Vec3 high = camera().worldToScreenPoint({world.xMax(), world.yMax(), 0});
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    host::Rect frameOnScreen(const char* name) const {
        return onScreen(find(name)->getComponent<host::SpriteRenderer>()->worldBounds());
    }
    host::Rect uiRect(const std::string& path) const {
        return find("Canvas")->findChild(path)->getComponent<host::RectTransform>()->screenRect();
    }
    // The zoom label's height on screen, and its picture's height in texels.
    std::pair<float, float> labelHeights() const {
        host::WorldText& label = *zoom().zoomTipText;
        return {onScreen(label.worldBounds()).height,
                static_cast<float>(label.texture()->height())};
    }

    // The scene laid out for a screen of this size: the arrangement of its shape, both windows
    // on screen between the bars and as large as the room allows, the banners between them.
    void expectLaidOutFor(host::Vec2 size) const {
        const host::Rect top = uiRect("SafeArea/TopBar");
        const host::Rect bottom = uiRect("SafeArea/BottomBar");
        EXPECT_NEAR(top.yMax(), size.y, 0.5f);
        EXPECT_NEAR(top.width, size.x, 0.5f) << "the top bar spans the screen";
        EXPECT_NEAR(bottom.y, 0.0f, 0.5f);
        EXPECT_NEAR(bottom.width, size.x, 0.5f) << "the bottom bar spans the screen";
        const host::Rect left = frameOnScreen("LeftFrame");
        const host::Rect right = frameOnScreen("RightFrame");
        for (const host::Rect& w : {left, right}) {
            EXPECT_GE(w.x, -0.5f);
            EXPECT_LE(w.xMax(), size.x + 0.5f);
            EXPECT_GE(w.y, bottom.yMax() - 0.5f) << "a window under the bottom bar";
            EXPECT_LE(w.yMax(), top.y + 0.5f) << "a window under the top bar";
        }
        if (size.x > size.y) {
            EXPECT_LT(left.xMax(), right.x) << "side by side";
            EXPECT_NEAR(left.center().y, right.center().y, 0.5f);
        } else {
            EXPECT_GT(left.y, right.yMax()) << "one above the other";
            EXPECT_NEAR(left.center().x, right.center().x, 0.5f);
        }
        const float pairWidth = right.xMax() - std::min(left.x, right.x);
        const float pairHeight = left.yMax() - std::min(left.y, right.y);
        const float room = top.y - bottom.yMax();
        EXPECT_GT(std::max(pairWidth / size.x, pairHeight / room), 0.9f)
            << "the windows use the room between the bars";
        const host::Vec3 banner = camera().worldToScreenPoint(logic().countTimeTip->position());
        EXPECT_NEAR(banner.x, (left.center().x + right.center().x) / 2, 0.5f);
        EXPECT_NEAR(banner.y, (left.center().y + right.center().y) / 2, 0.5f);
        // The labels in the world keep their size against the screen and are drawn a texel to
        // the pixel.
        const auto [onScreenHeight, texels] = labelHeights();
        EXPECT_NEAR(onScreenHeight, texels, 1.0f);
        EXPECT_NEAR(onScreenHeight / std::min(size.x, size.y), labelShare, 0.05f * labelShare);
    }

    // The first region not found whose place on the right picture shows in its window.
    std::size_t unfoundOnTheRight() const {
        const host::Rect window = container().rightMask->worldBounds();
        for (std::size_t i = 0; i < container().diffAreas.size(); ++i) {
            if (!container().diffAreas[i].hasChecked &&
                window.contains(regionOnScreen(i, true).xy())) {
                return i;
            }
        }
        ADD_FAILURE() << "no region left to find in the right window";
        return 0;
    }

    float labelShare = 0.0f; // the zoom label's height on screen over the screen's short side
};

constexpr host::Vec2 kPhoneWide{1280, 720};

TEST_P(Resized, TheSceneFollowsTheScreenAndTheStageGoesOn) {
    const Moment& m = GetParam();
    (this->*m.reach)();
    labelShare = labelHeights().first / std::min(screenSize().x, screenSize().y);
    ASSERT_EQ(state(), m.state);
    if (m.panel) {
        ASSERT_TRUE(find(m.panel) && find(m.panel)->activeInHierarchy()) << m.panel;
    }
    const std::vector<std::size_t> finds = found();
    const float zoomScale = zoom().GetZoomScale();
    const host::Vec3 zoomAt = zoom().GetZoomLocalPosition();

    for (const host::Vec2 size : {kPhoneWide, kFourThree, kTall, kPhoneWide}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        const float clock = logic().currentTime;
        display->resize(static_cast<int>(size.x), static_cast<int>(size.y));
        h.step(2);
        expectLaidOutFor(size);
        EXPECT_EQ(state(), m.state);
        const float ran = m.state == GameState::Playing ? 2 * h.frameTime() : 0.0f;
        EXPECT_NEAR(logic().currentTime, clock - ran, 1e-3f) << "the clock goes on";
        EXPECT_EQ(found(), finds);
        expectMarkersOn(finds);
        EXPECT_FLOAT_EQ(zoom().GetZoomScale(), zoomScale);
        EXPECT_FLOAT_EQ(zoom().GetZoomLocalPosition().x, zoomAt.x);
        EXPECT_FLOAT_EQ(zoom().GetZoomLocalPosition().y, zoomAt.y);
        const host::Rect window = container().leftMask->worldBounds();
        EXPECT_FLOAT_EQ(zoom().minX, window.x) << "the pan keeps to the window";
        EXPECT_FLOAT_EQ(zoom().maxY, window.yMax());
        if (m.panel) {
            const host::Rect box = uiRect(std::string(m.panel) + "/Box");
            EXPECT_GE(box.x, 0.0f);
            EXPECT_GE(box.y, 0.0f);
            EXPECT_LE(box.xMax(), size.x);
            EXPECT_LE(box.yMax(), size.y);
        }
    }

    if (m.state == GameState::Finished) {
        return;
    }
    if (m.goOn) {
        (this->*m.goOn)();
    }
    ASSERT_EQ(state(), GameState::Playing);
    const std::size_t next = unfoundOnTheRight();
    tapWorld(regionOnScreen(next, true));
    EXPECT_TRUE(container().diffAreas[next].hasChecked) << "a tap on the right picture finds";
    EXPECT_EQ(logic().finishedDiffCount, static_cast<int>(finds.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Resized,
    ::testing::Values(
        Moment{"Countdown", &Resized::inCountdown, GameState::WaitForStart, nullptr,
               &Resized::waitForGo},
        Moment{"Playing", &Resized::playing, GameState::Playing, nullptr, nullptr},
        Moment{"Zoomed", &Resized::zoomed, GameState::Playing, nullptr, nullptr},
        Moment{"Paused", &Resized::paused, GameState::Pause, "PausePanel", &Resized::resume},
        Moment{"NoCoinsPanel", &Resized::withNoCoinsPanel, GameState::Pause, "NoMoreCoinsPanel",
               &Resized::closeNoCoinsPanel},
        Moment{"OutOfTime", &Resized::outOfTime, GameState::GameOver, "ContinuePanel",
               &Resized::continueWithCoins},
        Moment{"Finished", &Resized::finished, GameState::Finished, "FinishedPanel", nullptr}),
    [](const auto& moment) { return std::string(moment.param.name); });

} // namespace
