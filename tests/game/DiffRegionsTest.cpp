#include "game/puzzle/DiffRegions.h"

#include "game/puzzle/DiffArea.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(VELMORA_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>
#endif

namespace velmora {

// Readable failure messages; internal linkage so that another test file may print its own way.
[[maybe_unused]] static void PrintTo(const DiffArea& a, std::ostream* os) {
    *os << "DiffArea(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom << ")";
}

namespace {

// An RGBA cover, row 0 at the bottom as the engine hands texture pixels over.
struct Cover {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Cover(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    std::size_t index(int x, int y) const {
        return (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
    }
    std::uint8_t alpha(int x, int y) const { return rgba[index(x, y) + 3]; }
    void set(int x, int y, std::uint8_t a) {
        const std::size_t i = index(x, y);
        // Colour bytes carry junk on purpose: only alpha may decide.
        rgba[i] = 0xAB;
        rgba[i + 1] = 0xCD;
        rgba[i + 2] = 0xEF;
        rgba[i + 3] = a;
    }
    void fill(int left, int bottom, int right, int top, std::uint8_t a = 255) {
        for (int y = bottom; y <= top; ++y) {
            for (int x = left; x <= right; ++x) {
                set(x, y, a);
            }
        }
    }
    std::vector<std::uint8_t> alphaPlane() const {
        std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < plane.size(); ++i) {
            plane[i] = rgba[i * 4 + 3];
        }
        return plane;
    }

    // Art is written as it looks on screen: the first line is the top row. '.' is transparent,
    // '#' opaque, '1' the faintest alpha.
    static Cover fromArt(const std::vector<std::string>& art) {
        Cover c(art.empty() ? 0 : static_cast<int>(art[0].size()), static_cast<int>(art.size()));
        for (int line = 0; line < c.height; ++line) {
            const int y = c.height - 1 - line;
            for (int x = 0; x < c.width; ++x) {
                const char ch = art[static_cast<std::size_t>(line)][static_cast<std::size_t>(x)];
                if (ch != '.') {
                    c.set(x, y, ch == '1' ? 1 : 255);
                }
            }
        }
        return c;
    }
};

// The region search as the game describes it: per-pixel records, rays cast from every popped
// pixel down, up, left and right, an explicit stack, and small regions removed last to first.
std::vector<DiffArea> referenceRegions(const Cover& cover, bool filter) {
    struct Pixel {
        bool isAlpha;
        bool isSearched;
        int indX;
        int indY;
    };
    const int w = cover.width;
    const int h = cover.height;
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels.push_back(Pixel{cover.alpha(x, y) == 0, false, x, y});
        }
    }
    auto at = [&](int x, int y) -> Pixel& {
        return pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
    };
    std::vector<DiffArea> areas;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Pixel& start = at(x, y);
            if (start.isAlpha || start.isSearched) {
                continue;
            }
            start.isSearched = true;
            DiffArea area(x, y, x, y, false);
            std::vector<Pixel*> stack{&start};
            while (!stack.empty()) {
                const Pixel p = *stack.back();
                stack.pop_back();
                auto visit = [&](Pixel& q) {
                    if (q.isAlpha || q.isSearched) {
                        return false;
                    }
                    q.isSearched = true;
                    stack.push_back(&q);
                    return true;
                };
                for (int row = p.indY - 1; row >= 0 && visit(at(p.indX, row)); --row) {
                    area.top = std::max(area.top, row);
                    area.bottom = std::min(area.bottom, row);
                }
                for (int row = p.indY + 1; row < h && visit(at(p.indX, row)); ++row) {
                    area.top = std::max(area.top, row);
                    area.bottom = std::min(area.bottom, row);
                }
                for (int col = p.indX - 1; col >= 0 && visit(at(col, p.indY)); --col) {
                    area.left = std::min(area.left, col);
                    area.right = std::max(area.right, col);
                }
                for (int col = p.indX + 1; col < w && visit(at(col, p.indY)); ++col) {
                    area.left = std::min(area.left, col);
                    area.right = std::max(area.right, col);
                }
            }
            areas.push_back(area);
        }
    }
    if (filter) {
        for (int i = static_cast<int>(areas.size()) - 1; i >= 0; --i) {
            if (!areas[static_cast<std::size_t>(i)].isCorrect()) {
                areas.erase(areas.begin() + i);
            }
        }
    }
    return areas;
}

