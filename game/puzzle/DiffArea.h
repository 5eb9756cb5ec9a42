// One difference region of a stage: the bounding box of a group of altered cover pixels.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Bounds are inclusive picture pixels; rows count from the bottom edge, so top >= bottom.
class DiffArea {
public:
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool hasChecked = false;

    DiffArea() = default;
    DiffArea(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, bool che)
        : left(l), top(t), right(r), bottom(b), hasChecked(che) {}

    // A region must span at least 12 columns and 12 rows; anything smaller is cover noise.
    bool isCorrect() const;

    std::string ToString() const;

    bool operator==(const DiffArea&) const = default;
};

} // namespace velmora
