// Run-based labelling of the cover's foreground.
//
// Each row is turned into runs of foreground pixels, found 16 pixels at a time from the alpha
// bytes; transparent stretches are skipped 128 bytes at a time with one OR-and-compare, so an
// almost empty cover costs little more than reading it once. A run overlapping a run of the row
// below joins its component (4-connectivity: the column ranges must share a column); runs
// bridging two components merge them in a union-find over component slots.
// A component whose runs stop before the current row is complete: it is emitted (or dropped when
// too small) and its slot reused, so only the components touching the last two rows are ever
// held. Discovery order is kept by letting the component with the earliest first pixel win
// every merge, and sorting the emitted components by that pixel at the end.
#include "game/puzzle/DiffRegions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {
namespace {

constexpr int kBlock = 16;

// The alpha bytes of two RGBA pixels read as one 64-bit word.
[[maybe_unused]] constexpr std::uint64_t kAlphaBytes =
    std::endian::native == std::endian::little ? 0xFF000000FF000000ull : 0x000000FF000000FFull;

template <CoverLayout L> constexpr int kBytesPerPixel = L == CoverLayout::Rgba8 ? 4 : 1;

template <CoverLayout L> bool isForeground(const std::uint8_t* row, int x) {
    if constexpr (L == CoverLayout::Rgba8) {
        return row[4 * x + 3] != 0;
    } else {
        return row[x] != 0;
    }
}

// Bit i is set when pixel i of the 16 starting at `p` is foreground.
template <CoverLayout L> std::uint32_t foregroundBits(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if constexpr (L == CoverLayout::Rgba8) {
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 24);
        const __m128i a1 =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), 24);
        const __m128i a2 =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 24);
        const __m128i a3 =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), 24);
        const __m128i alphas = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        const auto background =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero)));
        return ~background & 0xFFFFu;
    } else {
        const __m128i alphas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto background =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero)));
        return ~background & 0xFFFFu;
    }
#else
    constexpr int kWords = kBlock * kBytesPerPixel<L> / 8;
    std::uint64_t words[kWords];
    std::memcpy(words, p, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) {
        any |= w;
    }
    if constexpr (L == CoverLayout::Rgba8) {
        any &= kAlphaBytes;
    }
    if (any == 0) {
        return 0;
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < kBlock; ++i) {
        bits |= static_cast<std::uint32_t>(isForeground<L>(p, i)) << i;
    }
    return bits;
#endif
}

// Transparent stretches are skipped this many bytes at a time: wide enough to keep several loads
// in flight, narrow enough that a stretch ending early wastes little.
constexpr int kSkipBytes = 128;

template <CoverLayout L> bool allBackground(const std::uint8_t* p) {
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < kSkipBytes; i += 16) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    }
    if constexpr (L == CoverLayout::Rgba8) {
        any = _mm_and_si128(any, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
#else
    std::uint64_t words[kSkipBytes / 8];
    std::memcpy(words, p, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) {
        any |= w;
    }
    if constexpr (L == CoverLayout::Rgba8) {
        any &= kAlphaBytes;
    }
    return any == 0;
#endif
}

struct Bounds {
    std::int32_t left;
    std::int32_t right;
    std::int32_t bottom;
    std::int32_t top;
    // Column of the component's first pixel: the leftmost one of its bottom row.
    std::int32_t firstX;
};

struct Found {
    std::int32_t firstX; // with area.bottom, the position of the first pixel
    DiffArea area;
};

// Marks a completed component whose slot waits to be reused.
constexpr std::int32_t kDone = std::numeric_limits<std::int32_t>::min();

class Labeller {
public:
    Labeller(int width, bool keepAll) : width_(width), keepAll_(keepAll) {
        const auto w = static_cast<std::size_t>(width);
        // A row holds at most (width + 1) / 2 runs, each bounded by two edges.
        edges_.resize(w + 2);
        prevEdges_.resize(w + 2);
        slotOf_.resize(w / 2 + 1);
        prevSlotOf_.resize(w / 2 + 1);
        // Every slot in use is the root of a run below or was created for a run of this row.
        parent_.reserve(w + 1);
        bounds_.reserve(w + 1);
        free_.reserve(w + 1);
        merged_.reserve(w + 1);
    }

    template <CoverLayout L> void label(const std::uint8_t* pixels, int height) {
        const auto stride = static_cast<std::size_t>(width_) * kBytesPerPixel<L>;
        for (int y = 0; y < height; ++y) {
            const int edgeCount = scanRow<L>(pixels + stride * static_cast<std::size_t>(y));
            labelRow(y, edgeCount / 2);
            finishRow(y, edgeCount / 2);
        }
        emitCompleted(height);
    }

    std::vector<DiffArea> result() {
        std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
            return a.area.bottom != b.area.bottom ? a.area.bottom < b.area.bottom
                                                  : a.firstX < b.firstX;
        });
        std::vector<DiffArea> areas;
        areas.reserve(found_.size());
        for (const Found& f : found_) {
            areas.push_back(f.area);
        }
        return areas;
    }