std::vector<DiffArea> components(const Cover& c) {
    return findCoverComponents(c.rgba.data(), c.width, c.height, CoverLayout::Rgba8);
}
std::vector<DiffArea> regions(const Cover& c) {
    return extractDiffAreas(c.rgba.data(), c.width, c.height);
}

// Checks every entry point against the reference on one cover.
void expectMatchesReference(const Cover& c, const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<DiffArea> all = referenceRegions(c, false);
    const std::vector<DiffArea> valid = referenceRegions(c, true);
    const std::vector<std::uint8_t> plane = c.alphaPlane();
    EXPECT_EQ(components(c), all);
    EXPECT_EQ(findCoverComponents(plane.data(), c.width, c.height, CoverLayout::Alpha8), all);
    EXPECT_EQ(regions(c), valid);
    EXPECT_EQ(extractDiffAreasFromAlpha(plane.data(), c.width, c.height), valid);
}

TEST(DiffAreaTest, ConstructorsStoreBoundsInOrder) {
    const DiffArea none;
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.top, 0);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    EXPECT_FALSE(none.hasChecked);

    const DiffArea a(1, 2, 3, 4, true);
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(a.top, 2);
    EXPECT_EQ(a.right, 3);
    EXPECT_EQ(a.bottom, 4);
    EXPECT_TRUE(a.hasChecked);
}

TEST(DiffAreaTest, ToStringGivesFourLines) {
    EXPECT_EQ(DiffArea(3, 40, 25, 7, false).ToString(), "left:3\ntop:40\nright:25\nbottom:7");
    EXPECT_EQ(DiffArea(-5, 0, 1024, -12, true).ToString(),
              "left:-5\ntop:0\nright:1024\nbottom:-12");
}

TEST(DiffAreaTest, IsCorrectNeedsBothSpansAboveTen) {
    struct Case {
        DiffArea area;
        bool correct;
    };
    const Case cases[] = {
        {DiffArea(100, 19, 110, 0, false), false}, // columns differ by exactly 10
        {DiffArea(100, 19, 111, 0, false), true},
        {DiffArea(0, 10, 30, 0, false), false}, // rows differ by exactly 10
        {DiffArea(0, 11, 30, 0, false), true},
        {DiffArea(0, 11, 11, 0, false), true},
        {DiffArea(0, 10, 10, 0, false), false},
        {DiffArea(5, 5, 5, 5, false), false},
        // Only the size of the difference counts, not which bound is larger.
        {DiffArea(20, 0, 9, 11, false), true},
        {DiffArea(20, 0, 10, 11, false), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.area.isCorrect(), c.correct) << c.area.ToString();
    }
}

