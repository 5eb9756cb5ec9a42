/*
 * Checks the easing functions from three sides: a table of values worked out by hand at the
 * quarter points, exact end values for each ease, and the relations that tie the In, Out and InOut
 * forms together. The sides fill each other's gaps: the Quart, Quint and Circ families have no row
 * in the table and are held in the middle of their range only by the relations. A last test ties
 * each ease to its name and pins the default ease.
 */
#include "host/tween/Ease.h"

#include <gtest/gtest.h>
#include <string>

using host::Ease;
using host::evaluateEase;

namespace {

struct EasePoints {
    Ease ease;
    float at25, at50, at75; // by hand from the standard equations
};

// Back: s = 1.70158; OutBack(0.5) = 0.25 × (2.70158 × −0.5 + 1.70158) + 1.
// Elastic: p = 0.3, s = p / 4; OutElastic(0.5) = 2^−5 × sin(0.425 × 2π / 0.3) + 1 = 1/32 × ½ + 1.
// Bounce: OutBounce(0.5) = 7.5625 × (0.5 − 1.5/2.75)² + 0.75.
const EasePoints kPoints[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {Ease::InExpo, 0.0055243f, 0.03125f, 0.1767767f},
    {Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
    {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
    {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    {Ease::OutBounce, 0.4726563f, 0.765625f, 0.9726563f},
    {Ease::InBounce, 0.0273438f, 0.234375f, 0.5273438f},
    {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
};

class EaseValues : public ::testing::TestWithParam<EasePoints> {};

TEST_P(EaseValues, MatchTheStandardEquations) {
    const EasePoints& p = GetParam();
    // The tolerance is absolute. It covers the rounding of table entries written to seven decimals
    // and a few float steps near 1, where neighbouring floats lie about 1e-7 apart.
    EXPECT_NEAR(evaluateEase(p.ease, 0.25f), p.at25, 1e-6f);
    EXPECT_NEAR(evaluateEase(p.ease, 0.5f), p.at50, 1e-6f);
    EXPECT_NEAR(evaluateEase(p.ease, 0.75f), p.at75, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Standard, EaseValues, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<EasePoints>& p) {
                             // The ease name becomes the test's suffix, so it must hold only
                             // letters, digits or underscores, and a second row for the same ease
                             // would clash.
                             return std::string(host::easeName(p.param.ease));
                         });

// Relies on the enumerators running without gaps from 0 to kEaseCount - 1, as the loops below walk
// them by number.
Ease easeAt(int i) {
    return static_cast<Ease>(i);
}

// Compares exactly, without a tolerance, so a finished tween can land on its target. The plain
// exponential formula misses this: 2^(10t - 10) gives 1/1024 at t = 0. Input outside 0 to 1 must
// clamp, even for eases that overshoot inside the range.
TEST(Ease, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < host::kEaseCount; ++i) {
        SCOPED_TRACE(host::easeName(easeAt(i)));
        EXPECT_EQ(evaluateEase(easeAt(i), 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(easeAt(i), 1.0f), 1.0f);
        EXPECT_EQ(evaluateEase(easeAt(i), -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(easeAt(i), 1.5f), 1.0f);
    }
}

// An In ease mirrored is its Out ease, and the InOut ease runs the In ease at double speed over
// its first half (the Back and Elastic InOut forms use their own constants, so they are left out).
struct Family {
    Ease in, out, inOut;
};

TEST(Ease, FamiliesAreMirrorsAndHalves) {
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(host::easeName(f.in));
        // Runs t from 0.05 to 0.95; the two ends are left to the exact test above.
        for (int k = 1; k < 20; ++k) {
            const float t = static_cast<float>(k) / 20.0f;
            // For example, InQuad(0.25) = 0.0625 and 1 - OutQuad(0.75) = 1 - 0.9375. The tolerance
            // is wider than the table's because both sides carry rounding errors.
            EXPECT_NEAR(evaluateEase(f.in, t), 1.0f - evaluateEase(f.out, 1.0f - t), 2e-6f) << t;
            if (t < 0.5f) {
                EXPECT_NEAR(evaluateEase(f.inOut, t), evaluateEase(f.in, 2 * t) / 2, 2e-6f) << t;
            } else {
                // The second half is the Out ease at double speed, lifted by a half:
                // InOutQuad(0.75) = 0.5 + OutQuad(0.5) / 2 = 0.5 + 0.375. At k = 10, t is exactly
                // 0.5 and falls here.
                EXPECT_NEAR(evaluateEase(f.inOut, t), 0.5f + evaluateEase(f.out, 2 * t - 1) / 2,
                            2e-6f)
                    << t;
            }
        }
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreAbsent) {
    for (int i = 0; i < host::kEaseCount; ++i) {
        // Also proves the names distinct, since a shared name could map back to only one of its
        // eases. An empty result compares unequal to a value, so a failed lookup fails the check.
        EXPECT_EQ(host::easeFromName(host::easeName(easeAt(i))), easeAt(i));
    }
    EXPECT_EQ(host::easeFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(host::easeFromName("InOutSine"), Ease::InOutSine);
    EXPECT_FALSE(host::easeFromName("outback").has_value());
    EXPECT_FALSE(host::easeFromName("").has_value());
    EXPECT_EQ(host::kDefaultEase, Ease::OutQuad);
}

} // namespace
