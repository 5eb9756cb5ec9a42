// Runs the benchmarks and ends with one line per comparison, so the figures that matter are the
// last thing on the screen and easy to grep from a log.
#include "bench/Summary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora::bench {
namespace {

struct Comparison {
    std::string label;
    std::string subject;
    std::string peer;
    double target;
    std::string counter; // empty: the real times
};

std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

// Keeps, for every benchmark, the real time the comparisons use (in seconds): the "min"
// aggregate when the benchmark computes one, else the median, else the time of its single run.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    explicit CapturingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            int rank = 0;
            if (run.run_type == Run::RT_Aggregate) {
                rank = run.aggregate_name == "min" ? 3 : run.aggregate_name == "median" ? 2 : 0;
            } else if (run.repetitions <= 1) {
                rank = 1;
            }
            Entry& entry = seconds_[run.run_name.function_name];
            if (rank > entry.rank) {
                entry.rank = rank;
                entry.seconds =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                entry.counters.clear();
                for (const auto& [name, counter] : run.counters) {
                    entry.counters[name] = counter.value;
                }
            }
        }
    }

    const double* seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() || it->second.rank == 0 ? nullptr : &it->second.seconds;
    }
    const double* counter(const std::string& name, const std::string& counterName) const {
        const auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.rank == 0) {
            return nullptr;
        }
        const auto found = it->second.counters.find(counterName);
        return found == it->second.counters.end() ? nullptr : &found->second;
    }

private:
    struct Entry {
        int rank = 0;
        double seconds = 0.0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Entry> seconds_;
};

} // namespace

void addComparison(std::string label, std::string subject, std::string peer, double target) {
    comparisons().push_back(
        Comparison{std::move(label), std::move(subject), std::move(peer), target, {}});
}

void addCounterComparison(std::string label, std::string subject, std::string peer,
                          std::string counter, double target) {
    comparisons().push_back(Comparison{std::move(label), std::move(subject), std::move(peer),
                                       target, std::move(counter)});
}

} // namespace velmora::bench

int main(int argc, char** argv) {
    using namespace velmora::bench;
    // The repetitions of all benchmarks run in a shuffled order, so the two sides of every
    // comparison take turns through the whole run and meet the same load of the machine; run
    // one after the other, a busy spell during one side alone moved a ratio by a tenth. Given
    // later on the command line, --benchmark_enable_random_interleaving=false wins.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CapturingReporter reporter(isatty(fileno(stdout)) != 0
                                   ? benchmark::ConsoleReporter::OO_ColorTabular
                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    std::printf("\n");
    for (const Comparison& c : comparisons()) {
        const double* subject = c.counter.empty() ? reporter.seconds(c.subject)
                                                  : reporter.counter(c.subject, c.counter);
        const double* peer =
            c.counter.empty() ? reporter.seconds(c.peer) : reporter.counter(c.peer, c.counter);
        if (subject == nullptr || peer == nullptr || *peer <= 0.0) {
            continue; // filtered out by --benchmark_filter
        }
        const double ratio = *subject / *peer;
        std::printf("%s ratio %.2f target %.2f\n", c.label.c_str(), ratio, c.target);
    }
    std::fflush(stdout);
    return 0;
}
