/*
 * Averages the positions of a set of fingers and their distances from the centre, for this frame
 * and the last, by handing one of two position accessors to shared templates, so both frames are
 * measured the same way.
 */
#include "host/input/Finger.h"

namespace host {

namespace gesture {

namespace {
template <class Position> Vec2 centerOf(std::span<const Finger> fingers, Position position) {
    if (fingers.empty()) {
        return {};
    }
    Vec2 sum;
    for (const Finger& f : fingers) {
        sum = sum + position(f);
    }
    return sum / static_cast<float>(fingers.size());
}

template <class Position> float spreadOf(std::span<const Finger> fingers, Position position) {
    if (fingers.size() < 2) {
        return 0.0f;
    }
    const Vec2 center = centerOf(fingers, position);
    float sum = 0.0f;
    for (const Finger& f : fingers) {
        sum += (position(f) - center).length();
    }
    return sum / static_cast<float>(fingers.size());
}

Vec2 current(const Finger& f) {
    return f.screenPosition;
}
Vec2 last(const Finger& f) {
    return f.lastScreenPosition;
}
} // namespace

Vec2 screenCenter(std::span<const Finger> fingers) {
    return centerOf(fingers, current);
}
Vec2 lastScreenCenter(std::span<const Finger> fingers) {
    return centerOf(fingers, last);
}
float spread(std::span<const Finger> fingers) {
    return spreadOf(fingers, current);
}
float lastSpread(std::span<const Finger> fingers) {
    return spreadOf(fingers, last);
}

// Two fingers at x 100 and 300 that move to 50 and 350 go from a spread of 100 to 150, which gives
// 1.5. The test for a positive last spread also keeps the division away from zero.
float pinchScale(std::span<const Finger> fingers) {
    const float before = lastSpread(fingers);
    return before > 0.0f ? spread(fingers) / before : 1.0f;
}

Vec2 screenDelta(std::span<const Finger> fingers) {
    return screenCenter(fingers) - lastScreenCenter(fingers);
}

} // namespace gesture

} // namespace host
