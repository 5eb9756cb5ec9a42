// The search beside the caller gives what the search in line gives, on a cover shared with it
// while the caller works on or drops its share; built under ThreadSanitizer as well.
#include "game/puzzle/RegionSearch.h"

#include "game/puzzle/DiffRegions.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using velmora::DiffArea;
using velmora::RegionSearch;

// A cover with one 20 x 20 square at (x, y) and a speck too small to count.
std::shared_ptr<host::Texture> cover(int x, int y) {
    constexpr int kSide = 64;
    auto t = std::make_shared<host::Texture>(kSide * 2, kSide);
    for (int row = y; row < y + 20; ++row) {
        for (int col = x; col < x + 20; ++col) {
            t->setPixel(col, row, {1, 0, 0, 1});
        }
    }
    t->setPixel(120, 60, {0, 1, 0, 1});
    return t;
}

std::vector<DiffArea> inLine(const host::Texture& t) {
    return velmora::extractDiffAreas(t.pixels().data(), t.width(), t.height());
}

TEST(RegionSearchTest, FindsWhatTheSearchInLineFindsWhileTheCallerWorksOn) {
    for (const int x : {0, 10, 50, 108}) {
        auto texture = cover(x, 30);
        const std::vector<DiffArea> expected = inLine(*texture);
        ASSERT_EQ(expected.size(), 1u);
        RegionSearch search(texture);
        // The caller lets its share go and keeps busy elsewhere: the search's share is its own.
        texture.reset();
        std::vector<host::Texture> other;
        for (int i = 0; i < 4; ++i) {
            other.emplace_back(256, 256);
        }
        EXPECT_EQ(search.get(), expected) << "square at x = " << x;
    }
}

TEST(RegionSearchTest, ASearchLeftUnreadIsWaitedForAndTheResultIsTakenOnce) {
    {
        RegionSearch unread(cover(5, 5)); // destroyed while it may still run
    }
    RegionSearch search(cover(5, 5));
    EXPECT_EQ(search.get().size(), 1u);
    EXPECT_THROW(search.get(), std::logic_error);
    EXPECT_THROW(RegionSearch(nullptr), std::invalid_argument);
}

} // namespace
