// The difficulty figure of a stage's differences (Difficulty.h). The arithmetic follows
// content/stages/stagegen/measure.py step by step, in double precision, so that both give the
// same figure for the same pictures.
#include "app/velmora-stage/Difficulty.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace velmora::stage {

namespace {

constexpr double kEdgeStep = 8.0; // lightness step to the right or below that makes an edge
constexpr int kSurround = 48;     // how far around a region its clutter is measured
constexpr int kChanged = 16;      // a channel differing by more than this is a changed pixel

struct Lab {
    double l;
    double a;
    double b;
};

const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double c = static_cast<double>(v) / 255.0;
            t[static_cast<std::size_t>(v)] =
                c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double labF(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

Lab toLab(const std::uint8_t* rgb) {
    const auto& lin = linearTable();
    const double r = lin[rgb[0]];
    const double g = lin[rgb[1]];
    const double b = lin[rgb[2]];
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labF(x);
    const double fy = labF(y);
    const double fz = labF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double lightnessOf(const std::uint8_t* rgb) {
    const auto& lin = linearTable();
    const double y = 0.2126729 * lin[rgb[0]] + 0.7151522 * lin[rgb[1]] + 0.0721750 * lin[rgb[2]];
    return 116.0 * labF(y) - 16.0;
}

// Edge pixels of a picture, counted over rectangles: count(x, y) holds the edges in columns
// [0, x) and rows [0, y). A pixel is an edge when its lightness steps by more than kEdgeStep to
// the pixel on its right or the one below it on screen (the row under it, row y - 1).
class EdgeCounts {
public:
    explicit EdgeCounts(const Picture& p) : w_(p.width), h_(p.height) {
        const auto n = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
        std::vector<double> l(n);
        for (std::size_t i = 0; i < n; ++i) {
            l[i] = lightnessOf(p.rgba.data() + 4 * i);
        }
        sums_.assign((static_cast<std::size_t>(w_) + 1) * (static_cast<std::size_t>(h_) + 1), 0);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = index(x, y);
                bool edge = x + 1 < w_ && std::fabs(l[i + 1] - l[i]) > kEdgeStep;
                edge = edge || (y > 0 && std::fabs(l[index(x, y - 1)] - l[i]) > kEdgeStep);
                sums_[at(x + 1, y + 1)] =
                    sums_[at(x, y + 1)] + sums_[at(x + 1, y)] - sums_[at(x, y)] + (edge ? 1 : 0);
            }
        }
    }

    // The share of edge pixels in the inclusive box.
    double share(int left, int bottom, int right, int top) const {
        const std::uint32_t count = sums_[at(right + 1, top + 1)] - sums_[at(left, top + 1)] -
                                    sums_[at(right + 1, bottom)] + sums_[at(left, bottom)];
        const double area = static_cast<double>(right - left + 1) * (top - bottom + 1);
        return area > 0 ? count / area : 0.0;
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(x);
    }
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * (static_cast<std::size_t>(w_) + 1) +
               static_cast<std::size_t>(x);
    }
    int w_;
    int h_;
    std::vector<std::uint32_t> sums_;
};

} // namespace

double kindWeight(std::string_view what) {
    if (what == "add" || what == "remove") {
        return 0.0;
    }
    if (what == "recolor") {
        return 0.5;
    }
    if (what == "part") {
        return 0.75;
    }
    if (what == "resize" || what == "move") {
        return 1.0;
    }
    if (what == "mirror") {
        return 1.25;
    }
    return -1.0;
}

std::vector<DifferenceFigure> differenceFigures(const Picture& origin, const Picture& cover,
                                                const std::vector<DiffArea>& regions,
                                                const std::vector<std::string>& whats) {
    const EdgeCounts edges(origin);
    std::vector<DifferenceFigure> out;
    out.reserve(regions.size());
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const DiffArea& r = regions[k];
        DifferenceFigure f;
        double sumL = 0;
        double sumAb = 0;
        for (int y = r.bottom; y <= r.top; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                const std::uint8_t* c = cover.at(x, y);
                const std::uint8_t* o = origin.at(x, y);
                if (c[3] == 0) {
                    continue;
                }
                int most = 0;
                for (int i = 0; i < 3; ++i) {
                    most =
                        std::max(most, std::abs(static_cast<int>(c[i]) - static_cast<int>(o[i])));
                }
                if (most <= kChanged) {
                    continue;
                }
                const Lab a = toLab(o);
                const Lab b = toLab(c);
                ++f.changedPixels;
                sumL += std::fabs(b.l - a.l);
                sumAb += std::hypot(b.a - a.a, b.b - a.b);
            }
        }
        if (f.changedPixels > 0) {
            f.lightStep = sumL / f.changedPixels;
            f.colourStep = sumAb / f.changedPixels;
        }
        f.clutterShare =
            edges.share(std::max(0, r.left - kSurround), std::max(0, r.bottom - kSurround),
                        std::min(origin.width - 1, r.right + kSurround),
                        std::min(origin.height - 1, r.top + kSurround));
        const double n = std::max(1, f.changedPixels);
        f.size = std::clamp(0.5 * std::log2(16384.0 / n), 0.0, 4.0);
        f.light = std::clamp((40.0 - f.lightStep) / 10.0, 0.0, 3.0);
        f.colour = std::clamp((40.0 - f.colourStep) / 20.0, 0.0, 2.0);
        f.clutter = std::min(4.0, f.clutterShare / 0.06);
        f.kind = k < whats.size() ? std::max(0.0, kindWeight(whats[k])) : 0.0;
        f.figure = 1.0 + f.size + f.light + f.colour + f.clutter + f.kind;
        out.push_back(f);
    }
    return out;
}

} // namespace velmora::stage
