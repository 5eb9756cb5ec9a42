// The home screen and every panel that can be open over it, on phones held either way, a 4:3
// screen of each kind and a notched phone, and through changes of shape while a panel is open:
// everything lies in the safe area and clear of a banner that shows, the pictures keep their
// proportions, and the open panel stays open as it was. The game scene's panels keep clear of
// the banner too, through the same panel helper.
#include "HomeScenario.h"
#include "ScreenGeometry.h"
#include "game/coins/CoinStore.h"
#include "game/home/LanguageButton.h"
#include "game/home/LanguageDialog.h"
#include "game/platform/ADManager.h"
#include "game/puzzle/GameLogic.h"
#include "game/rate/RequestRateLogic.h"
#include "game/shell/MyUISafeArea.h"
#include "host/base/Texture.h"
#include "host/l10n/LocalizationTable.h"
#include "host/ui/Animator.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace velmora {
namespace {

using host::Rect;
using host::SceneObject;
using Sim = MyUISafeArea::SimDevice;
using testing::HomeScenario;
using testing::HomeStart;

struct Shape {
    const char* name;
    int width, height;
    Sim sim;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

const Shape kTall{"Tall", 450, 800, Sim::None};
const Shape kWide{"Wide", 960, 540, Sim::None};
const Shape kDesktop{"Desktop", 1200, 700, Sim::None};
const Shape kFourThree{"FourThree", 1024, 768, Sim::None};
const Shape kThreeFour{"ThreeFour", 768, 1024, Sim::None};
const Shape kNotched{"NotchedPhone", 1125, 2436, Sim::iPhoneX};
const Shape kNotchedOnItsSide{"NotchedPhoneOnItsSide", 2436, 1125, Sim::iPhoneX};
const Shape kShapes[] = {kTall,      kWide,    kDesktop,         kFourThree,
                         kThreeFour, kNotched, kNotchedOnItsSide};

const std::string kSafe = "Canvas/SafeArea";
const std::string kFold = kSafe + "/ButtonGroup/Panel";
const char* const kRow[] = {"StoreBt", "RateBt", "LanguageBt", "MoreBt"};

HomeStart at(const Shape& shape) {
    HomeStart start;
    start.width = shape.width;
    start.height = shape.height;
    start.sim = shape.sim;
    return start;
}

// ---- what is where on the screen, in pixels -------------------------------------------------

constexpr float kPixel = 0.5f;

bool inside(const Rect& inner, const Rect& outer) {
    return testing::inside(inner, outer, kPixel);
}

bool overlap(const Rect& a, const Rect& b) {
    return testing::overlap(a, b, kPixel);
}

using testing::str;

Rect boxOf(const SceneObject& object) {
    return object.getComponent<host::RectTransform>()->screenRect();
}

Rect textBoxOf(SceneObject& object) {
    return testing::inkRect(*object.getComponent<host::UIText>());
}

Rect safeArea() {
    return MyUISafeArea::currentSafeArea();
}

Rect screen() {
    const host::ScreenInfo& s = host::Services::screen();
    return {0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// The simulator's banners that show, where they are drawn.
std::vector<Rect> banners(const HomeScenario& s) {
    std::vector<Rect> out;
    for (const char* name : {"TopBanner", "BottomBanner"}) {
        if (SceneObject* banner = s.findPath(name); banner && banner->activeInHierarchy()) {
            out.push_back(boxOf(*banner));
        }
    }
    return out;
}

SceneObject& found(HomeScenario& s, const std::string& path) {
    SceneObject* object = s.findPath(path);
    if (!object) {
        throw std::runtime_error("nothing at " + path);
    }
    return *object;
}

// In the safe area and clear of every banner shown.
void expectSafeAndClear(const HomeScenario& s, const Rect& box, const std::string& what,
                        bool clearOfBanners = true) {
    EXPECT_TRUE(inside(box, safeArea()))
        << what << " " << str(box) << " leaves the safe area " << str(safeArea());
    if (clearOfBanners) {
        for (const Rect& banner : banners(s)) {
            EXPECT_FALSE(overlap(box, banner))
                << what << " " << str(box) << " under the banner " << str(banner);
        }
    }
}

// The home screen as laid out now: the sky covers the screen at its picture's proportions, the
// banner keeps its picture's proportions inside the safe area, and every control and caption
// lies in the safe area, clear of the banner and of one another.
void expectHomeLaidOut(HomeScenario& s, const std::string& when) {
    SceneObject& sky = found(s, "Canvas/Background");
    const auto& picture = sky.getComponent<host::UIImage>()->sprite();
    ASSERT_NE(picture, nullptr) << when;
    const Rect skyBox = boxOf(sky);
    EXPECT_NEAR(skyBox.width / skyBox.height, picture->rect.width / picture->rect.height, 0.005f)
        << when << ": the sky is drawn out of its proportions";
    EXPECT_TRUE(inside(screen(), skyBox)) << when << ": the sky leaves the screen uncovered";
    EXPECT_EQ(picture->rect.width > picture->rect.height, screen().width >= screen().height)
        << when << ": the sky's picture is for the other side";

    for (const Rect& banner : banners(s)) {
        EXPECT_TRUE(inside(banner, safeArea())) << when << ": banner " << str(banner);
        EXPECT_NEAR(banner.width / banner.height, 750.0f / 110.0f, 0.05f)
            << when << ": the banner is drawn out of its proportions";
    }

    std::vector<std::pair<std::string, Rect>> parts;
    for (const char* name : {"SoundBt", "MusicBt", "CoinBt", "PlayBt"}) {
        parts.emplace_back(name, boxOf(found(s, kSafe + "/" + name)));
    }
    for (const char* name : {"AppName", "Subtitle"}) {
        parts.emplace_back(name, textBoxOf(found(s, kSafe + "/" + name)));
    }
    for (const char* name : kRow) {
        SceneObject& button = found(s, kSafe + "/" + name);
        if (button.activeSelf()) {
            parts.emplace_back(name, boxOf(button));
            parts.emplace_back(std::string(name) + "'s caption",
                               textBoxOf(found(s, kSafe + "/" + name + "/Label")));
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        expectSafeAndClear(s, parts[i].second, when + ": " + parts[i].first);
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(overlap(parts[i].second, parts[j].second))
                << when << ": " << parts[i].first << " " << str(parts[i].second) << " and "
                << parts[j].first << " " << str(parts[j].second);
        }
    }
}

// ---- the panels of the home screen ------------------------------------------------------------

struct HomePanel {
    const char* name;
    std::function<void(HomeScenario&)> open; // with the roulette closed, unless it is the one
    const char* box;                         // the panel's picture
    const char* reach;                       // a control that must stay within reach
    // What the panel shows of its state, which a change of shape must leave as it was.
    std::function<std::string(HomeScenario&)> state;
    bool clearOfBanners = true; // a full-screen advert stands over the banners
};

void PrintTo(const HomePanel& panel, std::ostream* out) {
    *out << panel.name;
}

void closeRoulette(HomeScenario& s) {
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
}

std::string shownOrNot(HomeScenario& s, const std::string& path) {
    return path + (s.shown(path) ? " shown" : " hidden");
}

const HomePanel kPanels[] = {
    {"Roulette",
     [](HomeScenario& s) {
         s.h.runFor(1.1f); // the banner comes a second after the start
         s.press("LuckyRouletteDialog(Clone)/Panel/StartBt");
     },
     "LuckyRouletteDialog(Clone)/Panel", "LuckyRouletteDialog(Clone)/Panel/Close",
     [](HomeScenario& s) {
         return shownOrNot(s, "LuckyRouletteDialog(Clone)/Panel/StartBt") +
                (s.roulette()->IsRuning() ? ", turning" : ", still");
     }},
    {"Store",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.press(kSafe + "/StoreBt");
     },
     "CoinStore(Clone)/Panel", "CoinStore(Clone)/Panel/Close",
     [](HomeScenario& s) {
         return s.textOf("CoinStore(Clone)/Panel/Balance/Count") + " coins, " +
                s.textOf("CoinStore(Clone)/Panel/Pack320/Price/Text");
     }},
    {"Language",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.h.runFor(1.1f);
         s.press(kSafe + "/LanguageBt");
         s.press("LanguageDialog(Clone)/Panel/Japanese");
     },
     "LanguageDialog(Clone)/Panel", "LanguageDialog(Clone)/Panel/Close",
     [](HomeScenario& s) {
         auto& dialog = *s.findPath("LanguageDialog(Clone)")->getComponent<LanguageDialog>();
         std::string marked;
         for (const auto& button : dialog.buttons) {
             if (button->getComponent<host::UIImage>()->sprite() == dialog.selectedImage) {
                 marked += button->languageName;
             }
         }
         return host::LocalizationTable::instance().currentLanguage() + ", marked " + marked;
     }},
    {"MoreFoldOut",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.h.runFor(1.1f);
         s.press(kSafe + "/MoreBt");
         s.h.runFor(0.3f);
     },
     "Canvas/SafeArea/ButtonGroup/Panel", "Canvas/SafeArea/ButtonGroup/Panel/RestoreBt",
     [](HomeScenario& s) {
         return shownOrNot(s, kFold + "/NoADsBt") + ", " + shownOrNot(s, kFold + "/RestoreBt");
     }},
    {"RemovedAdsDialog",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.press(kSafe + "/MoreBt");
         s.h.runFor(0.3f);
         s.press(kFold + "/NoADsBt");
         s.h.runFor(0.3f);
     },
     "Canvas/RemovedADsSuccessDialog/Panel", "Canvas/RemovedADsSuccessDialog/Panel/OkBt",
     [](HomeScenario& s) {
         return shownOrNot(s, "Canvas/RemovedADsSuccessDialog") + ", " +
                shownOrNot(s, kSafe + "/MoreBt");
     }},
    {"RatePanel",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.h.runFor(1.1f);
         RequestRateLogic::ShowDialogWithLogic(*s.home().canvasTransform, 2, &*s.home().coinBt, 10);
         s.h.step();
     },
     "RequesRatePanel(Clone)/Box", "RequesRatePanel(Clone)/Box/NoWayButton",
     [](HomeScenario& s) { return s.textOf("RequesRatePanel(Clone)/Box/Message"); }},
    {"FullScreenAdvert",
     [](HomeScenario& s) {
         closeRoulette(s);
         s.h.runFor(1.1f);
         ADManager::ForceShowScreenAD(false);
         s.h.step();
     },
     "CrossPlatformTest/ScreenAD/Poster", "CrossPlatformTest/ScreenAD/Poster/Close",
     [](HomeScenario& s) { return shownOrNot(s, "CrossPlatformTest/ScreenAD"); }, false},
};

