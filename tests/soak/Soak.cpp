// velmora-soak: the whole app under random input for a long time, watching its log and memory.
//
//   velmora-soak --frames N [--seed S] [--work DIR] [--max-growth-kib K] [--max-font-kib F]
//                [--draw-every D] [--list-presses]
//
// The game starts as the desktop program starts it (app/startup: the home screen, the global
// objects with the on-screen ad simulator, the sound, a save file in --work), on a headless
// screen. A seeded source plays it: fingers pressing whatever button is on top (so every panel
// the game shows gets played: the store, the roulette, the language dialog and each language,
// the rate request, the continue offer, the advert imitations), taps on the stage's differences
// and anywhere else, drags, pinches, the mouse wheel, Escape, the app sent to the background and
// back, and live resizes of the screen to other phones, tablets and landscape shapes, some with
// a notch's safe area. Frames have a fixed time; the date is fixed and the game's random
// numbers come from the seed: the same arguments play the same game.
//
// It fails (status 1) when the game logs an error, or when the memory it holds grows: the
// allocator's live bytes (under AddressSanitizer its own count) are measured on the home screen,
// at the standard screen, after the warm-up (a fifth of the frames, at least 2000) and again at
// the end. With the open fonts closed the end may be at most --max-growth-kib above (default
// 2048); with them open, --max-font-kib more (default 8192: the font cache holds at most 48
// fonts, and which ones depends on the languages and sizes lately set). A sanitizer report ends
// the run on its own (the sanitizer build halts on the first one), and so does a leak at exit.
//
// Every frame runs the engine; every D-th (default 30) is also drawn in full, since a software
// frame costs as much as forty frames of the game. --list-presses prints each button pressed and
// how often.
#include "app/startup/GameStartup.h"
#include "game/driver/SceneDriver.h"
#include "game/home/HomeSceneUI.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/state/GameConstants.h"
#include "game/state/TheGame.h"
#include "host/backend/Display.h"
#include "host/base/Arguments.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/input/Input.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/text/TextRenderer.h"
#include "tests/support/Pressable.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes allocated and not yet freed (its interface header does
// not come with every compiler; the runtime always has the function).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;
using host::Vec2;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kMostErrorsShown = 10;

struct Options {
    long frames = 10000;
    std::uint32_t seed = 1;
    std::string work;
    long maxGrowthKib = 2048;
    long maxFontsKib = 8192; // what the open fonts may add
    int drawEvery = 30;
    bool listPresses = false;
};

// The bytes the program's allocations hold now.
std::size_t liveBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Screens the game may be shown on: phones of several shapes, tablets, landscape windows and a
// few small ones.
struct Shape {
    int width;
    int height;
};
constexpr Shape kShapes[] = {{540, 960},  {720, 1280}, {480, 854},  {360, 780}, {600, 800},
                             {768, 1024}, {960, 540},  {1024, 768}, {800, 600}, {320, 480},
                             {240, 320},  {500, 500},  {1170, 540}, {412, 915}};

struct Memory {
    std::size_t withFonts = 0;
    std::size_t game = 0; // without the open fonts
    std::size_t resident = 0;
};

class Player {
public:
    Player(host::Engine& engine, host::Display& display, std::uint32_t seed, int drawEvery)
        : engine_(engine), display_(display), rng_(seed), drawEvery_(drawEvery) {}

    long frames() const { return frames_; }
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    const std::vector<std::string>& errorLines() const { return errorLines_; }
    int resizes() const { return resizes_; }
    const std::map<std::string, int>& presses() const { return presses_; }
    int stagesOpened() const { return stagesOpened_; }

    void frame() {
        if (!steps_.empty()) {
            std::function<void()> next = std::move(steps_.front());
            steps_.pop_front();
            next();
        } else {
            choose();
        }
        engine_.step(kFrameTime);
        if (++frames_ % drawEvery_ == 0) {
            display_.drawFrame();
        }
        const bool inStage = engine_.currentSceneName() == velmora::GameConstants::scene_name_game;
        if (inStage && !wasInStage_) {
            ++stagesOpened_;
        }
        wasInStage_ = inStage;
        readLog();
    }