TEST(DiffRegionsTest, SmallCoversGiveTheirComponentsInDiscoveryOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> art;
        std::vector<DiffArea> expected; // DiffArea(left, top, right, bottom)
    };
    const std::vector<Case> cases = {
        {"empty", {"....", "...."}, {}},
        {"one pixel", {"#"}, {DiffArea(0, 0, 0, 0, false)}},
        {"full row", {"######"}, {DiffArea(0, 0, 5, 0, false)}},
        {"diagonal touch splits",
         {"#.", ".#"},
         {DiffArea(1, 0, 1, 0, false), DiffArea(0, 1, 0, 1, false)}},
        {"edge touch joins", {"##.", ".##"}, {DiffArea(0, 1, 2, 0, false)}},
        {"lower row is found first even when further right",
         {"#...", "...#"},
         {DiffArea(3, 0, 3, 0, false), DiffArea(0, 1, 0, 1, false)}},
        // The hook's lowest pixel is at column 4, the dot's at column 2: the dot comes first
        // although the hook reaches further left.
        {"first pixel, not left bound, orders",
         {"#####", "#...#", "..#.#"},
         {DiffArea(2, 0, 2, 0, false), DiffArea(0, 2, 4, 0, false)}},
        // Two legs meet at the top; the right leg starts lowest, so the arch is discovered there,
        // before the dot between the legs, which starts below the left leg.
        {"merged arch keeps the earliest start",
         {"#####", "#...#", "..#.#", "....#"},
         {DiffArea(0, 3, 4, 0, false), DiffArea(2, 1, 2, 1, false)}},
        {"ring with island",
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         {DiffArea(0, 4, 4, 0, false), DiffArea(2, 2, 2, 2, false)}},
        {"faint pixel bridges", {"##1##"}, {DiffArea(0, 0, 4, 0, false)}},
        // Runs crossing the 16-pixel block boundary and ending at the right edge.
        {"runs across block edges",
         {"..............####..", "...............#####", "################...."},
         {DiffArea(0, 2, 19, 0, false)}},
        {"column",
         {"#", "#", ".", "#"},
         {DiffArea(0, 0, 0, 0, false), DiffArea(0, 3, 0, 2, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cover cover = Cover::fromArt(c.art);
        EXPECT_EQ(components(cover), c.expected);
        EXPECT_EQ(referenceRegions(cover, false), c.expected);
        expectMatchesReference(cover, c.name);
    }
}

TEST(DiffRegionsTest, DiagonallyTouchingBlobsAreTwoRegions) {
    Cover c(40, 40);
    c.fill(0, 0, 11, 11);
    c.fill(12, 12, 23, 23);
    EXPECT_EQ(regions(c), (std::vector<DiffArea>{DiffArea(0, 11, 11, 0, false),
                                                 DiffArea(12, 23, 23, 12, false)}));
}

TEST(DiffRegionsTest, BlobsJoinedBySinglePixelEdgeAreOneRegion) {
    Cover c(40, 40);
    c.fill(0, 0, 11, 11);
    c.fill(13, 20, 30, 35);
    // One pixel at (12, 11) touches the first blob's edge; one above it reaches the second.
    c.fill(12, 11, 12, 20);
    EXPECT_EQ(regions(c), (std::vector<DiffArea>{DiffArea(0, 35, 30, 0, false)}));
}

TEST(DiffRegionsTest, BoundsDifferingByTenAreDroppedAndByElevenKept) {
    struct Case {
        int right; // blob spans columns 100..right
        int top;   // and rows 5..top
        bool kept;
    };
    const Case cases[] = {
        {110, 24, false}, {111, 24, true}, {130, 15, false}, {130, 16, true}, {110, 15, false},
    };
    for (const Case& k : cases) {
        Cover c(140, 30);
        c.fill(100, 5, k.right, k.top);
        const std::vector<DiffArea> expected =
            k.kept ? std::vector<DiffArea>{DiffArea(100, k.top, k.right, 5, false)}
                   : std::vector<DiffArea>{};
        EXPECT_EQ(regions(c), expected) << "right " << k.right << " top " << k.top;
    }
}

TEST(DiffRegionsTest, FaintestAlphaBelongsToARegion) {
    Cover c(60, 30);
    c.fill(2, 2, 20, 20, 1); // a whole region at alpha 1/255
    c.fill(30, 2, 40, 20);   // two halves that together are wide enough ...
    c.fill(42, 2, 52, 20);
    c.set(41, 10, 1); // ... joined only by one faint pixel
    EXPECT_EQ(regions(c), (std::vector<DiffArea>{DiffArea(2, 20, 20, 2, false),
                                                 DiffArea(30, 20, 52, 2, false)}));
}

TEST(DiffRegionsTest, RegionsComeInDiscoveryOrderAfterFiltering) {
    Cover c(120, 80);
    c.fill(80, 40, 100, 60); // starts on row 40
    c.fill(5, 50, 30, 70);   // starts higher, although further left
    c.fill(60, 10, 75, 25);  // starts on row 10
    c.fill(0, 10, 3, 12);    // lower and further left, but too small: dropped
    c.fill(40, 10, 55, 30);  // same row as the third, further left: before it
    EXPECT_EQ(regions(c), (std::vector<DiffArea>{
                              DiffArea(40, 30, 55, 10, false), DiffArea(60, 25, 75, 10, false),
                              DiffArea(80, 60, 100, 40, false), DiffArea(5, 70, 30, 50, false)}));
}

TEST(DiffRegionsTest, ColourBytesNeverCount) {
    Cover c(20, 20);
    for (std::size_t i = 0; i < c.rgba.size(); i += 4) {
        c.rgba[i] = c.rgba[i + 1] = c.rgba[i + 2] = 0xFF;
    }
    EXPECT_TRUE(components(c).empty());
}

TEST(DiffRegionsTest, DegenerateInputGivesNothing) {
    const std::uint8_t pixel[4] = {0, 0, 0, 255};
    EXPECT_TRUE(extractDiffAreas(nullptr, 10, 10).empty());
    EXPECT_TRUE(extractDiffAreas(pixel, 0, 1).empty());
    EXPECT_TRUE(extractDiffAreas(pixel, 1, 0).empty());
    EXPECT_TRUE(findCoverComponents(pixel, -1, 1, CoverLayout::Rgba8).empty());
    EXPECT_EQ(findCoverComponents(pixel, 1, 1, CoverLayout::Rgba8).size(), 1u);
}

// Random covers: speckle at several densities (below, at and above the point where components
// start to span the picture) and unions of rectangles, on sizes that are not multiples of the
// 16-pixel blocks, including single rows and columns.
Cover randomSpeckle(int w, int h, double density, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Cover c(w, h);
    const auto threshold = static_cast<std::uint32_t>(density * 4294967295.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (rng() < threshold) {
                c.set(x, y, static_cast<std::uint8_t>(1 + rng() % 255));
            }
        }
    }
    return c;
}

Cover randomRectangles(int w, int h, int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Cover c(w, h);
    for (int i = 0; i < count; ++i) {
        const int x0 = static_cast<int>(rng() % static_cast<std::uint32_t>(w));
        const int y0 = static_cast<int>(rng() % static_cast<std::uint32_t>(h));
        const int x1 = std::min(w - 1, x0 + static_cast<int>(rng() % 30));
        const int y1 = std::min(h - 1, y0 + static_cast<int>(rng() % 30));
        c.fill(x0, y0, x1, y1, static_cast<std::uint8_t>(1 + rng() % 255));
    }
    return c;
}

TEST(DiffRegionsTest, RandomCoversMatchTheReference) {
    const std::pair<int, int> sizes[] = {{1, 1},   {1, 37},   {37, 1},   {1, 100}, {100, 1},
                                         {15, 15}, {16, 16},  {17, 17},  {31, 9},  {33, 65},
                                         {64, 64}, {100, 37}, {129, 70}, {250, 3}};
    const double densities[] = {0.05, 0.3, 0.5, 0.6, 0.75, 0.95};
    std::uint32_t seed = 1;
    for (const auto& [w, h] : sizes) {
        for (const double density : densities) {
            for (int round = 0; round < 3; ++round, ++seed) {
                expectMatchesReference(randomSpeckle(w, h, density, seed),
                                       "speckle " + std::to_string(w) + "x" + std::to_string(h) +
                                           " density " + std::to_string(density) + " seed " +
                                           std::to_string(seed));
            }
        }
        for (int round = 0; round < 4; ++round, ++seed) {
            expectMatchesReference(randomRectangles(w, h, 3 + round * 6, seed),
                                   "rectangles " + std::to_string(w) + "x" + std::to_string(h) +
                                       " seed " + std::to_string(seed));
        }
    }
}

TEST(DiffRegionsTest, RandomCoversKeepRegionsThatPassTheFilter) {
    // Guards the random comparison above against covers that never yield a valid region.
    std::size_t total = 0;
    for (std::uint32_t seed = 500; seed < 520; ++seed) {
        const Cover c = randomRectangles(300, 200, 40, seed);
        const std::vector<DiffArea> found = regions(c);
        EXPECT_EQ(found, referenceRegions(c, true)) << "seed " << seed;
        total += found.size();
    }
    EXPECT_GT(total, 20u);
}

TEST(DiffRegionsTest, LargeSolidCoverIsOneRegion) {
    Cover c(4096, 4096);
    std::fill(c.rgba.begin(), c.rgba.end(), std::uint8_t{255});
    EXPECT_EQ(regions(c), (std::vector<DiffArea>{DiffArea(0, 4095, 4095, 0, false)}));
}

TEST(DiffRegionsTest, CombsAndSpiralAreSingleRegions) {
    const int w = 1001;
    const int h = 600;
    Cover standing(w, h); // teeth standing on one bottom row
    Cover hanging(w, h);  // teeth hanging from one top row: they only meet in the last row
    for (int x = 0; x < w; x += 2) {
        standing.fill(x, 0, x, h - 1);
        hanging.fill(x, 0, x, h - 1);
    }
    standing.fill(0, 0, w - 1, 0);
    hanging.fill(0, h - 1, w - 1, h - 1);
    EXPECT_EQ(regions(standing), (std::vector<DiffArea>{DiffArea(0, h - 1, w - 1, 0, false)}));
    EXPECT_EQ(regions(hanging), (std::vector<DiffArea>{DiffArea(0, h - 1, w - 1, 0, false)}));
    expectMatchesReference(hanging, "hanging comb");

    // A square spiral of one-pixel lines with one-pixel gaps: one long 4-connected path that
    // winds in and out across every row.
    const int n = 501;
    Cover spiral(n, n);
    int x = 0;
    int y = 0;
    int len = n - 1;
    int dir = 0;
    const int dx[] = {1, 0, -1, 0};
    const int dy[] = {0, 1, 0, -1};
    spiral.set(0, 0, 255);
    for (int leg = 0; len > 0; ++leg) {
        for (int i = 0; i < len; ++i) {
            x += dx[dir];
            y += dy[dir];
            spiral.set(x, y, 255);
        }
        dir = (dir + 1) % 4;
        if (leg >= 2 && leg % 2 == 0) {
            len -= 2;
        }
    }
    EXPECT_EQ(regions(spiral), (std::vector<DiffArea>{DiffArea(0, n - 1, n - 1, 0, false)}));
    expectMatchesReference(spiral, "spiral");
}

TEST(DiffRegionsTest, CheckerboardGivesOneComponentPerPixelAndNoRegion) {
    const int w = 999;
    const int h = 777;
    Cover c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = (y % 2); x < w; x += 2) {
            c.set(x, y, 255);
        }
    }
    const std::vector<DiffArea> all = components(c);
    ASSERT_EQ(all.size(), (static_cast<std::size_t>(w) * h + 1) / 2);
    EXPECT_EQ(all.front(), DiffArea(0, 0, 0, 0, false));
    EXPECT_EQ(all[1], DiffArea(2, 0, 2, 0, false));
    EXPECT_EQ(all.back(), DiffArea(w - 1, h - 1, w - 1, h - 1, false));
    EXPECT_TRUE(regions(c).empty());
}