private:
    // Writes the row's runs into edges_ as (first column, one past the last column) pairs and
    // returns the number of edges.
    template <CoverLayout L> int scanRow(const std::uint8_t* row) {
        std::int32_t* edges = edges_.data();
        int count = 0;
        std::uint32_t carry = 0; // whether the pixel left of the block is foreground
        int x = 0;
        constexpr int kSkipPixels = kSkipBytes / kBytesPerPixel<L>;
        while (x + kBlock <= width_) {
            if (carry == 0) {
                const int lastSkip = width_ - kSkipPixels;
                const int before = x;
                while (x <= lastSkip && allBackground<L>(row + x * kBytesPerPixel<L>)) {
                    x += kSkipPixels;
                }
                if (x != before) {
                    continue;
                }
            }
            const std::uint32_t bits = foregroundBits<L>(row + x * kBytesPerPixel<L>);
            std::uint32_t changes = (bits ^ ((bits << 1) | carry)) & 0xFFFFu;
            carry = bits >> (kBlock - 1);
            while (changes != 0) {
                edges[count++] = x + std::countr_zero(changes);
                changes &= changes - 1;
            }
            x += kBlock;
        }
        if (x < width_) {
            const int rest = width_ - x;
            std::uint32_t bits = 0;
            for (int i = 0; i < rest; ++i) {
                bits |= static_cast<std::uint32_t>(isForeground<L>(row, x + i)) << i;
            }
            std::uint32_t changes = (bits ^ ((bits << 1) | carry)) & ((1u << rest) - 1u);
            carry = (bits >> (rest - 1)) & 1u;
            while (changes != 0) {
                edges[count++] = x + std::countr_zero(changes);
                changes &= changes - 1;
            }
        }
        if (carry != 0) {
            edges[count++] = width_;
        }
        return count;
    }

    void labelRow(std::int32_t y, int runCount) {
        const std::int32_t* edges = edges_.data();
        const std::int32_t* below = prevEdges_.data();
        const std::int32_t* belowSlot = prevSlotOf_.data();
        std::int32_t* slotOf = slotOf_.data();
        const int belowCount = prevRunCount_;
        int j = 0;
        for (int i = 0; i < runCount; ++i) {
            const std::int32_t start = edges[2 * i];
            const std::int32_t end = edges[2 * i + 1];
            while (j < belowCount && below[2 * j + 1] <= start) {
                ++j;
            }
            std::int32_t slot = -1;
            int k = j;
            for (; k < belowCount && below[2 * k] < end; ++k) {
                const std::int32_t root = find(belowSlot[k]);
                if (slot < 0) {
                    slot = root;
                } else if (root != slot) {
                    slot = unite(slot, root);
                }
            }
            if (k > j) {
                j = k - 1; // that run may reach under the next run too
            }
            if (slot < 0) {
                slot = newSlot(Bounds{start, end - 1, y, y, start});
            } else {
                Bounds& b = bounds_[static_cast<std::size_t>(slot)];
                b.left = std::min(b.left, start);
                b.right = std::max(b.right, end - 1);
                b.top = y;
            }
            slotOf[i] = slot;
        }
    }

    void finishRow(std::int32_t y, int runCount) {
        emitCompleted(y);
        for (int i = 0; i < runCount; ++i) {
            slotOf_[static_cast<std::size_t>(i)] = find(slotOf_[static_cast<std::size_t>(i)]);
        }
        // Nothing refers to a merged slot any more: runs below are dropped now, runs of this row
        // name their roots.
        free_.insert(free_.end(), merged_.begin(), merged_.end());
        merged_.clear();
        std::swap(edges_, prevEdges_);
        std::swap(slotOf_, prevSlotOf_);
        prevRunCount_ = runCount;
    }

    // Emits the components that had a run in row y - 1 and none in row y.
    void emitCompleted(std::int32_t y) {
        for (int k = 0; k < prevRunCount_; ++k) {
            const std::int32_t root = find(prevSlotOf_[static_cast<std::size_t>(k)]);
            Bounds& b = bounds_[static_cast<std::size_t>(root)];
            if (b.top != y - 1) {
                continue; // still growing, or already emitted through another run
            }
            const DiffArea area(b.left, b.top, b.right, b.bottom, false);
            if (keepAll_ || area.isCorrect()) {
                found_.push_back(Found{b.firstX, area});
            }
            b.top = kDone;
            free_.push_back(root);
        }
    }

    std::int32_t find(std::int32_t slot) {
        std::int32_t* parent = parent_.data();
        while (parent[slot] != slot) {
            parent[slot] = parent[parent[slot]];
            slot = parent[slot];
        }
        return slot;
    }

    // Merges two roots; the component whose first pixel comes first in the scan survives.
    std::int32_t unite(std::int32_t a, std::int32_t b) {
        Bounds& ba = bounds_[static_cast<std::size_t>(a)];
        Bounds& bb = bounds_[static_cast<std::size_t>(b)];
        const bool aFirst = ba.bottom != bb.bottom ? ba.bottom < bb.bottom : ba.firstX < bb.firstX;
        const std::int32_t winner = aFirst ? a : b;
        const std::int32_t loser = aFirst ? b : a;
        Bounds& w = aFirst ? ba : bb;
        const Bounds& l = aFirst ? bb : ba;
        w.left = std::min(w.left, l.left);
        w.right = std::max(w.right, l.right);
        w.top = std::max(w.top, l.top);
        // The survivor's bottom is already the lower one: its first pixel comes first.
        parent_[static_cast<std::size_t>(loser)] = winner;
        merged_.push_back(loser);
        return winner;
    }

    std::int32_t newSlot(const Bounds& b) {
        std::int32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            parent_[static_cast<std::size_t>(slot)] = slot;
            bounds_[static_cast<std::size_t>(slot)] = b;
        } else {
            slot = static_cast<std::int32_t>(parent_.size());
            parent_.push_back(slot);
            bounds_.push_back(b);
        }
        return slot;
    }

    int width_;
    bool keepAll_;
    std::vector<std::int32_t> edges_;
    std::vector<std::int32_t> prevEdges_;
    std::vector<std::int32_t> slotOf_;
    std::vector<std::int32_t> prevSlotOf_;
    int prevRunCount_ = 0;
    std::vector<std::int32_t> parent_;
    std::vector<Bounds> bounds_;
    std::vector<std::int32_t> free_;
    std::vector<std::int32_t> merged_;
    std::vector<Found> found_;
};

template <CoverLayout L>
std::vector<DiffArea> extract(const std::uint8_t* pixels, int width, int height, bool keepAll) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    // A valid region spans at least 12 columns and 12 rows.
    constexpr int kMinRegionSpan = 12;
    if (!keepAll && (width < kMinRegionSpan || height < kMinRegionSpan)) {
        return {};
    }
    Labeller labeller(width, keepAll);
    labeller.label<L>(pixels, height);
    return labeller.result();
}

} // namespace

std::vector<DiffArea> findCoverComponents(const std::uint8_t* pixels, int width, int height,
                                          CoverLayout layout) {
    return layout == CoverLayout::Rgba8 ? extract<CoverLayout::Rgba8>(pixels, width, height, true)
                                        : extract<CoverLayout::Alpha8>(pixels, width, height, true);
}

std::vector<DiffArea> extractDiffAreas(const std::uint8_t* rgba, int width, int height) {
    return extract<CoverLayout::Rgba8>(rgba, width, height, false);
}

std::vector<DiffArea> extractDiffAreasFromAlpha(const std::uint8_t* alpha, int width, int height) {
    return extract<CoverLayout::Alpha8>(alpha, width, height, false);
}

} // namespace velmora
