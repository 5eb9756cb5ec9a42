// The game scene as the game builds it, on a headless screen, with a platform that records what
// reaches it and answers rewarded-video availability from a script.
#pragma once

#include "game/coins/CoinStore.h"
#include "game/platform/CrossPlatform.h"
#include "game/puzzle/GameConstants.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/TheGame.h"
#include "game/puzzle/ZoomInOrOut.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/saved_state/NumberText.h"
#include "game/scenes/GameScene.h"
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
    void tapScreen(host::Vec2 at) {
        host::Input::of(h.engine()).injectFingerDown(0, at);
        h.step();
        host::Input::of(h.engine()).injectFingerUp(0);
        h.step();
    }
    void tapWorld(host::Vec3 world) {
        tapScreen(host::Camera::main(h.engine())->worldToScreenPoint(world).xy());
    }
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
        const DiffArea& a = container().diffAreas.at(index);
        const host::SpriteRenderer& side = right ? *container().srcRight : *container().srcLeft;
        const host::Vec2 pivot = side.sprite()->pivot;
        const host::Vec3 local{
            ((static_cast<float>(a.right - a.left)) * 0.5f + static_cast<float>(a.left) - pivot.x) /
                100.0f,
            ((static_cast<float>(a.top - a.bottom)) * 0.5f + static_cast<float>(a.bottom) -
             pivot.y) /
                100.0f,
            0.0f};
        return side.sceneObject().transformPoint(local);
    }
    // A point of the left picture inside no region (a corner well away from every box).
    host::Vec3 missOnScreen() const {
        const host::SpriteRenderer& side = *container().srcLeft;
        for (int gx = 1; gx < 20; ++gx) {
            for (int gy = 1; gy < 20; ++gy) {
                const float px = static_cast<float>(container().pictureWidth) * gx / 20.0f;
                const float py = static_cast<float>(container().pictureHeight) * gy / 20.0f;
                bool inside = false;
                for (const DiffArea& a : container().diffAreas) {
                    inside = inside || (px >= static_cast<float>(a.left) - 8 &&
                                        px <= static_cast<float>(a.right) + 8 &&
                                        py >= static_cast<float>(a.bottom) - 8 &&
                                        py <= static_cast<float>(a.top) + 8);
                }
                if (!inside) {
                    const host::Vec2 pivot = side.sprite()->pivot;
                    return side.sceneObject().transformPoint(
                        {(px - pivot.x) / 100.0f, (py - pivot.y) / 100.0f, 0});
                }
            }
        }
        ADD_FAILURE() << "no free point on the picture";
        return {};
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
    host::RecordingAudioBackend* recorder = nullptr;
    std::unique_ptr<host::Display> display;
    std::vector<std::string> calls;
    RecordingPlatform* platform = nullptr;
};

} // namespace velmora::testing