#if defined(VELMORA_HAVE_OPENCV)

// The mask keeps the cover's row order, so OpenCV's matrix row r is cover row r and its raster
// order is the same bottom-up scan; its stats' "top" is the cover's bottom bound.
std::vector<DiffArea> openCvComponents(const Cover& c) {
    cv::Mat mask(c.height, c.width, CV_8U);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            mask.at<std::uint8_t>(y, x) = c.alpha(x, y) != 0 ? 255 : 0;
        }
    }
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
    // Discovery order from the label image itself, whatever numbering OpenCV chose.
    std::vector<int> order;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (int r = 0; r < labels.rows; ++r) {
        for (int col = 0; col < labels.cols; ++col) {
            const int label = labels.at<int>(r, col);
            if (label != 0 && !seen[static_cast<std::size_t>(label)]) {
                seen[static_cast<std::size_t>(label)] = true;
                order.push_back(label);
            }
        }
    }
    std::vector<DiffArea> areas;
    for (const int label : order) {
        const int left = stats.at<int>(label, cv::CC_STAT_LEFT);
        const int bottom = stats.at<int>(label, cv::CC_STAT_TOP);
        areas.emplace_back(left, bottom + stats.at<int>(label, cv::CC_STAT_HEIGHT) - 1,
                           left + stats.at<int>(label, cv::CC_STAT_WIDTH) - 1, bottom, false);
    }
    return areas;
}

