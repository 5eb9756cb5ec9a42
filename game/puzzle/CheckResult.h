// The answer to a tap on the pictures, or to a hint.
#pragma once

#include "host/base/Math.h"

namespace velmora {

class CheckResult {
public:
    bool isDiference = false;
    // A region's centre in the picture's local coordinates (z = 0), or the tapped local point.
    host::Vec3 diferencePos{};
    // A region's width and height in local units; zero for a miss.
    host::Vec2 diferenceSize{};
    // False only when the region had been found before this answer.
    bool isFirstCheck = true;

    CheckResult() = default;
    CheckResult(bool dif, host::Vec2 pos, host::Vec2 size, bool first)
        : isDiference(dif), diferencePos(pos.x, pos.y, 0.0f), diferenceSize(size),
          isFirstCheck(first) {}
};

} // namespace velmora