    // The home screen at the standard shape, in English, settled: where memory is compared.
    // Measured with the open fonts, then again with them closed: which fonts are open depends on
    // the languages and sizes lately set, so the first figure varies by the font cache's bounded
    // content, and the second is what the rest of the game holds.
    Memory settleAtHome() {
        steps_.clear();
        releaseFingers();
        host::LocalizationTable::instance().setLanguageForThisRun("English");
        host::Services::screen().clearSafeArea();
        display_.resize(kWidth, kHeight);
        engine_.loadScene(velmora::GameConstants::scene_name_home);
        for (int i = 0; i < 120; ++i) {
            engine_.step(kFrameTime);
            readLog();
        }
        // Drawn, so that what it shows has its pixels (a picture is decoded when first drawn):
        // otherwise the figure would depend on whether the home screen's pictures outlived the
        // scene that came before.
        display_.drawFrame();
        // As the game's own ways home do once the scene is changed.
        host::Resources::releaseUnused();
        Memory m;
        m.withFonts = liveBytes();
        host::TextRenderer::closeFonts();
        m.game = liveBytes();
        m.resident = residentBytes();
        return m;
    }

private:
    void readLog() {
        for (const host::LogLine& line : log_.lines()) {
            if (line.level == host::LogLevel::Error) {
                if (++errors_ <= kMostErrorsShown) {
                    errorLines_.push_back("frame " + std::to_string(frames_) + ": " + line.text);
                }
            } else if (line.level == host::LogLevel::Warning) {
                ++warnings_;
            }
        }
        log_.clear(); // the capture holds only this frame's lines: the soak's memory stays flat
    }

    velmora::GameLogic* playingStage() const {
        velmora::GameLogic* logic = engine_.findComponent<velmora::GameLogic>();
        return logic && logic->container &&
                       velmora::TheGame::Instance().CurrentState() == velmora::GameState::Playing
                   ? logic
                   : nullptr;
    }

    Vec2 anywhere() {
        const host::ScreenInfo& screen = host::Services::screen();
        return {static_cast<float>(rng_.range(screen.width())),
                static_cast<float>(rng_.range(screen.height()))};
    }

