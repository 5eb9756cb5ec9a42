// The desktop game: a window, the engine's frame loop, and the services set up for this user.
#include "app/startup/GameStartup.h"
#include "app/velmora/JavaPlugin.h"
#include "app/velmora/LeakCheck.h"
#include "game/scenes/Scenes.h"
#include "game/shell/LaunchOptions.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/TakeScreenShot.h"
#include "host/backend/Display.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/services/FileSystem.h"
#include "host/services/Services.h"
#include "velmora/BuildSettings.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The portrait phone screen the window opens at.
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

    velmora::useLaunchOptions(options);
    std::string lockProblem;
    if (!velmora::useSaveFile(dataDir.path, lockProblem)) {
        std::fprintf(stderr, "velmora: cannot use the save file: %s\n", lockProblem.c_str());
        SDL_Quit();
        return 1;
    }

    // The run's engine; destroyed after the app's quit, before the plug-in its dispatcher calls.
    auto ownEngine = std::make_unique<host::Engine>();
    host::Engine& engine = *ownEngine;

    // A simulated phone gives the window its shape; its safe area follows from MyUISafeArea::Sim.
    const velmora::MyUISafeArea::ScreenSize phone =
        velmora::MyUISafeArea::simulatedScreenSize(options.simDevice);
    auto display =
        options.windowWidth > 0 ? host::Display::openWindow(engine, "Velmora", options.windowWidth,
                                                            options.windowHeight, true)
        : phone.width > 0
            ? host::Display::openFittedWindow(engine, "Velmora", phone.width, phone.height)
            : host::Display::openFittedWindow(engine, "Velmora", kAspectWidth, kAspectHeight);
    if (!display) {
        std::fprintf(stderr, "velmora: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The screens follow the window's shape: resized, it is the whole drawable, no black bars.
    display->setContentAspect(0, 0);

    velmora::quitOnBack(engine);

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
    // is no simulator to offer; its global objects are made after the scenes are registered, so
    // that they come from the game's own templates.
    velmora::GameStartup startup;
    startup.options = options;
    startup.adSimulator = !options.noAdSimulator && !javaPlugin;
    if (javaPlugin) {
        startup.beforeFirstScene = velmora::JavaPluginRun::createGlobalObjects;
    }
    velmora::startGame(engine, startup);

    const bool screenshotWritten = velmora::runFrames(engine, *display, options);

    velmora::endGame(engine);
    ownEngine.reset();
    javaPlugin.reset(); // after the dispatcher that calls it
    display.reset();
    velmora::checkLeaksBeforeDriversUnload();
    SDL_Quit();
    return screenshotWritten ? 0 : 1;
}