std::vector<DiffArea> onlyCorrect(std::vector<DiffArea> areas) {
    areas.erase(std::remove_if(areas.begin(), areas.end(),
                               [](const DiffArea& a) { return !a.isCorrect(); }),
                areas.end());
    return areas;
}

std::vector<DiffArea> sortedByBounds(std::vector<DiffArea> areas) {
    std::sort(areas.begin(), areas.end(), [](const DiffArea& a, const DiffArea& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) <
               std::tie(b.left, b.top, b.right, b.bottom);
    });
    return areas;
}

TEST(DiffRegionsTest, AgreesWithOpenCv) {
    std::vector<std::pair<std::string, Cover>> covers;
    std::uint32_t seed = 9000;
    for (const double density : {0.1, 0.45, 0.55, 0.62, 0.8}) {
        covers.emplace_back("speckle " + std::to_string(density),
                            randomSpeckle(257, 129, density, seed++));
    }
    covers.emplace_back("rectangles", randomRectangles(1000, 700, 300, seed++));
    covers.emplace_back("sparse rectangles", randomRectangles(1023, 511, 40, seed++));
    covers.emplace_back("speckle large", randomSpeckle(640, 480, 0.58, seed++));
    for (const auto& [name, cover] : covers) {
        SCOPED_TRACE(name);
        const std::vector<DiffArea> theirs = openCvComponents(cover);
        const std::vector<DiffArea> theirValid = onlyCorrect(theirs);
        const std::vector<DiffArea> ours = regions(cover);
        EXPECT_EQ(sortedByBounds(ours), sortedByBounds(theirValid));
        EXPECT_EQ(ours, theirValid);
        EXPECT_EQ(components(cover), theirs);
    }
}

#endif

} // namespace
} // namespace velmora
