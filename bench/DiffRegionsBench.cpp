// Difference-region extraction against OpenCV's connected-component labelling, on covers of the
// shapes the game meets: a nearly empty one, a realistic stage, and worst-case noise.
#include "bench/Summary.h"
#include "game/puzzle/DiffRegions.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::bench {
namespace {

struct BenchCover {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;  // row 0 at the bottom, as the engine gives texture pixels
    std::vector<std::uint8_t> alpha; // the same alphas, one byte each: OpenCV's input mask
};

// std::mt19937's sequence is fixed by the standard; its distributions are not, so values are
// derived from the raw output to keep the covers identical on every standard library.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    double unit() { return (engine_() >> 8) * (1.0 / 16777216.0); }
    int between(int lo, int hi) { return lo + static_cast<int>(unit() * (hi - lo + 1)); }
    std::uint32_t bits() { return engine_(); }

private:
    std::mt19937 engine_;
};

constexpr double kPi = 3.14159265358979323846;

BenchCover blank(int width, int height) {
    const auto n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return BenchCover{width, height, std::vector<std::uint8_t>(n * 4, 0), {}};
}

void finish(BenchCover& c) {
    c.alpha.resize(c.rgba.size() / 4);
    for (std::size_t i = 0; i < c.alpha.size(); ++i) {
        c.alpha[i] = c.rgba[i * 4 + 3];
    }
}

void paint(BenchCover& c, int x, int y, double coverage, std::uint8_t r, std::uint8_t g,
           std::uint8_t b) {
    const std::size_t i = (static_cast<std::size_t>(y) * c.width + x) * 4;
    const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255.0));
    if (a > c.rgba[i + 3]) {
        c.rgba[i] = r;
        c.rgba[i + 1] = g;
        c.rgba[i + 2] = b;
        c.rgba[i + 3] = a;
    }
}

// An irregular blob: a radius that wobbles with the angle, an anti-aliased rim `feather` pixels
// wide, and a peak opacity (semi-transparent for retouched shading).
void blob(BenchCover& c, Random& rng, double cx, double cy, double radius, double peak,
          double feather) {
    const double p1 = rng.unit() * 2 * kPi;
    const double p2 = rng.unit() * 2 * kPi;
    const double a1 = 0.1 + 0.15 * rng.unit();
    const double a2 = 0.05 + 0.1 * rng.unit();
    const auto r = static_cast<std::uint8_t>(rng.bits());
    const auto g = static_cast<std::uint8_t>(rng.bits());
    const auto b = static_cast<std::uint8_t>(rng.bits());
    const double reach = radius * (1 + a1 + a2) + feather;
    const int x0 = std::max(0, static_cast<int>(cx - reach));
    const int x1 = std::min(c.width - 1, static_cast<int>(cx + reach));
    const int y0 = std::max(0, static_cast<int>(cy - reach));
    const int y1 = std::min(c.height - 1, static_cast<int>(cy + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double angle = std::atan2(dy, dx);
            const double edge =
                radius * (1 + a1 * std::sin(3 * angle + p1) + a2 * std::sin(5 * angle + p2));
            const double inside = (edge - std::sqrt(dx * dx + dy * dy)) / feather + 0.5;
            if (inside > 0) {
                paint(c, x, y, peak * std::min(inside, 1.0), r, g, b);
            }
        }
    }
}

void specks(BenchCover& c, Random& rng, int count) {
    for (int i = 0; i < count; ++i) {
        const int x = rng.between(0, c.width - 4);
        const int y = rng.between(0, c.height - 4);
        const int size = rng.between(1, 3);
        const double alpha = 0.02 + 0.98 * rng.unit();
        for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) {
                paint(c, x + dx, y + dy, alpha, 200, 200, 200);
            }
        }
    }
}

const BenchCover& sparseCover() {
    static const BenchCover cover = [] {
        BenchCover c = blank(2048, 2048);
        Random rng(20240601);
        blob(c, rng, 400, 1500, 45, 1.0, 2.0);
        blob(c, rng, 1300, 700, 30, 1.0, 2.0);
        blob(c, rng, 1800, 1900, 20, 0.6, 2.0);
        specks(c, rng, 25);
        finish(c);
        return c;
    }();
    return cover;
}

const BenchCover& stageCover() {
    static const BenchCover cover = [] {
        BenchCover c = blank(1920, 1080);
        Random rng(7);
        const int count = rng.between(5, 9);
        for (int i = 0; i < count; ++i) {
            const double radius = rng.between(20, 100); // 40 to 200 pixels across
            const double cx = rng.between(120, c.width - 120);
            const double cy = rng.between(120, c.height - 120);
            const double peak = i % 2 == 0 ? 1.0 : 0.35 + 0.5 * rng.unit();
            blob(c, rng, cx, cy, radius, peak, 2.0 + 3.0 * rng.unit());
        }
        specks(c, rng, 12);
        finish(c);
        return c;
    }();
    return cover;
}

const BenchCover& noiseCover() {
    static const BenchCover cover = [] {
        BenchCover c = blank(2048, 2048);
        Random rng(424242);
        for (std::size_t i = 3; i < c.rgba.size(); i += 4) {
            c.rgba[i] = (rng.bits() >> 31) != 0 ? 255 : 0;
        }
        finish(c);
        return c;
    }();
    return cover;
}

void runVelmora(benchmark::State& state, const BenchCover& c) {
    for (auto _ : state) {
        std::vector<DiffArea> areas = extractDiffAreas(c.rgba.data(), c.width, c.height);
        benchmark::DoNotOptimize(areas.data());
        benchmark::ClobberMemory();
    }
}

