// Start-up and memory against the floor (bench/floor/floor.c, a C program that shows one stage
// with SDL2, TurboJPEG and libwebp alone): each run starts a program, which draws and presents
// its first frame and quits (the game with --frames 1). The time is the wall time from the start
// to the return of the first SDL_RenderPresent, the memory the process's peak resident size over
// the whole run (VmHWM as it exits): a preloaded library, first-present/, reports both through a
// pipe. The time to the end of the process is a counter. The game opens as a returning player
// (the first start's welcome gift and daily roulette are behind them) at its home screen and,
// for the stage, at the game scene coming back to stage 1 finished: its first frame draws both
// of the stage's pictures, the cover over the lower one, with the stage's bars and its complete
// panel over them. A stage under way or not yet begun opens under its countdown with the
// pictures hidden, so its first frame draws none of them; that one is timed too, for
// information. The floor shows stage 1's pictures. Both in a 540 × 960 window, with SDL's dummy
// video driver and, where DISPLAY is set, with x11; the repetitions of every side are shuffled
// with every other benchmark's (bench/main.cpp), so each side meets the same machine. For
// information too, the peak resident size of the home screen played for 120 frames with SDL's
// dummy audio driver, whose device the game opens from its second frame on.
#include "bench/Summary.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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

// Runs the program with the video driver (and, when given, the audio driver) set, its output
// thrown away or its errors written to `errors`; the preloaded first-present library writes to
// file descriptor 3 after the first present.
Exit runProgram(const std::vector<std::string>& args, const std::string& videoDriver,
                const std::string& audioDriver = {}, const fs::path& errors = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "LD_PRELOAD=", 11) != 0 &&
            (audioDriver.empty() || std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)) {
            env.emplace_back(*e);
        }
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    if (!audioDriver.empty()) {
        env.push_back("SDL_AUDIODRIVER=" + audioDriver);
    }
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
    posix_spawn_file_actions_addopen(&actions, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

// Runs a tool to its end and gives what it wrote to its standard output; nothing when it could
// not run or failed.
std::optional<std::string> runTool(const std::vector<std::string>& args) {
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv;
    for (std::string& a : argsCopy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    close(out[1]);
    std::string text;
    int status = -1;
    if (spawned == 0) {
        char chunk[256];
        for (ssize_t got = 0; (got = read(out[0], chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        if (waitpid(pid, &status, 0) != pid) {
            status = -1;
        }
    }
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

enum class Program {
    Floor,
    GameHome,
    GameStage,          // stage 1 coming back finished: its pictures in the first frame
    GameStageCountdown, // stage 1 not begun: its countdown, the pictures hidden
    GameHomePlayed,     // the home screen for 120 frames, the audio device open
};

constexpr int kPlayedFrames = 120;

std::vector<std::string> commandOf(Program program, const fs::path& dataDir) {
    const fs::path pictures = fs::path(build::kGeneratedAssetsDir) / "Pictures";
    switch (program) {
    case Program::Floor:
        return {VELMORA_FLOOR, (pictures / "origin/1.jpg").string(),
                (pictures / "diff/1_cover.webp").string(), "--window", "540x960"};
    case Program::GameHome:
    case Program::GameHomePlayed:
    case Program::GameStage:
    case Program::GameStageCountdown: {
        const std::string frames =
            program == Program::GameHomePlayed ? std::to_string(kPlayedFrames) : "1";
        std::vector<std::string> game = {
#ifdef VELMORA_GAME
            VELMORA_GAME,
#else
            "velmora",
#endif
            "--frames",   frames, "--window", "540x960", "--data-dir", dataDir.string()};
        if (program == Program::GameStage || program == Program::GameStageCountdown) {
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

// The finished stage comes from the returning player's save with the stage stored as finished,
// through the game's own save tool; one run then lets the game store it as it keeps it (the
// places found, the clock), so every timed run opens the same save. Nothing when the game did
// not open the stage as finished.
std::optional<fs::path> finishStage(const fs::path& folder, const std::string& driver) {
#ifdef VELMORA_SAVE_TOOL
    const std::string store = (folder / "prefs.json").string();
    const std::string finished = "3"; // MyStageState::Finished
    if (!runTool({VELMORA_SAVE_TOOL, "--store", store, "set", "current_stage_state", finished})) {
        return std::nullopt;
    }
    if (!runProgram(commandOf(Program::GameStage, folder), driver).ok) {
        return std::nullopt;
    }
    const auto state = runTool({VELMORA_SAVE_TOOL, "--store", store, "get", "current_stage_state"});
    if (!state || state->substr(0, state->find('\n')) != finished) {
        return std::nullopt;
    }
    return folder;
#else
    (void)folder;
    (void)driver;
    return std::nullopt;
#endif
}

// The folder of a returning player: the first start (the welcome gift, the day's roulette) is
// run once before any timed one. Nothing when it cannot be made.
std::optional<fs::path> saveFolderFor(Program program, const std::string& driver) {
    static const SaveFolders folders;
    const fs::path folder = folders.root / (std::to_string(static_cast<int>(program)) + driver);
    if (program == Program::Floor || fs::exists(folder)) {
        return folder;
    }
    fs::create_directories(folder);
    (void)runProgram(commandOf(program, folder), driver);
    if (program == Program::GameStage) {
        return finishStage(folder, driver);
    }
    return folder;
}

void runStart(benchmark::State& state, Program program, const std::string& driver) {
    static std::map<std::pair<Program, std::string>, std::optional<fs::path>> prepared;
    const auto key = std::pair{program, driver};
    if (!prepared.contains(key)) {
        prepared[key] = saveFolderFor(program, driver);
    }
    const std::optional<fs::path>& dataDir = prepared[key];
    if (!dataDir) {
        state.SkipWithError("cannot make the save the game opens with");
        return;
    }
    for (auto _ : state) {
        const Exit exit = runProgram(commandOf(program, *dataDir), driver);
        if (!exit.ok) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        state.SetIterationTime(exit.firstFrameSeconds);
        state.counters["peak_MB"] = exit.peakMegabytes;
        state.counters["to_exit_ms"] = exit.seconds * 1e3;
    }
}

// The home screen played for 120 frames with SDL's dummy audio driver: the peak resident size
// with the audio device open and SDL2_mixer loaded, which the one-frame runs never reach. The
// time is the whole run's (120 frames at the display's pace).
void runPlayedHome(benchmark::State& state) {
    const std::optional<fs::path> dataDir = saveFolderFor(Program::GameHomePlayed, "dummy");
    if (!dataDir) {
        state.SkipWithError("cannot make the save the game opens with");
        return;
    }
    const fs::path errors = *dataDir / "errors.txt";
    for (auto _ : state) {
        const Exit exit =
            runProgram(commandOf(Program::GameHomePlayed, *dataDir), "dummy", "dummy", errors);
        std::ifstream in(errors);
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        if (!exit.ok) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        if (said.find("no audio device") != std::string::npos) {
            state.SkipWithError("the game opened no audio device");
            break;
        }
        state.SetIterationTime(exit.seconds);
        state.counters["peak_MB"] = exit.peakMegabytes;
    }
}

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b, int repetitions) {
    return b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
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
              std::pair{Program::GameStage, "stage"},
              std::pair{Program::GameStageCountdown, "stage-countdown"}}) {
            configure(
                benchmark::RegisterBenchmark((base + "/" + name).c_str(),
                                             [program = program, driver](benchmark::State& s) {
                                                 runStart(s, program, driver);
                                             }),
                21);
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
    configure(benchmark::RegisterBenchmark(
                  ("start/dummy/home-" + std::to_string(kPlayedFrames) + "-frames-audio").c_str(),
                  runPlayedHome),
              3);
#endif
    return 0;
}();

} // namespace
} // namespace velmora::bench