    void later(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            later([] {});
        }
    }
    host::Input& input() const { return host::Input::of(engine_); }

    // A finger that presses, stays `hold` frames and lifts.
    void tap(Vec2 at, int hold = 1) {
        input().injectFingerDown(0, at);
        held_.push_back(0);
        idle(hold - 1);
        later([this] { lift(0); });
    }
    void lift(int id) {
        input().injectFingerUp(id);
        held_.erase(std::remove(held_.begin(), held_.end(), id), held_.end());
    }
    void releaseFingers() {
        for (const int id : std::vector<int>(held_)) {
            lift(id);
        }
    }

    void pressButton() {
        const std::vector<velmora::testing::Pressable> buttons =
            velmora::testing::pressableButtons(engine_);
        if (buttons.empty()) {
            idle(5);
            return;
        }
        const velmora::testing::Pressable& button =
            buttons[static_cast<std::size_t>(rng_.range(static_cast<int>(buttons.size())))];
        ++presses_[button.path];
        tap(button.at, 1 + rng_.range(6));
    }
    void tapDifference(velmora::GameLogic& logic) {
        const int regions = logic.container->getTotalDiffCount();
        if (regions == 0) {
            return;
        }
        const host::Vec3 world = velmora::driver::regionOnPicture(
            *logic.container, rng_.range(regions), rng_.range(2) == 1);
        tap(velmora::driver::SceneDriver::onScreen(engine_, world));
    }
    void drag() {
        Vec2 at = anywhere();
        input().injectFingerDown(0, at);
        held_.push_back(0);
        const Vec2 by{static_cast<float>(rng_.range(-40, 41)),
                      static_cast<float>(rng_.range(-40, 41))};
        const int steps = 2 + rng_.range(10);
        for (int i = 0; i < steps; ++i) {
            at = {at.x + by.x, at.y + by.y};
            later([this, at] { input().injectFingerMove(0, at); });
        }
        later([this] { lift(0); });
    }
    void pinch() {
        const Vec2 centre = anywhere();
        const float from = static_cast<float>(10 + rng_.range(60));
        const float to = static_cast<float>(10 + rng_.range(200));
        input().injectFingerDown(1, {centre.x - from, centre.y});
        input().injectFingerDown(2, {centre.x + from, centre.y});
        held_.push_back(1);
        held_.push_back(2);
        const int steps = 2 + rng_.range(10);
        for (int i = 1; i <= steps; ++i) {
            const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            later([this, centre, d] {
                input().injectFingerMove(1, {centre.x - d, centre.y});
                input().injectFingerMove(2, {centre.x + d, centre.y});
            });
        }
        later([this] {
            lift(1);
            lift(2);
        });
    }
    void wheel() { input().injectWheel(static_cast<float>(rng_.range(-3, 4)), anywhere()); }
    void back() {
        input().injectKeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        later([this] { input().injectKeyUp(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); });
    }
    void background() {
        engine_.sendAppPause(true);
        idle(rng_.range(0, 30));
        later([this] { engine_.sendAppPause(false); });
    }
    void resize() {
        const Shape shape =
            kShapes[static_cast<std::size_t>(rng_.range(static_cast<int>(std::size(kShapes))))];
        display_.resize(shape.width, shape.height);
        ++resizes_;
        host::ScreenInfo& screen = host::Services::screen();
        if (rng_.range(3) == 0) {
            // A notch and a home indicator, as a phone reports them.
            const float top = static_cast<float>(rng_.range(0, screen.height() / 12 + 1));
            const float bottom = static_cast<float>(rng_.range(0, screen.height() / 20 + 1));
            screen.setSafeArea({0, bottom, static_cast<float>(screen.width()),
                                static_cast<float>(screen.height()) - top - bottom});
        } else {
            screen.clearSafeArea();
        }
    }

    void choose() {
        velmora::GameLogic* stage = playingStage();
        struct Choice {
            int weight;
            std::function<void()> act;
        };
        const Choice choices[] = {
            {6, [this] { pressButton(); }},
            {stage ? 8 : 0, [this, stage] { tapDifference(*stage); }},
            {1, [this] { tap(anywhere(), 1 + rng_.range(3)); }},
            {1, [this] { drag(); }},
            {stage ? 2 : 1, [this] { pinch(); }},
            {1, [this] { wheel(); }},
            {1, [this] { back(); }},
            {1, [this] { background(); }},
            {1, [this] { resize(); }},
            {4, [this] { idle(rng_.range(1, 90)); }},
        };
        int total = 0;
        for (const Choice& c : choices) {
            total += c.weight;
        }
        int pick = rng_.range(total);
        for (const Choice& c : choices) {
            if (pick < c.weight) {
                c.act();
                break;
            }
            pick -= c.weight;
        }
        idle(rng_.range(0, 8)); // a player's pause between two gestures
    }

    host::Engine& engine_;
    host::Display& display_;
    host::SeededRandom rng_;
    int drawEvery_;
    host::LogCapture log_;
    std::deque<std::function<void()>> steps_;
    std::vector<int> held_;
    long frames_ = 0;
    int errors_ = 0;
    int warnings_ = 0;
    std::vector<std::string> errorLines_;
    int resizes_ = 0;
    std::map<std::string, int> presses_;
    int stagesOpened_ = 0;
    bool wasInStage_ = false;
};