void runVelmoraAlpha(benchmark::State& state, const BenchCover& c) {
    for (auto _ : state) {
        std::vector<DiffArea> areas = extractDiffAreasFromAlpha(c.alpha.data(), c.width, c.height);
        benchmark::DoNotOptimize(areas.data());
        benchmark::ClobberMemory();
    }
}

// OpenCV gets its best case: the mask is ready and its output matrices are reused, so it never
// allocates inside the loop. threads = 1 matches the extraction, which runs on one thread.
void runOpenCv(benchmark::State& state, const BenchCover& c, int threads) {
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    const cv::Mat mask(c.height, c.width, CV_8U, const_cast<std::uint8_t*>(c.alpha.data()));
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    for (auto _ : state) {
        int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previous);
}

// The floor for any extraction: one pass that reads every alpha byte of the RGBA buffer.
void runAlphaRead(benchmark::State& state, const BenchCover& c) {
    const std::uint8_t* p = c.rgba.data();
    const std::size_t n = c.rgba.size() / 4;
    for (auto _ : state) {
        // A 32-bit count vectorises best; no cover comes near 2^32 pixels.
        std::uint32_t opaque = 0;
        for (std::size_t i = 0; i < n; ++i) {
            opaque += p[i * 4 + 3] != 0 ? 1u : 0u;
        }
        benchmark::DoNotOptimize(opaque);
    }
}

// OpenCV's components that pass the same validity test, ordered by bounds.
std::vector<std::tuple<int, int, int, int>> openCvRegions(const BenchCover& c) {
    const cv::Mat mask(c.height, c.width, CV_8U, const_cast<std::uint8_t*>(c.alpha.data()));
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
    std::vector<std::tuple<int, int, int, int>> regions;
    for (int label = 1; label < count; ++label) {
        const int left = stats.at<int>(label, cv::CC_STAT_LEFT);
        const int bottom = stats.at<int>(label, cv::CC_STAT_TOP);
        const DiffArea a(left, bottom + stats.at<int>(label, cv::CC_STAT_HEIGHT) - 1,
                         left + stats.at<int>(label, cv::CC_STAT_WIDTH) - 1, bottom, false);
        if (a.isCorrect()) {
            regions.emplace_back(a.left, a.top, a.right, a.bottom);
        }
    }
    std::sort(regions.begin(), regions.end());
    return regions;
}

// A benchmark that times the wrong answer proves nothing: both sides must find the same regions.
void checkAgreement(const char* name, const BenchCover& c) {
    std::vector<std::tuple<int, int, int, int>> ours;
    for (const DiffArea& a : extractDiffAreas(c.rgba.data(), c.width, c.height)) {
        ours.emplace_back(a.left, a.top, a.right, a.bottom);
    }
    std::sort(ours.begin(), ours.end());
    const std::size_t components =
        findCoverComponents(c.alpha.data(), c.width, c.height, CoverLayout::Alpha8).size();
    if (ours != openCvRegions(c)) {
        std::fprintf(stderr, "velmora_bench: %s: regions differ from OpenCV's\n", name);
        std::exit(1);
    }
    std::printf("cover %s: %dx%d, %zu regions of %zu components\n", name, c.width, c.height,
                ours.size(), components);
}

struct Case {
    const char* name;
    const BenchCover& (*cover)();
    double opencvTarget;
    bool againstRead;
};

const Case kCases[] = {
    {"sparse-2048", sparseCover, 0.10, true},
    {"stage-1920x1080", stageCover, 0.10, false},
    {"noise-2048", noiseCover, 1.00, false},
};

// Other programs on the machine only ever add time, so the fastest of several repetitions is the
// steadiest figure to compare; the console also shows mean and median.
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMicrosecond)
        ->MinWarmUpTime(0.05)
        ->MinTime(0.2)
        ->Repetitions(7)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

void registerCase(std::size_t index) {
    static bool checked[std::size(kCases)] = {};
    const Case& k = kCases[index];
    const std::string base = std::string("regions/") + k.name;
    const auto cover = k.cover;
    addComparison(base + " vs opencv", base + "/velmora", base + "/opencv", k.opencvTarget);
    if (k.againstRead) {
        addComparison(base + " vs alpha-read", base + "/velmora", base + "/alpha-read", 1.50);
    }
    // All benchmarks' repetitions are shuffled together (bench/main.cpp), so that the
    // compared ones meet the same machine load.
    configure(benchmark::RegisterBenchmark((base + "/velmora").c_str(),
                                           [index, cover](benchmark::State& s) {
                                               if (!checked[index]) {
                                                   checkAgreement(kCases[index].name, cover());
                                                   checked[index] = true;
                                               }
                                               runVelmora(s, cover());
                                           }));
    if (k.againstRead) {
        configure(benchmark::RegisterBenchmark(
            (base + "/alpha-read").c_str(),
            [cover](benchmark::State& s) { runAlphaRead(s, cover()); }));
    }
    configure(benchmark::RegisterBenchmark(
        (base + "/opencv").c_str(), [cover](benchmark::State& s) { runOpenCv(s, cover(), 1); }));
    // For information: the same on an alpha plane, and OpenCV with its thread pool.
    configure(benchmark::RegisterBenchmark(
        (base + "/velmora-alpha").c_str(),
        [cover](benchmark::State& s) { runVelmoraAlpha(s, cover()); }));
    configure(benchmark::RegisterBenchmark(
        (base + "/opencv-threads").c_str(),
        [cover](benchmark::State& s) { runOpenCv(s, cover(), cv::getNumberOfCPUs()); }));
}

const int kRegistered = [] {
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        registerCase(i);
    }
    return 0;
}();

} // namespace
} // namespace velmora::bench
