// The browser game: the desktop program's engine, services and scenes in a page, started as the
// desktop starts them (app/startup/GameStartup.h) where a page does the same. The browser owns
// the main loop (emscripten_set_main_loop_arg: one engine step per animation frame), since a
// loop of our own would never give the page back its turn. The canvas fills the page and follows
// its size at the device's pixel ratio (SDL's resizable high-DPI window), and the engine's screen
// is the whole canvas at the page's own shape, its safe area the part that the CSS safe-area
// insets leave (a notch, a home indicator): the scenes lay themselves out for it, as in a desktop
// window. The page's query string is the command line ("?store-demo&lang=French" is
// --store-demo --lang French).
//
// A still screen costs one engine step a frame: a frame that would draw what the canvas shows
// draws nothing (host::Display), and WebGL keeps showing what was drawn last. What clears the
// canvas behind the program's back, the page reports before each frame (pre.js): its size set
// (a resize, a change of the pixel ratio) and the page shown again make the next frame draw, and
// a lost WebGL context, once restored, gets a new window and renderer.
//
// The save file lives in an IndexedDB file system the page mounts at the data folder before the
// program starts (pre.js); every change reaches IndexedDB a frame after it was made
// (SyncedPreferenceStore::catchUp after each step). A page that is hidden, closed or reloaded is
// an app sent to the background: visibilitychange and pagehide call the engine's app pause at
// once, from the browser's own event, since a hidden page draws no more frames and an unloading
// one never will (SDL's window events would wait for the next frame). Stage pictures
// are fetched when first asked for (FetchedFiles); fonts and the interface come in the page's
// data package. There are no native services: the development behaviour runs, with the on-screen
// ad simulator, as on the desktop.
#include "app/startup/GameStartup.h"
#include "app/velmora-web/FetchedFiles.h"
#include "app/velmora-web/SyncedPreferenceStore.h"
#include "game/scenes/Scenes.h"
#include "game/shell/LaunchOptions.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "host/backend/Display.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/OnDemandFiles.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/messages/MessageChannel.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

#if !defined(VELMORA_WEB_DATA_DIR) || !defined(VELMORA_WEB_STAGE_MANIFEST)
#error "the web build defines VELMORA_WEB_DATA_DIR and VELMORA_WEB_STAGE_MANIFEST"
#endif

// Tells the page a frame was stepped (the first one ends the loading screen; tests count them),
// the engine's unscaled time after it (the clock of every animation and countdown of the game),
// the engine's screen it was for (its size and safe area in pixels) and how many frames have
// been drawn into the canvas so far: a frame that would draw what the canvas shows draws nothing.
EM_JS(void, velmora_frame_drawn,
      (double engineSeconds, int width, int height, double safeX, double safeY, double safeWidth,
       double safeHeight, double drawnFrames),
      {
          Module.velmoraFrameDrawn(engineSeconds, width, height,
                                   [ safeX, safeY, safeWidth, safeHeight ], drawnFrames);
      });

// What the page saw clear the canvas since the last frame (pre.js): kCanvasCleared (its size
// set, the page shown again), kContextRestored (a lost WebGL context back, without anything that
// was uploaded to it). Taking it resets it.
constexpr int kCanvasCleared = 1;
constexpr int kContextRestored = 2;
EM_JS(int, velmora_take_canvas_news, (), {
    var news = Module.velmoraCanvasNews;
    Module.velmoraCanvasNews = 0;
    return news;
});

// The page's safe-area insets in CSS pixels (top, right, bottom, left): what
// env(safe-area-inset-*) gives the page's probe element (shell.html); zero where there is none.
// Asked every frame: the probe's computed style is looked up once (it is live).
EM_JS(void, velmora_safe_insets, (double* insets), {
    if (!("velmoraSafeStyle" in Module)) {
        var probe = document.getElementById('safe-area');
        Module.velmoraSafeStyle = probe ? getComputedStyle(probe) : null;
    }
    var style = Module.velmoraSafeStyle;
    var sides = [ 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft' ];
    for (var i = 0; i < 4; ++i) {
        var inset = style ? parseFloat(style[sides[i]]) : 0;
        HEAPF64[(insets >> 3) + i] = inset > 0 ? inset : 0;
    }
});

// Has the page call velmora_page_hidden when it is hidden, shown or left (pre.js).
EM_JS(void, velmora_watch_page, (), { Module.velmoraWatchPage(); });

struct WebRun {
    std::unique_ptr<host::Display> display;
    double lastMs = 0.0;
    // The safe-area insets (CSS pixels: top, right, bottom, left) and the screen they were last
    // applied to.
    double insets[4] = {0.0, 0.0, 0.0, 0.0};
    int insetsWidth = 0;
    int insetsHeight = 0;
    // Frames stepped.
    long long frames = 0;
};

// The page's source of fetched files (installed in OnDemandFiles, which keeps it for the page's
// life), or nullptr.
velmora::web::FetchedFiles* fetchedFiles = nullptr;
// The preference store (installed in Services for the page's life), or nullptr before main
// installs it.
velmora::web::SyncedPreferenceStore* syncedPrefs = nullptr;
// The page's run, once main has made it.
WebRun* pageRun = nullptr;
// Whether the engine was last told that the app went to the background. The browser reports a
// reload as visibilitychange and then pagehide; the engine hears one pause.
bool pageHidden = false;

// The page's engine. Like everything the browser's loop holds, it lives as long as the page,
// which ends without destructors running.
host::Engine& pageEngine() {
    static auto* engine = new host::Engine;
    return *engine;
}

// The first input lets the held files come (see main).
void forwardAppEvents(const SDL_Event& event) {
    if (fetchedFiles && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
                         event.type == SDL_KEYDOWN)) {
        fetchedFiles->allowLateFiles();
    }
}

