// What --java-plugin adds to the desktop game's start: a JVM started in the process, the plug-in
// class loaded with its answer method registered, one plug-in call. Each iteration is one child
// process (HotSpot starts once per process), timed from spawn to exit; "no_jvm" is the same
// program without the JVM, and the peer is the JDK's own launcher starting a JVM with the same
// options (java -version), what a plug-in run in a process of its own would pay.
#include "bench/Summary.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

#if defined(VELMORA_JVM_PROBE) && defined(VELMORA_TEST_PLUGIN_JAR)

// Runs the command with its output thrown away; false when it could not run or failed.
bool runQuietly(std::vector<std::string> command) {
    std::vector<char*> args;
    for (std::string& part : command) {
        args.push_back(part.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeCommand(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = runQuietly(command);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError(("failed: " + command[0]).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_JvmStartInGame(benchmark::State& state) {
    timeCommand(state, {VELMORA_JVM_PROBE, "jvm", VELMORA_TEST_PLUGIN_JAR});
}
void BM_JvmStartNoJvm(benchmark::State& state) {
    timeCommand(state, {VELMORA_JVM_PROBE, "none"});
}
void BM_JvmStartJavaLauncher(benchmark::State& state) {
    timeCommand(state, {VELMORA_JAVA_LAUNCHER, "-Xcheck:jni", "-Xrs", "-cp",
                        VELMORA_TEST_PLUGIN_JAR, "-version"});
}

// Whole processes: a few iterations each, the fastest of 5 repetitions compared (other programs
// on the machine only ever add time).
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(5)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

const bool registered = [] {
    velmora::bench::addComparison("jvm-start vs java", "jvm_start/in_game",
                                  "jvm_start/java_launcher", 1.5);
    configure(benchmark::RegisterBenchmark("jvm_start/in_game", BM_JvmStartInGame));
    configure(benchmark::RegisterBenchmark("jvm_start/java_launcher", BM_JvmStartJavaLauncher));
    configure(benchmark::RegisterBenchmark("jvm_start/no_jvm", BM_JvmStartNoJvm));
    return true;
}();

#endif

} // namespace
