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
#include "tests/scenarios/ScreenGeometry.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora;

using velmora::testing::drawnRect;
using velmora::testing::inkRect;
using velmora::testing::inside;
using velmora::testing::overlap;
using velmora::testing::ScreenCase;
using velmora::testing::str;

struct Case {
    const char* scene;
    ScreenCase shape;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.scene << " " << c.shape.name;
}

class CoinTips : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        host::Audio::useRecordingBackend();
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setLanguageForThisRun("English");
        const ScreenCase& s = GetParam().shape;
        display = host::Display::openHeadless(h.engine(), static_cast<int>(s.size.x),
                                              static_cast<int>(s.size.y));
        ASSERT_TRUE(display);
        s.applySafeArea();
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

// On its side, the notch at the left: the counter sits lower in the corner of the safe area.
const ScreenCase kNotchedWide{"NotchedWide2160x1080", {2160, 1080}, {125, 0, 2035, 1080}};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const char* scene : {GameConstants::scene_name_home, GameConstants::scene_name_game}) {
        for (const ScreenCase& s : velmora::testing::kScreenCases) {
            all.push_back({scene, s});
        }
        all.push_back({scene, kNotchedWide});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(ScenesAndShapes, CoinTips, ::testing::ValuesIn(cases()),
                         [](const auto& c) {
                             return std::string(c.param.scene) + "_" + c.param.shape.name;
                         });

} // namespace
