// The coin counter's change tip (+70 after a purchase, -5 for an item) stays wholly on the screen's
// safe area and clear of the balance it comes from, on the home screen and over a stage, on tall,
// wide and notched screens.
#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/state/GameConstants.h"
#include "host/audio/Audio.h"
#include "host/backend/Display.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/UiSystem.h"
#include "tests/game/PlatformTestSupport.h"
#include "tests/scenarios/ScenarioTools.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora;

struct Shape {
    const char* name;
    host::Vec2 size;
    host::Rect safe{}; // none: the whole screen
};

struct Case {
    const char* scene;
    Shape shape;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.scene << " " << c.shape.name;
}

// Where a label's text is drawn, in screen pixels.
host::Rect drawnRect(host::UIText& label) {
    const host::Rect r = label.textRect();
    const host::Affine m = label.sceneObject().localToWorld();
    const host::Vec3 a = m.apply({r.x, r.y, 0});
    const host::Vec3 b = m.apply({r.xMax(), r.yMax(), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Where a label's text leaves ink (pixels not nearly clear), in screen pixels.
host::Rect inkRect(host::UIText& label) {
    const std::shared_ptr<host::Texture> picture = label.texture();
    const host::Rect r = label.textRect();
    int x0 = picture->width(), y0 = picture->height(), x1 = -1, y1 = -1;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            if (picture->getPixel(x, y).a > 0.1f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    const float w = static_cast<float>(picture->width());
    const float h = static_cast<float>(picture->height());
    const host::Rect ink{r.x + r.width * static_cast<float>(x0) / w,
                         r.y + r.height * static_cast<float>(y0) / h,
                         r.width * static_cast<float>(x1 + 1 - x0) / w,
                         r.height * static_cast<float>(y1 + 1 - y0) / h};
    const host::Affine m = label.sceneObject().localToWorld();
    const host::Vec3 a = m.apply({ink.x, ink.y, 0});
    const host::Vec3 b = m.apply({ink.xMax(), ink.yMax(), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool inside(const host::Rect& inner, const host::Rect& outer) {
    constexpr float kPixel = 0.5f;
    return inner.x >= outer.x - kPixel && inner.y >= outer.y - kPixel &&
           inner.xMax() <= outer.xMax() + kPixel && inner.yMax() <= outer.yMax() + kPixel;
}

bool overlap(const host::Rect& a, const host::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::string str(const host::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
    return out.str();
}

class CoinTips : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        host::Audio::useRecordingBackend();
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setLanguageForThisRun("English");
        const Shape& s = GetParam().shape;
        display = host::Display::openHeadless(h.engine(), static_cast<int>(s.size.x),
                                              static_cast<int>(s.size.y));
        ASSERT_TRUE(display);
        host::Services::screen().setSafeArea(
            s.safe.width > 0 ? s.safe : host::Rect{0, 0, s.size.x, s.size.y});
        CrossPlatform::SetPlatformFactory(
            [this] { return std::make_unique<velmora::testing::RecordingPlatform>(&calls); });
        // A returning player: no guide, no welcome gift.
        MyPlayerPrefs::SetString(GameConstants::guide_has_showed, "1");
        MyPlayerPrefs::SetString(GameConstants::has_first_reward, "1");
        registerHomeScene(h.engine(), false);
        registerGameScene(h.engine());
        h.engine().loadScene(GetParam().scene);
        h.step();
    }
    void TearDown() override {
        CrossPlatform::SetPlatformFactory(nullptr);
        host::Audio::reset();
    }

    host::testing::Harness h;
    std::unique_ptr<host::Display> display;
    std::vector<std::string> calls;
};

TEST_P(CoinTips, ATipStaysOnTheScreenAndOffTheBalance) {
    CoinBt* counter = h.engine().findComponent<CoinBt>();
    ASSERT_NE(counter, nullptr);
    host::UIText& tip = *counter->coinsChangeTipText->getComponent<host::UIText>();
    host::UIText& balance = *counter->coinCountText;
    const host::Rect room = host::Services::screen().safeArea();
    int coins = 35;
    for (const int change : {70, -5, 320}) {
        SCOPED_TRACE(change);
        coins += change;
        CoinStore::setCoinCount(coins);
        counter->updateCoinsUIText(change);
        h.runFor(CoinBt::kTipRiseSeconds + 0.1f); // risen, and resting
        host::ui::layoutOnce(h.engine());
        ASSERT_TRUE(tip.isActiveAndEnabled());
        const host::Rect drawn = drawnRect(tip);
        EXPECT_TRUE(inside(drawn, room))
            << "\"" << tip.text() << "\" at " << str(drawn) << " on " << str(room);
        EXPECT_FALSE(overlap(inkRect(tip), inkRect(balance)))
            << "\"" << tip.text() << "\" inked at " << str(inkRect(tip))
            << " over the balance inked at " << str(inkRect(balance));
        // It moved the whole way from its anchor, up or down.
        EXPECT_NEAR(std::abs(counter->coinsChangeTipText->anchoredPosition().y), CoinBt::kTipRise,
                    0.01f);
    }
}

const Shape kShapes[] = {
    {"Phone450x800", {450, 800}},
    {"Phone540x960", {540, 960}},
    {"Wide1280x720", {1280, 720}},
    {"FourThree1024x768", {1024, 768}},
    // Upright, with a notch above and a home indicator below.
    {"Notched540x1170", {540, 1170}, {0, 49, 540, 1058}},
    // On its side, the notch at the left.
    {"NotchedWide2160x1080", {2160, 1080}, {125, 0, 2035, 1080}},
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* scene : {GameConstants::scene_name_home, GameConstants::scene_name_game}) {
        for (const Shape& s : kShapes) {
            all.push_back({scene, s});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(ScenesAndShapes, CoinTips, ::testing::ValuesIn(cases()),
                         [](const auto& c) {
                             return std::string(c.param.scene) + "_" + c.param.shape.name;
                         });

} // namespace
