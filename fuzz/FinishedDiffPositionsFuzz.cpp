// libFuzzer target for the stored text of a stage's found places: any text parses without harm
// into at most kMostPoints points, and the points written again read back as many.
#include "game/puzzle/FinishedDiffPositions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace positions = velmora::finished_diff_positions;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto points = positions::parse(text);
    check(points.size() <= positions::kMostPoints);
    // Written again, the same number of points reads back (the values may round to the stored
    // form's 7 significant digits).
    check(positions::parse(positions::format(points)).size() == points.size());
    return 0;
}
