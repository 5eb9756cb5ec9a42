/*
 * Carries a run of the game from its save file to its end, once the platform is up. The save file
 * is locked and handed to the services, the texts and scenes are set up in an engine the caller
 * owns, frames are stepped until a quit, and the components are told of the end. Android calls
 * useSaveFile, startGame, runFrames and endGame in that order. App events reach the engine through
 * the callback runFrames gives the display.
 */
#include "app/startup/GameStartup.h"

#include "game/scenes/Scenes.h"
#include "game/shell/MyUISafeArea.h"
#include "host/audio/Audio.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/messages/MessageChannel.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"

#include <chrono>
#include <filesystem>
#include <utility>

namespace velmora {

void useLaunchOptions(const LaunchOptions& options) {
    host::Services::setDevelopmentRun(options.developmentRun);
    MyUISafeArea::Sim = options.simDevice;
}

std::unique_ptr<host::FilePreferenceStore> openSaveFile(const std::string& dataDir,
                                                        std::string& problem) {
    // The store's lock is held for the whole run: a second game, or velmora-save, must not
    // write the same file behind this one's back.
    return host::FilePreferenceStore::openLocked(
        (std::filesystem::path(dataDir) / host::kPrefsFileName).string(), host::realFileSystem(),
        std::chrono::milliseconds(0), problem);
}

bool useSaveFile(const std::string& dataDir, std::string& problem) {
    auto prefs = openSaveFile(dataDir, problem);
    if (!prefs) {
        return false;
    }
    // The services own the store from here, so its lock lasts until they are given another store
    // or nullptr, as Android does when a run ends.
    host::Services::setPrefs(std::move(prefs));
    return true;
}

void startGame(host::Engine& engine, const GameStartup& startup) {
    host::MessageChannel::install(engine);
    if (startup.mixerAudio) {
        host::Audio::openMixerAfterFirstFrame(); // the first frame waits for nothing of it
        host::Audio::backendFor(engine);         // whose session begins it after that frame
    }
    auto& texts = host::LocalizationTable::instance();
    texts.loadDefault();
    texts.startLanguage(host::LocalizationTable::preferredLocales());
    // Set after startLanguage, so the language named in the options wins over the one chosen from
    // the system's locales.
    if (startup.options.language) {
        texts.setLanguageForThisRun(*startup.options.language);
    }
    registerScenes(engine, startup.adSimulator);
    if (startup.beforeFirstScene) {
        startup.beforeFirstScene(engine);
    }
    engine.loadScene(firstScene(startup.options));
}

void quitOnBack(host::Engine& engine) {
    // The press only queues a quit event, so the engine is not torn down from inside its own input
    // callback.
    host::Input::of(engine).back().setFallback([] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
}

void forwardAppEvents(host::Engine& engine, const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            engine.sendAppPause(true);
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
            engine.sendAppPause(false);
        }
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
        engine.sendAppPause(true);
    } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
        engine.sendAppPause(false);
    }
}

bool runFrames(host::Engine& engine, host::Display& display, const LaunchOptions& options) {
    int frame = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    while (display.pumpEvents(
        [&engine](const SDL_Event& event) { forwardAppEvents(engine, event); })) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt =
            static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        // Moved on by the full gap, not the capped one: a 0.25 s stall is stepped as 0.1 s and the
        // other 0.15 s is never made up.
        last = now;
        engine.step(dt > kLongestFrame ? kLongestFrame : dt);
        // Counted after the step, so a limit of 3 returns right after the third step, without a
        // last wait.
        if (options.frames && ++frame >= *options.frames) {
            return !options.screenshot || display.screenshot(*options.screenshot);
        }
        display.waitForNextFrame();
    }
    return true;
}

void endGame(host::Engine& engine) {
    engine.sendAppQuit();
    host::Audio::finishOpening(); // before the program quits SDL
}

} // namespace velmora
