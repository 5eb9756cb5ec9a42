// The stored text of the found places: for each, the left marker's world x, ",", world y, ";",
// in the order found ("-1.25,0.5;0.875,-2.1;"). Numbers are written in the store's fixed float
// form (NumberText), so "," and ";" never occur inside one.
#pragma once

#include "host/base/Math.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::finished_diff_positions {

// No stage has nearly this many differences: points beyond it are not read.
inline constexpr std::size_t kMostPoints = 1000;

std::string format(const std::vector<host::Vec2>& points);
// The points of a stored text. A text of 3 characters or fewer holds none; a piece without ",",
// or whose first two parts are not numbers, is skipped.
std::vector<host::Vec2> parse(std::string_view text);

} // namespace velmora::finished_diff_positions
