// The engine's clock, and the one tolerance every comparison of summed frame times uses.
#pragma once

namespace host {

struct Time {
    float deltaTime = 0.0f;         // scaled duration of the current frame
    float unscaledDeltaTime = 0.0f; // the frame's real duration
    float timeScale = 1.0f;
    double time = 0.0; // scaled time since start
    double unscaledTime = 0.0;
    long long frameCount = 0;
};

// Frame times are floats summed into doubles, so a sum falls a little short of the exact value:
// sixty frames of 1/60 s must still make one second, thirty of them half a second. Every wait,
// step end and age the engine compares against a duration allows this much.
inline constexpr double kTimeTolerance = 1e-6;

} // namespace host