Options parse(int argc, char** argv) {
    Options o;
    for (host::Arguments args(argc, argv); args.next();) {
        const std::string& arg = args.current();
        if (arg == "--frames") {
            o.frames = std::stol(args.value());
        } else if (arg == "--seed") {
            o.seed = static_cast<std::uint32_t>(std::stoul(args.value()));
        } else if (arg == "--work") {
            o.work = args.value();
        } else if (arg == "--max-growth-kib") {
            o.maxGrowthKib = std::stol(args.value());
        } else if (arg == "--max-font-kib") {
            o.maxFontsKib = std::stol(args.value());
        } else if (arg == "--draw-every") {
            o.drawEvery = std::stoi(args.value());
        } else if (arg == "--list-presses") {
            o.listPresses = true;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (o.frames < 1 || o.drawEvery < 1) {
        throw std::invalid_argument("--frames and --draw-every from 1");
    }
    if (o.work.empty()) {
        o.work = (fs::read_symlink("/proc/self/exe").parent_path() / "soak-work").string();
    }
    return o;
}

int soak(const Options& o) {
    fs::remove_all(o.work);
    fs::create_directories(o.work);
    host::log::setStderrLevel(host::LogLevel::Error);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmora-soak: %s\n", SDL_GetError());
        return 1;
    }
    std::string problem;
    if (!velmora::useSaveFile(o.work, problem)) {
        std::fprintf(stderr, "velmora-soak: %s\n", problem.c_str());
        return 1;
    }
    host::Services::setClock(std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 24)));
    host::Services::setRandom(std::make_unique<host::SeededRandom>(o.seed));

    const auto began = std::chrono::steady_clock::now();
    const long warmUp = std::max<long>(o.frames / 5, 2000);
    Memory afterWarmUp;
    Memory atEnd;
    int errors = 0;
    int warnings = 0;
    std::vector<std::string> errorLines;
    int resizes = 0;
    int stages = 0;
    {
        auto engine = std::make_unique<host::Engine>();
        auto display = host::Display::openHeadless(*engine, kWidth, kHeight);
        if (!display) {
            std::fprintf(stderr, "velmora-soak: no headless display\n");
            return 1;
        }
        // Escape with no screen to take it would close the desktop program; here play goes on.
        host::Input::of(*engine).back().setFallback([] {});
        velmora::GameStartup startup;
        velmora::startGame(*engine, startup);

        Player player(*engine, *display, o.seed, o.drawEvery);
        const long total = std::max(o.frames, warmUp + 1);
        while (player.frames() < warmUp) {
            player.frame();
        }
        afterWarmUp = player.settleAtHome();
        while (player.frames() < total) {
            player.frame();
        }
        atEnd = player.settleAtHome();
        velmora::endGame(*engine);
        errors = player.errors();
        warnings = player.warnings();
        errorLines = player.errorLines();
        resizes = player.resizes();
        stages = player.stagesOpened();
        if (o.listPresses) {
            for (const auto& [path, count] : player.presses()) {
                std::printf("%6d  %s\n", count, path.c_str());
            }
        }
        engine.reset();
        display.reset();
    }
    host::Services::setPrefs(nullptr);
    SDL_Quit();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    auto grown = [](std::size_t before, std::size_t after) {
        return static_cast<long long>(after) - static_cast<long long>(before);
    };
    const long long growth = grown(afterWarmUp.game, atEnd.game);
    const long long withFonts = grown(afterWarmUp.withFonts, atEnd.withFonts);
    const long frames = std::max(o.frames, warmUp + 1);
    std::printf("velmora-soak: %ld frames (warm-up %ld) in %.1f s (%.2f ms a frame); %d stages "
                "opened, %d resizes; %d errors, %d warnings logged\n"
                "  live heap after the warm-up and at the end: %.2f and %.2f MiB (%+.1f KiB, at "
                "most %+ld allowed); with the open fonts %.2f and %.2f MiB (%+.1f KiB, at most "
                "%+ld); resident %.1f and %.1f MiB\n",
                frames, warmUp, seconds, 1000.0 * seconds / static_cast<double>(frames), stages,
                resizes, errors, warnings, mib(afterWarmUp.game), mib(atEnd.game),
                static_cast<double>(growth) / 1024.0, o.maxGrowthKib, mib(afterWarmUp.withFonts),
                mib(atEnd.withFonts), static_cast<double>(withFonts) / 1024.0,
                o.maxGrowthKib + o.maxFontsKib, mib(afterWarmUp.resident), mib(atEnd.resident));
    int status = 0;
    if (errors > 0) {
        std::fprintf(stderr, "velmora-soak: the game logged %d errors; the first:\n", errors);
        for (const std::string& line : errorLines) {
            std::fprintf(stderr, "  %s\n", line.c_str());
        }
        status = 1;
    }
    if (growth > o.maxGrowthKib * 1024) {
        std::fprintf(stderr, "velmora-soak: the live heap grew by %.1f KiB after the warm-up\n",
                     static_cast<double>(growth) / 1024.0);
        status = 1;
    }
    if (withFonts > (o.maxGrowthKib + o.maxFontsKib) * 1024) {
        std::fprintf(stderr,
                     "velmora-soak: with the open fonts the live heap grew by %.1f KiB after the "
                     "warm-up\n",
                     static_cast<double>(withFonts) / 1024.0);
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return soak(parse(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-soak: %s\n", e.what());
        return 2;
    }
}