void expectPanelLaidOut(HomeScenario& s, const HomePanel& panel, const std::string& when) {
    ASSERT_TRUE(s.shown(panel.box)) << when << ": " << panel.name << " is not open";
    expectSafeAndClear(s, boxOf(found(s, panel.box)), when + ": " + panel.name,
                       panel.clearOfBanners);
    expectSafeAndClear(s, boxOf(found(s, panel.reach)), when + ": " + panel.reach,
                       panel.clearOfBanners);
}

// ---- the screen built at each shape, in three languages --------------------------------------

class HomeAtAShape : public ::testing::TestWithParam<std::tuple<Shape, const char*>> {};

TEST_P(HomeAtAShape, EverythingLiesInTheSafeAreaClearOfTheBannerAndOfOneAnother) {
    const auto& [shape, language] = GetParam();
    HomeScenario s(at(shape));
    host::LocalizationTable::instance().setLanguageForThisRun(language);
    closeRoulette(s);
    s.h.runFor(1.1f);
    ASSERT_FALSE(banners(s).empty()) << "the banner shows a second after the start";
    expectHomeLaidOut(s, std::string(shape.name) + " in " + language);
    EXPECT_EQ(s.h.errorCount(), 0);
}

// The banner comes a second after the start; in the frame it first shows, the row already
// stands clear of it.
TEST(HomeShapes, TheRowIsClearOfTheBannerFromTheFrameItComes) {
    for (const Shape& shape : kShapes) {
        HomeScenario s(at(shape));
        closeRoulette(s);
        for (int frame = 0; frame < 120 && banners(s).empty(); ++frame) {
            s.h.step();
        }
        ASSERT_FALSE(banners(s).empty()) << shape.name;
        expectHomeLaidOut(s, std::string(shape.name) + ", the banner's first frame");
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeAtAShape,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values("English", "Arabic", "Japanese")),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + std::get<1>(p.param);
                         });

