/*
 * Turns normalized time into eased progress and converts eases to and from their names.
 * evaluateEase() answers both ends itself and hands only times strictly between 0 and 1 to
 * evaluate(), which picks the formula and computes in double. Several formulas miss 0 or 1
 * slightly at the ends, so they rely on that guard. The name table is indexed by the enum's values
 * and serves both name lookups. Nothing here keeps state between calls.
 */
#include "host/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace host {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
// Each half of InOutBack is drawn at half height. The larger constant pulls back by about 20% of a
// half, which is again about 10% of the whole range, as in InBack.
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticPeriodInOut = 0.3 * 1.5;

// Four parabolas of equal curvature, 7.5625 being 2.75 squared. Each later arc is shifted to its
// own centre and raised so that it meets its neighbour at 1: the second spans 1/2.75 to 2/2.75,
// dips to 0.75 at 1.5/2.75 and returns to 0.25 + 0.75 = 1.
double outBounce(double t) {
    if (t < 1 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// With amplitude 1 the phase shift is a quarter period.
double inElastic(double t, double period) {
    const double s = period / 4;
    // At t = 1 the sine is -1 and the result 1. At t = 0 about -0.0005 would remain, which
    // evaluateEase() keeps from callers.
    const double u = t - 1;
    return -(std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / period));
}

double outElastic(double t, double period) {
    const double s = period / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

double inPow(double t, int n) {
    return std::pow(t, n);
}
double outPow(double t, int n) {
    return 1 - std::pow(1 - t, n);
}
// The second half mirrors the first and both meet at 0.5. For n = 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
double inOutPow(double t, int n) {
    return t < 0.5 ? std::pow(2 * t, n) / 2 : 1 - std::pow(2 - 2 * t, n) / 2;
}

// Expects t strictly between 0 and 1. A value outside the enum matches no case and falls through
// to the linear return at the end.
double evaluate(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return inPow(t, 2);
    case Ease::OutQuad:
        // Equals 1 - (1 - t) squared, the same curve as outPow(t, 2): 0.5 gives 0.75.
        return -t * (t - 2);
    case Ease::InOutQuad:
        return inOutPow(t, 2);
    case Ease::InCubic:
        return inPow(t, 3);
    case Ease::OutCubic:
        return outPow(t, 3);
    case Ease::InOutCubic:
        return inOutPow(t, 3);
    case Ease::InQuart:
        return inPow(t, 4);
    case Ease::OutQuart:
        return outPow(t, 4);
    case Ease::InOutQuart:
        return inOutPow(t, 4);
    case Ease::InQuint:
        return inPow(t, 5);
    case Ease::OutQuint:
        return outPow(t, 5);
    case Ease::InOutQuint:
        return inOutPow(t, 5);
    case Ease::InExpo:
        // Would give 2 to the power -10, about 0.001, at t = 0 rather than 0.
        return std::pow(2.0, 10 * (t - 1));
    case Ease::OutExpo:
        return 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        // Each half rescales its time to a unit range, so the value under the root stays
        // non-negative. At t = 0.25 the result is about 0.067.
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                       : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Ease::InElastic:
        return inElastic(t, kElasticPeriod);
    case Ease::OutElastic:
        return outElastic(t, kElasticPeriod);
    case Ease::InOutElastic:
        return t < 0.5 ? inElastic(2 * t, kElasticPeriodInOut) / 2
                       : (outElastic(2 * t - 1, kElasticPeriodInOut) + 1) / 2;
    case Ease::InBack:
        // Negative until t reaches kBack / (kBack + 1), about 0.63, so the value first moves away
        // from its goal.
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
        const double u = t - 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InOutBack: {
        const double u = 2 * t;
        if (u < 1) {
            return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
        }
        const double v = u - 2;
        return (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2) / 2;
    }
    case Ease::InBounce:
        // The bounce run backwards; InOutBounce joins this form and the plain one at 0.5.
        return 1 - outBounce(1 - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (outBounce(2 * t - 1) + 1) / 2;
    }
    return t;
}

// Must stay in the order of the Ease enum, because the position in the table is the enum's value.
constexpr const char* kNames[kEaseCount] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};

} // namespace

float evaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) { // also NaN
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return static_cast<float>(evaluate(ease, static_cast<double>(t)));
}

// The range check keeps a value cast from a stray integer from reading outside the table.
const char* easeName(Ease ease) {
    const int index = static_cast<int>(ease);
    return index >= 0 && index < kEaseCount ? kNames[index] : "Linear";
}

// An unknown name gives nullopt rather than a default ease, and case matters: "outback" is not
// found.
std::optional<Ease> easeFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (name == kNames[i]) {
            return static_cast<Ease>(i);
        }
    }
    return std::nullopt;
}

} // namespace host
