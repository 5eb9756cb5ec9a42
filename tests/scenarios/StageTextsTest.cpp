// Every banner and label of the stage screen fits the screen in each of the twelve languages, on
// tall, wide and notched screens: what each text draws, frame by frame through a stage's
// moments (the guide, the countdown, play, every panel, the coin store, running out of time,
// game over, a finish), lies on the screen's safe area.
#include "game/coins/CoinStore.h"
#include "host/render/WorldText.h"
#include "host/text/TextRenderer.h"
#include "host/ui/UiSystem.h"
#include "tests/scenarios/GameSceneSupport.h"
#include "tests/scenarios/ScreenGeometry.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora::GameConstants;

using velmora::testing::around;
using velmora::testing::ScreenCase;
using velmora::testing::str;

struct Case {
    ScreenCase shape;
    std::string language;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.shape.name << " " << c.language;
}

std::string pathOf(const host::SceneObject& object) {
    std::string path = object.name();
    for (const host::SceneObject* p = object.parent(); p; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

class StageTexts : public velmora::testing::GameScene, public ::testing::WithParamInterface<Case> {
protected:
    host::Vec2 screenSize() const override { return GetParam().shape.size; }

    void SetUp() override {
        GameScene::SetUp();
        GetParam().shape.applySafeArea();
        host::LocalizationTable::instance().setLanguageForThisRun(GetParam().language);
    }

    // Every text shown now lies on the safe area, as drawn (its picture, in screen pixels).
    void expectTextsOnScreen(const std::string& moment) {
        host::ui::layoutOnce(h.engine());
        const host::Rect room = host::Services::screen().safeArea();
        const host::Camera* camera = host::Camera::main(h.engine());
        ASSERT_NE(camera, nullptr);
        for (host::SceneObject* root : h.engine().roots()) {
            for (host::UIText* t : root->getComponentsInChildren<host::UIText>()) {
                if (t->isActiveAndEnabled() && !t->text().empty()) {
                    expectInside(moment, *t, t->text(), velmora::testing::drawnRect(*t), room);
                }
            }
            for (host::WorldText* t : root->getComponentsInChildren<host::WorldText>()) {
                if (t->isActiveAndEnabled() && !t->text().empty()) {
                    const host::Rect w = t->worldBounds();
                    expectInside(moment, *t, t->text(),
                                 around(camera->worldToScreenPoint({w.x, w.y, 0}).xy(),
                                        camera->worldToScreenPoint({w.xMax(), w.yMax(), 0}).xy()),
                                 room);
                }
            }
        }
    }

    void expectInside(const std::string& moment, const host::Component& label,
                      const std::string& text, const host::Rect& drawn, const host::Rect& room) {
        constexpr float kPixel = 1.0f;
        if (!velmora::testing::inside(drawn, room, kPixel) &&
            reported_.insert(pathOf(label.sceneObject()) + text).second) {
            ADD_FAILURE() << moment << ": " << pathOf(label.sceneObject()) << " \"" << text
                          << "\" is drawn at " << str(drawn) << ", off the screen's " << str(room);
        }
    }

    // Plays on for a while, looking at every frame (banners grow and shrink).
    void watch(const std::string& moment, float seconds) {
        const int frames = static_cast<int>(seconds / h.frameTime()) + 1;
        for (int i = 0; i < frames; ++i) {
            h.step();
            expectTextsOnScreen(moment);
        }
    }

    std::set<std::string> reported_; // each label and text once
};

TEST_P(StageTexts, EveryBannerAndLabelLiesOnTheScreen) {
    velmora::CoinStore::setCoinCount(35);
    // Finishing this stage makes five finished stages: no rate request.
    velmora::MyPlayerPrefs::SetInt(total_finished_count, 4);
    open(); // a first stage ever opens with the guide
    watch("the guide", 0.5f);
    click("HowToPlay(Clone)/Box/CloseButton");
    watch("the countdown", kCountdown);
    ASSERT_EQ(state(), velmora::GameState::Playing);

    for (const char* name : {"PausePanel", "GameOverPanel", "FinishedPanel", "ContinuePanel",
                             "NoMorePicturesPanel", "NoMoreCoinsPanel", "StageUnavailablePanel"}) {
        host::SceneObject* panel = find("Canvas")->findChild(name);
        ASSERT_NE(panel, nullptr) << name;
        videosReady({true, true}); // every button a panel can offer
        panel->setActive(true);
        watch(name, 0.1f);
        panel->setActive(false);
    }
    logic().OpenCoinStore(false);
    watch("the coin store", 0.5f);
    velmora::CoinStore* store = h.engine().findComponent<velmora::CoinStore>();
    ASSERT_NE(store, nullptr);
    store->CloseStore();
    h.step();

    videosReady({true});
    logic().setGameTimeAndUpdateTimeText(0.05f);
    watch("out of time", 3.2f); // both banners, then the continue offer
    click("ContinuePanel/Box/NoThanksButton");
    watch("game over", 0.3f);
    click("GameOverPanel/Box/ReplayButton");
    watch("the countdown again", kCountdown);
    findAll();
    watch("the finish", 4.0f); // the banner, then the finished panel
    EXPECT_TRUE(shown(logic().gameFinishedPanel));
}

// The items' captions are single words: in a language where one is longer than its room it is
// drawn smaller on one line, never broken in the middle of the word.
TEST_P(StageTexts, ItemCaptionsStayWholeOnOneLineInsideTheirButtons) {
    openSeen();
    for (const char* item : {"TimeItemButton", "RevealItemButton"}) {
        host::SceneObject* caption =
            find("Canvas")->findChild(std::string("SafeArea/BottomBar/") + item + "/Label");
        ASSERT_NE(caption, nullptr) << item;
        host::UIText& label = *caption->getComponent<host::UIText>();
        h.step();
        host::ui::layoutOnce(h.engine());
        for (const host::TextRun& run :
             host::TextRenderer::layoutRuns(label.text(), label.style())) {
            EXPECT_EQ(run.line, 0) << item << " \"" << label.text() << "\" is broken into lines";
        }
        const float drawn = label.textRect().width * caption->localScale().x;
        EXPECT_LE(drawn, caption->getComponent<host::RectTransform>()->size().x + 0.5f)
            << item << " \"" << label.text() << "\" is wider than its room";
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const ScreenCase& s : velmora::testing::kScreenCases) {
        for (std::string_view language : host::kLanguageNames) {
            all.push_back({s, std::string(language)});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, StageTexts, ::testing::ValuesIn(cases()),
                         [](const auto& c) {
                             return std::string(c.param.shape.name) + "_" + c.param.language;
                         });

} // namespace