// The engine's safe area from the page's insets, scaled from CSS pixels to the screen's and set
// only on a change: a phone turned moves the notch from the top to a side.
void followSafeArea(WebRun& run) {
    double insets[4];
    velmora_safe_insets(insets);
    const int width = run.display->width();
    const int height = run.display->height();
    if (std::equal(insets, insets + 4, run.insets) && width == run.insetsWidth &&
        height == run.insetsHeight) {
        return;
    }
    std::copy(insets, insets + 4, run.insets);
    run.insetsWidth = width;
    run.insetsHeight = height;
    host::ScreenInfo& screen = host::Services::screen();
    if (std::all_of(insets, insets + 4, [](double inset) { return inset == 0.0; })) {
        screen.clearSafeArea();
        return;
    }
    int cssWidth = 0;
    int cssHeight = 0;
    SDL_GetWindowSize(run.display->window(), &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) {
        return;
    }
    const double sx = static_cast<double>(width) / cssWidth;
    const double sy = static_cast<double>(height) / cssHeight;
    const double left = std::min(insets[3] * sx, static_cast<double>(width));
    const double right = std::min(insets[1] * sx, width - left);
    const double bottom = std::min(insets[2] * sy, static_cast<double>(height));
    const double top = std::min(insets[0] * sy, height - bottom);
    // From the bottom-left corner, like every screen position of the engine.
    screen.setSafeArea({static_cast<float>(left), static_cast<float>(bottom),
                        static_cast<float>(width - left - right),
                        static_cast<float>(height - bottom - top)});
}

void frame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    host::Engine& engine = pageEngine();
    if (!run.display->pumpEvents(forwardAppEvents)) {
        emscripten_cancel_main_loop();
        engine.sendAppQuit();
        return;
    }
    // Before the step, whose Draw phase decides whether the frame draws.
    const int news = velmora_take_canvas_news();
    if ((news & kContextRestored) != 0) {
        run.display->remakeWindow();
        velmora_take_canvas_news(); // the new window's canvas size: drawn anyway
    } else if ((news & kCanvasCleared) != 0) {
        run.display->forceNextFrame();
    }
    followSafeArea(run);
    const double now = emscripten_get_now();
    const float dt = run.lastMs > 0.0 ? static_cast<float>((now - run.lastMs) / 1000.0) : 0.0f;
    run.lastMs = now;
    // A hidden tab's pause is not a leap in time.
    engine.step(dt > velmora::kLongestFrame ? velmora::kLongestFrame : dt);
    if (syncedPrefs) {
        syncedPrefs->catchUp();
    }
    const host::ScreenInfo& screen = host::Services::screen();
    const host::Rect safe = screen.safeArea();
    velmora_frame_drawn(engine.time().unscaledTime, screen.width(), screen.height(), safe.x, safe.y,
                        safe.width, safe.height, static_cast<double>(run.display->changedFrames()));
    ++run.frames;
}

// The page's size in CSS pixels; SDL scales the canvas by the device's pixel ratio.
void pageSize(int& width, int& height) {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    width = w >= 1.0 ? static_cast<int>(w) : 360;
    height = h >= 1.0 ? static_cast<int>(h) : 640;
}

// What asked for a stage by hand, from the page's console in a development run.
host::Life& consoleRequests() {
    static host::Life life;
    return life;
}

EM_JS(void, velmora_stage_fetched, (int stage, const char* error),
      { Module.velmoraStageFetched = {stage : stage, error : UTF8ToString(error)}; });

} // namespace

// The page was hidden (1) or shown (0): see velmoraWatchPage in pre.js. Only a change reaches the
// engine: its pause saves the stage and flushes the store, whose sync to IndexedDB starts here,
// while the browser still runs the page's code.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_page_hidden(int hidden) {
    if ((hidden != 0) == pageHidden) {
        return;
    }
    pageHidden = hidden != 0;
    // The engine's own boundaries catch what a component throws; nothing may reach the browser's
    // event dispatch.
    try {
        pageEngine().sendAppPause(pageHidden);
    } catch (const std::exception& e) {
        host::log::error("the page's ", pageHidden ? "pause" : "resume", " failed: ", e.what());
    } catch (...) {
        host::log::error("the page's ", pageHidden ? "pause" : "resume", " failed");
    }
    // A hidden page runs no frames, so nothing else would catch up.
    if (syncedPrefs) {
        syncedPrefs->catchUp();
    }
}

