// The game scene as the game builds it, on a headless screen, played through the scene driver,
// with a platform that records what reaches it and answers rewarded-video availability from a
// script.
#pragma once

#include "game/coins/CoinStore.h"
#include "game/driver/SceneDriver.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/ZoomInOrOut.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/NumberText.h"
#include "game/scenes/GameScene.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/audio/Audio.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/backend/Display.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/RectTransform.h"
#include "tests/game/PlatformTestSupport.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

class GameScene : public ::testing::Test {
protected:
    static constexpr float kCountdown = 2.8f;

    // The tall screen of a phone; SetUpScreen may pick another before the scene opens.
    virtual host::Vec2 screenSize() const { return {540, 960}; }

    void SetUp() override {
        recorder = &host::Audio::useRecordingBackend();
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setLanguageForThisRun("English");
        display = host::Display::openHeadless(h.engine(), static_cast<int>(screenSize().x),
                                              static_cast<int>(screenSize().y));
        ASSERT_TRUE(display);
        CrossPlatform::SetPlatformFactory([this] {
            auto made = std::make_unique<RecordingPlatform>(&calls);
            platform = made.get();
            return made;
        });
        registerGameScene(h.engine());
    }
    void TearDown() override { CrossPlatform::SetPlatformFactory(nullptr); }

    // Opens (or reopens) the scene and runs its first frame.
    void open() {
        h.engine().loadScene(GameConstants::scene_name_game);
        h.step();
    }
    // A returning player: the guide was seen before.
    void openSeen() {
        MyPlayerPrefs::SetString(GameConstants::guide_has_showed, "1");
        open();
    }
    void openAndPlay() {
        openSeen();
        h.runFor(kCountdown);
        ASSERT_EQ(state(), GameState::Playing);
    }
    // Quitting the app and starting it again.
    void reopen() {
        h.quit();
        h.step();
        open();
    }

    GameLogic& logic() const { return *h.engine().findComponent<GameLogic>(); }
    GameContainer& container() const { return *logic().container; }
    ZoomInOrOut& zoom() const { return *logic().zoomInOrOut; }
    static GameState state() { return TheGame::Instance().CurrentState(); }
    host::SceneObject* find(const std::string& name) const { return h.engine().find(name); }
    bool shown(const host::Handle<host::SceneObject>& panel) const {
        return panel && panel->activeInHierarchy();
    }

    // A finger that presses and lifts at once at a screen point.
    void tapScreen(host::Vec2 at) { drive.tapScreen(at); }
    void tapWorld(host::Vec3 world) { drive.tapWorld(world); }
    void click(const std::string& path) {
        host::SceneObject* canvas = find("Canvas");
        ASSERT_NE(canvas, nullptr);
        host::SceneObject* target = canvas->findChild(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path;
        tapScreen(target->getComponent<host::RectTransform>()->screenRect().center());
    }

    // The world point of a region's centre on one picture, as the scene shows it now.
    host::Vec3 regionOnScreen(std::size_t index, bool right = false) const {
        return driver::regionOnPicture(container(), static_cast<int>(index), right);
    }
    // A point of the left picture inside no region (a corner well away from every box).
    host::Vec3 missOnScreen() const {
        try {
            return driver::missOnPicture(
                container(),
                {.across = 20, .down = 20, .inset = 1, .margin = 8, .byColumns = true});
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }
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
    // Each pair of markers (left, right) sits on the region it marks, as the scene shows it now.
    void expectMarkersOn(const std::vector<std::size_t>& finds) const {
        ASSERT_EQ(logic().tipsList.size(), 2 * finds.size());
        for (std::size_t k = 0; k < finds.size(); ++k) {
            for (bool right : {false, true}) {
                const host::Vec3 marker = logic().tipsList[2 * k + (right ? 1 : 0)]->position();
                const host::Vec3 region = regionOnScreen(finds[k], right);
                EXPECT_NEAR(marker.x, region.x, 1e-3f) << "find " << k << (right ? " right" : "");
                EXPECT_NEAR(marker.y, region.y, 1e-3f) << "find " << k << (right ? " right" : "");
            }
        }
    }
    void findAll() {
        for (std::size_t i = 0; i < container().diffAreas.size(); ++i) {
            tapWorld(regionOnScreen(i));
        }
    }

    std::string stored(const char* key) const { return MyPlayerPrefs::GetString(key, "<none>"); }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Rewarded videos the platform reports as ready, in turn (none once used up).
    void videosReady(std::vector<bool> answers) { platform->rewardReady = std::move(answers); }
    host::MemoryPreferenceStore& store() const {
        return static_cast<host::MemoryPreferenceStore&>(host::Services::prefs());
    }

    host::testing::Harness h;
    driver::SceneDriver drive{h.engine(), [this] { h.step(); }};
    host::RecordingAudioBackend* recorder = nullptr;
    std::unique_ptr<host::Display> display;
    std::vector<std::string> calls;
    RecordingPlatform* platform = nullptr;
};

} // namespace velmora::testing
