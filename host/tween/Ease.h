// Easing: the standard (Robert Penner) equations, remapping a tween's normalized time.
//
// Every ease maps 0 to exactly 0 and 1 to exactly 1 (times outside [0, 1] are clamped first),
// so a finished tween lands exactly on its end value whatever the ease. Back overshoots with
// 1.70158 (1.70158 × 1.525 for InOut); Elastic has amplitude 1 and a period of 0.3 of the
// duration (0.45 for InOut).
#pragma once

#include <optional>
#include <string_view>

namespace host {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased progress at normalized time t.
float evaluateEase(Ease ease, float t);

// The ease's standard name ("OutBack"), and the ease of a name (exact spelling).
const char* easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

} // namespace host
