// What a screen costs while it runs at the display's rate with no input: the processor time of
// 20 seconds of frames (the time of every thread of the process, the renderer's included), with
// the frames that change nothing left undrawn as the game runs them, against the same screen
// drawn every frame. The loop is the desktop program's: each frame stepped by the time it took,
// paced by the display (host::Display::waitForNextFrame).
//
// A window of SDL's video driver at 540 × 960: x11 where DISPLAY is set (under Xvfb, Mesa's
// software OpenGL), else the dummy driver (SDL's software renderer). VELMORA_BENCH_STILL_SECONDS
// shortens the 20 seconds for a quick look.
#include "bench/GameSession.h"
#include "bench/Summary.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

namespace velmora::bench {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kLongestFrame = 0.1f;

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

double runSeconds() {
    const char* text = std::getenv("VELMORA_BENCH_STILL_SECONDS");
    const double seconds = text ? std::atof(text) : 20.0;
    return seconds > 0.0 ? seconds : 20.0;
}

void runScreen(benchmark::State& state, Screen screen, bool everyFrame) {
    for (auto _ : state) {
        try {
            GameSession session(GameSession::Target::Window, kWidth, kHeight);
            session.show(screen);
            host::Display& display = session.display();
            display.setDrawStillFrames(everyFrame);
            const long long drawnBefore = display.changedFrames();
            const double seconds = runSeconds();
            const double cpuStart = processSeconds();
            const double start = wallSeconds();
            double last = start;
            long long frames = 0;
            while (wallSeconds() - start < seconds && display.pumpEvents()) {
                const double now = wallSeconds();
                const auto dt = static_cast<float>(now - last);
                last = now;
                session.engine().step(std::min(dt, kLongestFrame));
                display.waitForNextFrame();
                ++frames;
            }
            const double cpu = processSeconds() - cpuStart;
            const double wall = wallSeconds() - start;
            state.SetIterationTime(cpu);
            state.counters["cores"] = cpu / wall;
            state.counters["frames/s"] = static_cast<double>(frames) / wall;
            state.counters["drawn/s"] =
                static_cast<double>(display.changedFrames() - drawnBefore) / wall;
            state.SetLabel(session.driver());
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
}

struct StillCase {
    Screen screen;
    double target;
};

const int kRegistered = [] {
    // Nothing moves on the paused stage and on the guide; the home screen's play button pulses
    // for 1.5 s of every 3; in play the time bar moves a pixel a few times a second and the
    // clock's label once a second.
    for (const StillCase c : {StillCase{Screen::PausedStage, 0.05}, StillCase{Screen::Guide, 0.05},
                              StillCase{Screen::Home, 0.6}, StillCase{Screen::StageInPlay, 0.3}}) {
        const std::string base = std::string("still/") + nameOf(c.screen);
        addComparison(base + " cpu vs drawn every frame", base + "/as-the-game-runs",
                      base + "/every-frame", c.target);
        for (const bool everyFrame : {false, true}) {
            benchmark::RegisterBenchmark(
                (base + (everyFrame ? "/every-frame" : "/as-the-game-runs")).c_str(),
                [screen = c.screen, everyFrame](benchmark::State& s) {
                    runScreen(s, screen, everyFrame);
                })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(1)
                ->UseManualTime();
        }
    }
    return 0;
}();

} // namespace
} // namespace velmora::bench
