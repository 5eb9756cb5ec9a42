/*
 * Brings one game screen up in its own engine so that a benchmark can run it repeatably. The
 * constructor swaps in the process-wide services and resets static game state, then opens the
 * display, then registers the scenes. show() writes the preferences a screen depends on, loads its
 * scene and steps the engine through the driver until the expected object should be there. Because
 * the services and that state are static, two sessions alive at once would overwrite each other's.
 */
#include "bench/GameSession.h"

#include "game/coins/CoinStore.h"
#include "game/home/HomeSceneUI.h"
#include "game/platform/CrossPlatform.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/state/GameConstants.h"
#include "host/audio/Audio.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/ui/UiSystem.h"
#include "velmora/BuildSettings.h"

#include <SDL.h>
#include <cstdlib>
#include <stdexcept>

namespace velmora::bench {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}

const char* nameOf(Screen screen) {
    switch (screen) {
    case Screen::Home:
        return "home";
    case Screen::Guide:
        return "guide";
    case Screen::PausedStage:
        return "paused-stage";
    case Screen::StageInPlay:
        return "stage-in-play";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new screen has no name.
    return "?";
}

GameSession::GameSession(Target target, int width, int height) : harness_(kFrameTime) {
    host::Resources::setFolders({VELMORA_ASSETS_DIR, build::kGeneratedAssetsDir});
    host::Services::setPrefs(std::make_unique<host::MemoryPreferenceStore>());
    host::Services::setClock(std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 24)));
    host::Services::setRandom(std::make_unique<host::SeededRandom>(13));
    host::Audio::useSilentBackend();
    auto& texts = host::LocalizationTable::instance();
    texts.loadDefault();
    texts.setLanguageForThisRun("English");
    // These statics outlive a session, so they are set again for each one.
    HomeSceneUI::isFirstStartGame = true;
    CoinStore::purchasItems.clear();
    CrossPlatform::SetPlatformFactory(nullptr);

    host::Engine& e = engine();
    if (target == Target::Window) {
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        const char* x11 = std::getenv("DISPLAY");
        // An empty variable counts as unset: with SDL_VIDEODRIVER empty and DISPLAY=:0 this picks
        // x11.
        driver_ = chosen && *chosen ? chosen : x11 && *x11 ? "x11" : "dummy";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver_.c_str());
        // A failed init leaves the flag false, so the destructor does not release a subsystem this
        // session never took.
        ownsVideo_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        display_ = host::Display::openWindow(e, "velmora bench", width, height, false);
    } else {
        driver_ = "memory";
        display_ = host::Display::openHeadless(e, width, height);
        if (display_) {
            display_->setDrawEachFrame(true);
        }
    }
    if (!display_) {
        throw std::runtime_error("cannot open the " + driver_ + " display");
    }
    drive_ = std::make_unique<driver::SceneDriver>(e, [&e] { e.step(kFrameTime); });
    registerHomeScene(e, false);
    registerGameScene(e, false);
}

GameSession::~GameSession() {
    // Quit is sent while engine and display still stand. The driver goes next, since its step
    // function holds a reference to the engine.
    engine().sendAppQuit();
    drive_.reset();
    CrossPlatform::SetPlatformFactory(nullptr);
    host::Audio::reset();
    // The engine goes before the display, as in the programs.
    harness_.restartEngine();
    display_.reset();
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void GameSession::runFor(float seconds) const {
    drive_->runFor(seconds);
}

void GameSession::show(Screen screen) {
    host::Engine& e = engine();
    // Must run before loadScene. Nothing here clears these marks again, so Guide belongs in a
    // session that has shown no other screen.
    const auto returning = [] {
        MyPlayerPrefs::SetInt(GameConstants::has_first_reward, 1);
        MyPlayerPrefs::SetInt(GameConstants::key_last_daily_reward_day, HomeSceneUI::todayNumber());
        MyPlayerPrefs::SetString(GameConstants::guide_has_showed, "1");
        CoinStore::setCoinCount(35);
    };
    const char* shows = nullptr;
    switch (screen) {
    case Screen::Home:
        returning();
        e.loadScene(GameConstants::scene_name_home);
        runFor(0.2f);
        shows = "Canvas/SafeArea/PlayBt";
        break;
    case Screen::Guide:
        CoinStore::setCoinCount(35);
        e.loadScene(GameConstants::scene_name_game);
        runFor(0.5f);
        shows = "HowToPlay(Clone)/Box";
        break;
    case Screen::PausedStage:
    case Screen::StageInPlay:
        returning();
        e.loadScene(GameConstants::scene_name_game);
        // Game time, not waiting: about 180 steps of 1/60 s.
        runFor(3.0f); // 3, 2, 1, GO
        if (screen == Screen::PausedStage) {
            drive_->press("SafeArea/TopBar/PauseButton");
            runFor(0.5f);
            shows = "PausePanel/Box";
        } else {
            shows = "SafeArea/TopBar/PauseButton";
        }
        break;
    }
    // Layout is refreshed before the lookup below, whose result is dropped: it is made for the
    // exception show() promises.
    host::ui::layoutOnce(e);
    (void)drive_->shownAt(shows);
}

} // namespace velmora::bench
