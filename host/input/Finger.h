// A finger on the screen, and the measures of a set of fingers that gestures are made of.
//
// Screen positions are pixels with the origin at the bottom-left corner, like the camera's screen
// points: the render layer turns them into world points (Camera::screenToWorldPoint), so the
// touch layer knows nothing of cameras.
#pragma once

#include "host/base/Math.h"

#include <span>

namespace host {

struct Finger {
    static constexpr int kMouseId = -1;
    // The second finger the desktop simulates while Ctrl is held during a mouse drag.
    static constexpr int kMirrorId = -2;

    // Touches get the lowest number >= 0 not held by another finger, kept until they lift.
    int id = 0;
    Vec2 screenPosition;
    // Where the finger was at the previous frame; in the frame of the press, where it pressed,
    // so a new finger never contributes a jump to deltas or pinch.
    Vec2 lastScreenPosition;
    Vec2 startScreenPosition;
    // Unscaled engine seconds since the frame that saw the press.
    float age = 0.0f;
    // False in the copy handed to up and tap listeners.
    bool down = true;
    // Set in the copy handed to up listeners when the press counted as a tap.
    bool tap = false;
    bool simulated = false;
    bool startedOverGui = false;
    bool isOverGui = false;

    Vec2 screenDelta() const { return screenPosition - lastScreenPosition; }
};

namespace gesture {

// The average position; (0, 0) for no fingers.
Vec2 screenCenter(std::span<const Finger> fingers);
Vec2 lastScreenCenter(std::span<const Finger> fingers);
// The average distance of the fingers from their centre; 0 for fewer than two.
float spread(std::span<const Finger> fingers);
float lastSpread(std::span<const Finger> fingers);
// Current spread over last spread: above 1 when the fingers move apart. 1 for fewer than two
// fingers or when the last spread was zero (fingers pressed on one point).
float pinchScale(std::span<const Finger> fingers);
// The average movement of the fingers this frame; (0, 0) for no fingers.
Vec2 screenDelta(std::span<const Finger> fingers);

} // namespace gesture

} // namespace host
