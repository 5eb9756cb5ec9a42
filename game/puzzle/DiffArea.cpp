#include "game/puzzle/DiffArea.h"

#include <cstdlib>

namespace velmora {

bool DiffArea::isCorrect() const {
    // Widened so that bounds far apart cannot overflow the difference.
    const std::int64_t width = std::llabs(std::int64_t{right} - left);
    const std::int64_t height = std::llabs(std::int64_t{top} - bottom);
    return width > 10 && height > 10;
}

std::string DiffArea::ToString() const {
    return "left:" + std::to_string(left) + "\ntop:" + std::to_string(top) +
           "\nright:" + std::to_string(right) + "\nbottom:" + std::to_string(bottom);
}

} // namespace velmora
