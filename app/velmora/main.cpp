// The desktop game: a window, the engine's frame loop, and the services set up for this user.
#include "app/velmora/JavaPlugin.h"
#include "app/velmora/LeakCheck.h"
#include "game/scenes/Scenes.h"
#include "game/shell/LaunchOptions.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/TakeScreenShot.h"
#include "host/audio/Audio.h"
#include "host/backend/Display.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/messages/MessageChannel.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "velmora/BuildSettings.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kLongestFrame =
    0.1f; // a stall (a dragged window, a debugger) is not a leap in time
// The portrait phone screen the layout is made for; the window keeps this shape.
constexpr int kAspectWidth = 9;
constexpr int kAspectHeight = 16;

// Without a display SDL would quietly fall back to its offscreen driver and run unseen, so pick
// the windowing system ourselves and say plainly when there is none.
bool chooseVideoDriver() {
    if (std::getenv("SDL_VIDEODRIVER")) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return true;
    }
    if (wayland && *wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        return true;
    }
    return false;
}

void noDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "velmora: no display found (%s); run it under a virtual display, for example: "
                 "xvfb-run -a make run\n",
                 why.c_str());
}

// The desktop's counterpart of a phone sending the app to the background.
void forwardAppEvents(const SDL_Event& event) {
    host::Engine& engine = host::Engine::instance();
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

} // namespace

int main(int argc, char** argv) {
    const velmora::LaunchParse parsed =
        velmora::parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n%s", parsed.error.c_str(),
                     velmora::launchUsage().c_str());
        return 2;
    }
    const velmora::LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(velmora::launchUsage().c_str(), stdout);
        return 0;
    }
    const std::vector<std::string>& scenes = velmora::openableScenes();
    if (options.scene && std::find(scenes.begin(), scenes.end(), *options.scene) == scenes.end()) {
        std::string names;
        for (const std::string& name : scenes) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::fprintf(stderr, "velmora: --scene takes one of %s; not '%s'\n", names.c_str(),
                     options.scene->c_str());
        return 2;
    }
    std::error_code noWorkingDir;
    const std::filesystem::path workingDir = std::filesystem::current_path(noWorkingDir);
    const velmora::DataDirCheck dataDir = velmora::checkDataDir(
        options.dataDir ? *options.dataDir : host::defaultDataDir(), workingDir);
    if (!dataDir.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n", dataDir.error.c_str());
        return 2;
    }
    if (dataDir.resolved) {
        std::fprintf(stderr, "velmora: keeping the save file in %s\n", dataDir.path.c_str());
    }
    // Before anything else runs, so that a plug-in that cannot be reached ends the run at once.
    std::optional<velmora::JavaPluginRun> javaPlugin;
    if (options.javaPlugin) {
        try {
            javaPlugin.emplace(*options.javaPlugin);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora: --java-plugin %s: %s\n", options.javaPlugin->c_str(),
                         e.what());
            return 1;
        }
    }
    if (!chooseVideoDriver()) {
        noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay(SDL_GetError());
        return 1;
    }

    host::Services::setDevelopmentRun(options.developmentRun);
    velmora::MyUISafeArea::Sim = options.simDevice;
    // The store's lock is held for the whole run: a second game, or velmora-save, must not
    // write the same file behind this one's back.
    std::string lockProblem;
    auto prefs = host::FilePreferenceStore::openLocked(
        (std::filesystem::path(dataDir.path) / host::kPrefsFileName).string(),
        host::realFileSystem(), std::chrono::milliseconds(0), lockProblem);
    if (!prefs) {
        std::fprintf(stderr, "velmora: cannot use the save file: %s\n", lockProblem.c_str());
        SDL_Quit();
        return 1;
    }
    host::Services::setPrefs(std::move(prefs));

    host::Engine& engine = host::Engine::instance();
    // Native answers are delivered (or dropped and logged) every frame, listener or not.
    host::MessageChannel::install(engine);
    host::Audio::useMixerBackend();
    auto& texts = host::LocalizationTable::instance();
    texts.loadDefault();
    texts.startLanguage(host::LocalizationTable::preferredLocales());
    if (options.language) {
        texts.setLanguageForThisRun(*options.language);
    }

    // A simulated phone gives the window its shape; its safe area follows from MyUISafeArea::Sim.
    const velmora::MyUISafeArea::ScreenSize phone =
        velmora::MyUISafeArea::simulatedScreenSize(options.simDevice);
    auto display =
        options.windowWidth > 0
            ? host::Display::openWindow("Velmora", options.windowWidth, options.windowHeight, true)
        : phone.width > 0 ? host::Display::openFittedWindow("Velmora", phone.width, phone.height)
                          : host::Display::openFittedWindow("Velmora", kAspectWidth, kAspectHeight);
    if (!display) {
        std::fprintf(stderr, "velmora: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // Until the game's screens give "back" a meaning of their own, it closes the program.
    host::Input::instance().back().setFallback([] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });

    if (options.developmentRun) {
        // The frame rate and the screenshot key, over whichever scene runs.
        velmora::TakeScreenShot::pathPrefix = velmora::TakeScreenShot::screenshotPrefixUnder(
            velmora::build::kScreenshotPrefix, dataDir.path);
        const std::string folder = host::parentPath(velmora::TakeScreenShot::pathPrefix);
        if (const std::error_code error = host::realFileSystem().createDirectories(folder)) {
            host::log::warning("screenshots cannot go to ", folder, ": ", error.message());
        }
        velmora::addDeveloperAids(engine);
    }

    // The game opens at the home screen; --demo and --store-demo open the development scenes.
    // Desktop runs have no native services: the on-screen simulator stands in for the
    // advertisements unless it is left out. With the Java plug-in the plug-in shows them, so there
    // is no simulator to offer. Registered before the plug-in's global objects, so that those are
    // made from the game's own templates.
    const bool adSimulator = !options.noAdSimulator && !javaPlugin;
    velmora::registerScenes(engine, adSimulator);

    if (javaPlugin) {
        velmora::JavaPluginRun::createGlobalObjects(engine);
    }

    engine.loadScene(velmora::firstScene(options));

    int frame = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    bool screenshotWritten = true;
    while (display->pumpEvents(forwardAppEvents)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt =
            static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        engine.step(dt > kLongestFrame ? kLongestFrame : dt);
        if (options.frames && ++frame >= *options.frames) {
            if (options.screenshot) {
                screenshotWritten = display->screenshot(*options.screenshot);
            }
            break;
        }
    }

    engine.sendAppQuit();
    host::Engine::shutdown();
    javaPlugin.reset(); // after the dispatcher that calls it
    display.reset();
    velmora::checkLeaksBeforeDriversUnload();
    SDL_Quit();
    return screenshotWritten ? 0 : 1;
}
