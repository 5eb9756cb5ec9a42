// Start-up and memory against the floor (bench/floor/floor.c, a C program that shows one stage
// with SDL2, TurboJPEG and libwebp alone): each run starts a program, which draws and presents
// its first frame and quits (the game with --frames 1). The time is the wall time from the start
// to the return of the first SDL_RenderPresent, the memory the process's peak resident size over
// the whole run (VmHWM as it exits): a preloaded library, first-present/, reports both through a
// pipe. The time to the end of the process is a counter. The game opens at
// its home screen and, for the stage, at the game scene (stage 1, its how-to-play panel over it),
// as a returning player (the first start's welcome gift and daily roulette are behind them); the
// floor shows stage 1's pictures. Both in a 540 × 960 window, with SDL's dummy video driver and,
// where DISPLAY is set, with x11; the repetitions of every side are shuffled with every other
// benchmark's (bench/main.cpp), so each side meets the same machine.
#include "bench/Summary.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::bench {
namespace {

namespace fs = std::filesystem;

struct Exit {
    double firstFrameSeconds = 0.0; // from the start to the end of the first present
    double seconds = 0.0;           // to the end of the process
    double peakMegabytes = 0.0;
    bool ok = false;
};

// Runs the program with the video driver set, its output thrown away; the preloaded
// first-present library writes to file descriptor 3 after the first present.
Exit runProgram(const std::vector<std::string>& args, const std::string& videoDriver) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "LD_PRELOAD=", 11) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.push_back(std::string("LD_PRELOAD=") + VELMORA_FIRST_PRESENT);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv;
    for (std::string& a : argsCopy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int told[2] = {-1, -1};
    Exit exit;
    if (pipe2(told, O_CLOEXEC) != 0) {
        return exit;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, told[1], 3);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    close(told[1]);
    if (spawned == 0) {
        // "P" at the first present, "M<kB>" at the exit: the first-present library's report.
        std::string report;
        char chunk[64];
        bool presented = false;
        for (ssize_t got = 0; (got = read(told[0], chunk, sizeof chunk)) > 0;) {
            if (!presented && got > 0 && chunk[0] == 'P') {
                exit.firstFrameSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                presented = true;
            }
            report.append(chunk, static_cast<std::size_t>(got));
        }
        int status = 0;
        if (waitpid(pid, &status, 0) == pid) {
            exit.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto peak = report.find('M');
            if (peak != std::string::npos) {
                exit.peakMegabytes = std::atof(report.c_str() + peak + 1) / 1024.0;
            }
            exit.ok = presented && peak != std::string::npos && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
        }
    }
    close(told[0]);
    posix_spawn_file_actions_destroy(&actions);
    return exit;
}

enum class Program { Floor, GameHome, GameStage };

std::vector<std::string> commandOf(Program program, const fs::path& dataDir) {
    const fs::path pictures = fs::path(build::kGeneratedAssetsDir) / "Pictures";
    switch (program) {
    case Program::Floor:
        return {VELMORA_FLOOR, (pictures / "origin/1.jpg").string(),
                (pictures / "diff/1_cover.webp").string(), "--window", "540x960"};
    case Program::GameHome:
    case Program::GameStage: {
        std::vector<std::string> game = {
#ifdef VELMORA_GAME
            VELMORA_GAME,
#else
            "velmora",
#endif
            "--frames",   "1", "--window", "540x960", "--data-dir", dataDir.string()};
        if (program == Program::GameStage) {
            game.insert(game.end(), {"--scene", "VGameScene"});
        }
        return game;
    }
    }
    return {};
}

// The save folders of the runs, one per benchmark, removed when the benchmark ends.
struct SaveFolders {
    fs::path root = fs::temp_directory_path() / ("velmora-bench-start-" + std::to_string(getpid()));
    ~SaveFolders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The folder of a returning player: the first start (the welcome gift, the day's roulette) is
// run once before any timed one.
fs::path saveFolderFor(Program program, const std::string& driver) {
    static const SaveFolders folders;
    const fs::path folder = folders.root / (std::to_string(static_cast<int>(program)) + driver);
    if (program != Program::Floor && !fs::exists(folder)) {
        fs::create_directories(folder);
        (void)runProgram(commandOf(program, folder), driver);
    }
    return folder;
}

void runStart(benchmark::State& state, Program program, const std::string& driver) {
    const fs::path dataDir = saveFolderFor(program, driver);
    for (auto _ : state) {
        const Exit exit = runProgram(commandOf(program, dataDir), driver);
        if (!exit.ok) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        state.SetIterationTime(exit.firstFrameSeconds);
        state.counters["peak_MB"] = exit.peakMegabytes;
        state.counters["to_exit_ms"] = exit.seconds * 1e3;
    }
}

const int kRegistered = [] {
#ifdef VELMORA_GAME
    std::vector<std::string> drivers = {"dummy"};
    if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) {
        drivers.emplace_back("x11");
    }
    for (const std::string& driver : drivers) {
        const std::string base = "start/" + driver;
        for (const auto& [program, name] :
             {std::pair{Program::Floor, "floor"}, std::pair{Program::GameHome, "home"},
              std::pair{Program::GameStage, "stage"}}) {
            benchmark::RegisterBenchmark(
                (base + "/" + name).c_str(),
                [program = program, driver](benchmark::State& s) { runStart(s, program, driver); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(21)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& v) {
                                        return *std::min_element(v.begin(), v.end());
                                    })
                ->ReportAggregatesOnly(true)
                ->UseManualTime();
        }
        addComparison(base + " home to first frame vs floor", base + "/home", base + "/floor", 1.3);
        addComparison(base + " stage to first frame vs floor", base + "/stage", base + "/floor",
                      1.3);
        if (driver == "dummy") {
            addCounterComparison("memory/" + driver + " home peak RSS vs floor", base + "/home",
                                 base + "/floor", "peak_MB", 1.3);
            addCounterComparison("memory/" + driver + " stage peak RSS vs floor", base + "/stage",
                                 base + "/floor", "peak_MB", 1.3);
        }
    }
#endif
    return 0;
}();

} // namespace
} // namespace velmora::bench