class PanelsAtAShape : public ::testing::TestWithParam<Shape> {};

TEST_P(PanelsAtAShape, EachPanelOpensInTheSafeAreaClearOfTheBanner) {
    for (const HomePanel& panel : kPanels) {
        HomeScenario s(at(GetParam()));
        panel.open(s);
        s.h.step(2);
        expectPanelLaidOut(s, panel, GetParam().name);
        EXPECT_EQ(s.h.errorCount(), 0) << panel.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelsAtAShape, ::testing::ValuesIn(kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- changes of shape with a panel open ------------------------------------------------------

class PanelThroughShapes : public ::testing::TestWithParam<HomePanel> {};

TEST_P(PanelThroughShapes, StaysOpenInItsStateAndFollowsEveryShape) {
    const HomePanel& panel = GetParam();
    HomeScenario s(at(kTall));
    panel.open(s);
    s.h.step(2);
    const std::string before = panel.state(s);
    for (const Shape& shape :
         {kWide, kNotched, kFourThree, kNotchedOnItsSide, kDesktop, kThreeFour, kTall}) {
        s.reshape(shape.width, shape.height, shape.sim);
        s.h.step(2);
        const std::string when = std::string("resized to ") + shape.name;
        expectPanelLaidOut(s, panel, when);
        expectHomeLaidOut(s, when);
        EXPECT_EQ(panel.state(s), before) << when;
    }
    EXPECT_EQ(s.h.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelThroughShapes, ::testing::ValuesIn(kPanels),
                         [](const auto& p) { return std::string(p.param.name); });

// A spin that is turning when the screen changes shape ends as it would have: the reward comes,
// and the wheel stops on the segment it pays.
TEST(HomeShapes, ASpinThatTurnsThroughAChangeOfShapePaysItsSegment) {
    HomeStart start = at(kTall);
    start.draws = {4, 12}; // the segment of 5 coins, 12 extra turns
    HomeScenario s(start);
    s.press("LuckyRouletteDialog(Clone)/Panel/StartBt");
    s.h.runFor(1.0f);
    s.reshape(kWide.width, kWide.height, kWide.sim);
    s.h.runFor(1.0f);
    s.reshape(kNotched.width, kNotched.height, kNotched.sim);
    s.h.runFor(2.5f);
    EXPECT_EQ(CoinStore::getCoinCount(), 10 + 5);
    EXPECT_NEAR(s.wheelAngle(), -180.0f - 12 * 360.0f, 0.01f);
}

// ---- the fold-out ------------------------------------------------------------------------------

// The captions of the fold-out's two buttons lie inside its frame and clear of the other
// button's picture, in every language (a long word is drawn smaller).
TEST(HomeFoldOut, ItsCaptionsLieInsideItsFrameInEveryLanguage) {
    HomeScenario s(at(kTall));
    closeRoulette(s);
    s.press(kSafe + "/MoreBt");
    s.h.runFor(0.3f);
    const Rect frame = boxOf(found(s, kFold));
    // The frame's border and shadow, at the picture's scale (content/ui's fold panel).
    const float unit = frame.width / 190.0f;
    const Rect inner{frame.x + 8 * unit, frame.y + 14 * unit, frame.width - 16 * unit,
                     frame.height - 22 * unit};
    const Rect noAds = boxOf(found(s, kFold + "/NoADsBt"));
    const Rect restore = boxOf(found(s, kFold + "/RestoreBt"));
    for (std::string_view name : host::kLanguageNames) {
        const std::string language(name);
        host::LocalizationTable::instance().setLanguageForThisRun(language);
        s.h.step(2);
        const Rect noAdsCaption = textBoxOf(found(s, kFold + "/NoADsBt/Label"));
        const Rect restoreCaption = textBoxOf(found(s, kFold + "/RestoreBt/Label"));
        for (const Rect& part : {noAds, restore, noAdsCaption, restoreCaption}) {
            EXPECT_TRUE(inside(part, inner))
                << language << ": " << str(part) << " in " << str(inner);
        }
        EXPECT_FALSE(overlap(noAdsCaption, restore)) << language;
        EXPECT_FALSE(overlap(noAdsCaption, noAds)) << language;
        EXPECT_FALSE(overlap(restoreCaption, restore)) << language;
    }
}

// Once the ad removal is bought, the fold-out has nothing left to offer: it folds in, its toggle
// goes and the row closes up, whatever the shape.
TEST(HomeFoldOut, AfterTheAdRemovalItFoldsInAndNeverOpensEmpty) {
    for (const Shape& shape : {kTall, kWide}) {
        HomeScenario s(at(shape));
        closeRoulette(s);
        s.press(kSafe + "/MoreBt");
        s.h.runFor(0.3f);
        s.press(kFold + "/NoADsBt");
        s.press("Canvas/RemovedADsSuccessDialog/Panel/OkBt");
        s.h.runFor(0.5f);
        EXPECT_FALSE(s.shown(kFold)) << shape.name << ": folded in";
        EXPECT_FALSE(s.home().btGroupAnimator->getBool("state")) << shape.name;
        EXPECT_FALSE(s.shown(kSafe + "/MoreBt")) << shape.name << ": no way to open it empty";
        // The three left stand a step apart around the middle.
        const float middle = boxOf(found(s, kSafe + "/RateBt")).center().x;
        EXPECT_NEAR(middle, screen().width / 2, 1.0f) << shape.name;
        EXPECT_NEAR(middle - boxOf(found(s, kSafe + "/StoreBt")).center().x,
                    boxOf(found(s, kSafe + "/LanguageBt")).center().x - middle, 1.0f)
            << shape.name;
        expectHomeLaidOut(s, shape.name);
    }
}

// ---- the game scene's panels -------------------------------------------------------------------

// The stage's panels, built by the game scene through the same panel helper, keep clear of a
// bottom banner that shows while they are open, and inside the safe area.
class StagePanelsWithABanner : public ::testing::TestWithParam<Shape> {
protected:
    // A stage under way, the bottom banner shown over it.
    void SetUp() override {
        scenario = std::make_unique<HomeScenario>(at(GetParam()));
        HomeScenario& s = *scenario;
        closeRoulette(s);
        MyPlayerPrefs::SetString(GameConstants::guide_has_showed, "1");
        s.h.engine().loadScene(GameConstants::scene_name_game);
        s.h.runFor(3.0f);
        ADManager::showBannerAD(true);
        s.h.step();
        ASSERT_FALSE(banners(s).empty());
    }

    std::unique_ptr<HomeScenario> scenario;
};

TEST_P(StagePanelsWithABanner, KeepClearOfTheBanner) {
    HomeScenario& s = *scenario;
    SceneObject& canvas = found(s, "Canvas");
    for (const char* name : {"PausePanel", "GameOverPanel", "FinishedPanel", "ContinuePanel",
                             "NoMorePicturesPanel", "NoMoreCoinsPanel", "StageUnavailablePanel"}) {
        SceneObject* panel = canvas.findChild(name);
        ASSERT_NE(panel, nullptr) << name;
        panel->setActive(true);
        s.h.step(2);
        expectSafeAndClear(s, boxOf(*panel->findChild("Box")),
                           std::string(GetParam().name) + ": " + name);
        panel->setActive(false);
    }
}

// A panel whose buttons come and go is drawn where it fits from the first frame it shows, with
// the buttons it shows then: no frame at the place or scale of the buttons it showed before.
TEST_P(StagePanelsWithABanner, FitFromTheFirstFrameTheyShow) {
    HomeScenario& s = *scenario;
    SceneObject& canvas = found(s, "Canvas");
    for (const char* name : {"FinishedPanel", "ContinuePanel"}) {
        SceneObject& panel = *canvas.findChild(name);
        SceneObject& box = *panel.findChild("Box");
        // All the buttons, then one fewer (a shorter panel), then all again (a taller one).
        for (const bool video : {true, false, true}) {
            const std::string when = std::string(GetParam().name) + ": " + name +
                                     (video ? " with" : " without") + " its video button";
            box.findChild("WatchVideoButton")->setActive(video);
            panel.setActive(true);
            s.h.step();
            const Rect first = boxOf(box);
            expectSafeAndClear(s, first, when + ", first frame");
            s.h.step(2);
            const Rect settled = boxOf(box);
            EXPECT_NEAR(first.y, settled.y, kPixel) << when;
            EXPECT_NEAR(first.height, settled.height, kPixel) << when;
            panel.setActive(false);
            s.h.step();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StagePanelsWithABanner,
                         ::testing::Values(kTall, kWide, kDesktop, kNotched, kNotchedOnItsSide),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace velmora