// For measuring what a still screen saves: Module._velmora_draw_still_frames(1) draws every
// frame, changed or not; 0 leaves frames that would draw what the canvas shows undrawn again.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_draw_still_frames(int draw) {
    if (pageRun && pageRun->display) {
        pageRun->display->setDrawStillFrames(draw != 0);
    }
}

// A development aid: Module._velmora_fetch_stage(n) in the page's console brings in stage n's
// pictures as the stage scene will, and sets Module.velmoraStageFetched = {stage, error} when
// they are on disk (error empty) or cannot be had.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_fetch_stage(int stage) {
    if (!host::Services::isDevelopmentRun()) {
        return;
    }
    const std::string name = std::to_string(stage);
    host::OnDemandFiles::instance().request(
        consoleRequests(), {"Pictures/origin/" + name, "Pictures/diff/" + name + "_cover"},
        [stage](const std::string& error) { velmora_stage_fetched(stage, error.c_str()); });
}

int main(int argc, char** argv) {
    const velmora::LaunchParse parsed =
        velmora::parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n", parsed.error.c_str());
        return 2;
    }
    const velmora::LaunchOptions& options = parsed.options;
    if (options.dataDir || options.javaPlugin) {
        std::fprintf(stderr, "velmora: a page has no %s\n",
                     options.dataDir ? "data folder to choose (--data-dir)"
                                     : "Java plug-in (--java-plugin)");
        return 2;
    }
    const std::vector<std::string>& scenes = velmora::openableScenes();
    if (options.scene && std::find(scenes.begin(), scenes.end(), *options.scene) == scenes.end()) {
        std::fprintf(stderr, "velmora: ?scene= takes %s, %s or %s; not '%s'\n", scenes[0].c_str(),
                     scenes[1].c_str(), scenes[2].c_str(), options.scene->c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmora: %s\n", SDL_GetError());
        return 1;
    }

    velmora::useLaunchOptions(options);
    // One page holds the data folder (IndexedDB is the page's origin's own), yet the lock keeps
    // the same rule as on the desktop. Unlike the desktop's, the store is wrapped: each change
    // reaches IndexedDB a frame after it.
    std::string lockProblem;
    auto prefs = velmora::openSaveFile(VELMORA_WEB_DATA_DIR, lockProblem);
    if (!prefs) {
        std::fprintf(stderr, "velmora: cannot use the save file: %s\n", lockProblem.c_str());
        return 1;
    }
    auto synced = std::make_unique<velmora::web::SyncedPreferenceStore>(std::move(prefs));
    syncedPrefs = synced.get();
    host::Services::setPrefs(std::move(synced));
    try {
        auto files = std::make_unique<velmora::web::FetchedFiles>(VELMORA_WEB_STAGE_MANIFEST,
                                                                  "/generated-assets", "");
        // Browsers play sound only after the first input: the music track comes then.
        files->holdUntilAllowed({"sounds/music"});
        fetchedFiles = files.get();
        host::OnDemandFiles::install(std::move(files));
    } catch (const std::exception& e) {
        host::log::error("stages cannot be fetched: ", e.what());
    }

    host::Engine& engine = pageEngine();
    int width = 0;
    int height = 0;
    pageSize(width, height);
    auto* run = new WebRun; // lives as long as the page: the browser's loop holds it
    pageRun = run;
    run->display = host::Display::openWindow(engine, "Velmora", width, height, true);
    if (!run->display) {
        std::fprintf(stderr, "velmora: cannot open the canvas (%s)\n", SDL_GetError());
        return 1;
    }
    // The screen is the whole page at whatever shape it has, and follows it: no bars.
    run->display->setContentAspect(0, 0);
    followSafeArea(*run);
    // A page has nothing to close to: "back" does nothing until the game's screens give it a
    // meaning.
    host::Input::of(engine).back().setFallback([] {});

    if (options.developmentRun) {
        velmora::addDeveloperAids(engine);
    }
    // The game opens at the home screen; ?demo and ?store-demo open the development scenes.
    // There are no native services: the on-screen simulator stands in for the advertisements
    // unless it is left out. Browsers start audio only after the first input; SDL resumes the
    // mixer then.
    velmora::GameStartup startup;
    startup.options = options;
    startup.adSimulator = !options.noAdSimulator;
    // The audio device opens at the start of the second frame (startGame's mixer waits for the
    // first to be drawn): a page has no thread to open it beside the first frame, and a browser
    // plays nothing before the first input anyway. Until then sounds are timed, and a loop
    // started in the first frame moves to the mixer.
    velmora::startGame(engine, startup);

    velmora_watch_page();
    emscripten_set_main_loop_arg(frame, run, 0, 1);
    return 0;
}
