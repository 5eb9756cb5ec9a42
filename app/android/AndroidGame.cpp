#include "app/android/AndroidGame.h"

#include "game/platform/AndroidPlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "host/base/Log.h"
#include "host/java/JavaBridge.h"
#include "host/java/JavaError.h"
#include "host/services/Services.h"

#include <SDL.h>
#include <exception>
#include <memory>
#include <stdexcept>

namespace velmora::android {

namespace {
std::unique_ptr<host::java::AnswerReceiver>& processAnswers() {
    static std::unique_ptr<host::java::AnswerReceiver> receiver;
    return receiver;
}
} // namespace

host::java::AnswerReceiver* AndroidGame::connectedAnswers() {
    return processAnswers().get();
}

void AndroidGame::disconnectAnswers() {
    processAnswers().reset();
}

AndroidGame::AndroidGame(host::Engine& engine, const AndroidGameSetup& setup) {
    try {
        const host::java::JavaBridge bridge = host::java::JavaBridge::fromEnv(setup.env);
        if (!processAnswers()) {
            processAnswers() = AndroidPlatformUtils::ConnectAnswers(bridge);
        }
        CrossPlatform::SetPlatformFactory(
            [bridge] { return std::make_unique<AndroidPlatformUtils>(bridge); });
    } catch (const std::exception& e) {
        pluginProblem_ = e.what();
        host::log::error("the native plug-in cannot be reached: ", pluginProblem_);
        // The dispatcher then runs without native services (it logs that itself): a plug-in that
        // cannot answer would leave every waiting task, and its loading dialog, up for good.
        CrossPlatform::SetPlatformFactory(
            [problem = pluginProblem_]() -> std::unique_ptr<BasePlatformUtils> {
                throw host::java::JavaError("reaching the native plug-in", problem);
            });
    }
    std::string problem = "the app has no folder for it";
    if (setup.dataDir.empty() || !useSaveFile(setup.dataDir, problem)) {
        throw std::runtime_error("cannot use the save file: " + problem);
    }
    GameStartup startup;
    startup.adSimulator = false;
    startup.mixerAudio = setup.mixerAudio;
    startup.beforeFirstScene = setup.beforeFirstScene;
    startGame(engine, startup);
}

AndroidGame::Installed::~Installed() {
    CrossPlatform::SetPlatformFactory(nullptr);
    host::Services::setPrefs(nullptr);
}

int runAndroidGame(const AndroidGameSetup& setup) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        host::log::error("SDL does not start: ", SDL_GetError());
        return 1;
    }
    // The window fills the phone's screen whatever size is asked; the display's own size is the
    // best guess before it opens.
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 1080;
        mode.h = 1920;
    }
    // The run's engine; SDL may run SDL_main again in this process, which starts a new one.
    auto engine = std::make_unique<host::Engine>();
    auto display = host::Display::openWindow(*engine, "Velmora", mode.w, mode.h, false);
    if (!display) {
        host::log::error("no window for the game: ", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // A phone turned over is a screen of the other shape, which the screens follow.
    display->setContentAspect(0, 0);
    quitOnBack(*engine);
    int status = 0;
    try {
        AndroidGame game(*engine, setup);
        runFrames(*engine, *display, LaunchOptions{});
        endGame(*engine);
        engine.reset();
    } catch (const std::exception& e) {
        host::log::error("the game cannot start: ", e.what());
        if (engine) {
            endGame(*engine);
            engine.reset();
        }
        status = 1;
    }
    display.reset();
    SDL_Quit();
    return status;
}

} // namespace velmora::android
