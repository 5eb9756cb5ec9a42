#include "game/saved_state/NumberText.h"

#include "game/saved_state/MyPlayerPrefs.h"
#include "host/services/Services.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <string>

namespace velmora::number_text {
namespace {

// Copies the bit pattern instead of converting the number, which lets the sweeps reach every kind
// of float: 1 gives the smallest subnormal, 0x7F800000 gives infinity. memcpy is the well-defined
// way to do this; reading through a cast pointer would break the aliasing rules.
float floatOfBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NumberTextTest, FormatsIntegersInGeneralDecimalForm) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {42, "42"},
        {-3, "-3"},
        {20261223, "20261223"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatInt(c.value), c.text);
    }
}

// The exponent decides the form and trailing zeros are dropped: 9999999 has exponent 6 and stays
// plain, while 12345670 has exponent 7 and becomes 1.234567E+07. Negative zero loses its sign
// here, although parseFloat keeps the sign of "-0".
TEST(NumberTextTest, FormatsFloatsWithSevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {37.5f, "37.5"},
        {-3.25f, "-3.25"},
        {60.0f, "60"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {-2.0f / 3.0f, "-0.6666667"},
        {123456.7f, "123456.7"},
        // Fixed-point exactly while the exponent is above -5 and below 7.
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {1e-05f, "1E-05"},
        {1e-10f, "1E-10"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345670.0f, "1.234567E+07"},
        {12345678.0f, "1.234568E+07"},
        {16777216.0f, "1.677722E+07"},
        {-16777216.0f, "-1.677722E+07"},
        // 1e38f is 9.99999968e37: the carry out of the seventh digit moves the exponent.
        {1e38f, "1E+38"},
        {FLT_MAX, "3.402823E+38"},
        {FLT_MIN, "1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        // Exact ties at the eighth digit go away from zero (printf's half-to-even would give
        // 1234.562 and 1E+07).
        {1234.5625f, "1234.563"},
        {-1234.5625f, "-1234.563"},
        {10000005.0f, "1.000001E+07"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        // The value in the message is streamed with the default six digits, so 9999999 shows up as
        // 1e+07; rely on the compared texts when reading a failure.
        EXPECT_EQ(formatFloat(c.value), c.text) << "for " << c.value;
    }
}

// Digits of the exact value through an independent route: glibc's printf in the "C" locale,
// rounding half to even at the seventh digit, which differs from ours only on exact ties.
TEST(NumberTextTest, FloatDigitsAgreeWithPrintfAcrossTheRange) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::uint32_t bits = 1;
    int checked = 0;
    for (int i = 0; i < 40000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which is the intended modulus. The multiplier is
        // 1 modulo 4 and the increment is odd, so the generator has full period and no pattern
        // repeats within the sweep. The fixed seed makes a failure reproducible.
        bits = bits * 1664525u + 1013904223u;
        const float value = floatOfBits(bits);
        // About one pattern in 256 has the all-ones exponent of infinities and NaNs, roughly 156
        // of the 40000. The final count check leaves ample room for these and for the ties.
        if (!std::isfinite(value) || value == 0.0f) {
            continue;
        }
        char exact[160];
        // A float has at most 112 significant decimal digits, so 120 after the point show its
        // exact value. Taking the absolute value keeps exact[0] a digit rather than a minus sign,
        // and the text with its exponent fits well within the buffer.
        std::snprintf(exact, sizeof exact, "%.120e", static_cast<double>(std::fabs(value)));
        // d.dddddd|d...: a tie is a 5 in the eighth digit with nothing after it.
        const std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 120);
        // The point was left out of digits, so index 7 is the eighth significant digit. For
        // 1234.5625 the string starts 12345625 and continues with zeros: a tie, which the two
        // rounding rules settle differently, so it is skipped.
        if (digits[7] == '5' && digits.find_first_not_of('0', 8) == std::string::npos) {
            continue;
        }
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.6e", static_cast<double>(value));
        const std::string text = formatFloat(value);
        // Comparing the parsed doubles ignores notation: 37.5 and 3.750000e+01 are the same
        // number. A double tells any two seven-digit decimals in this range apart, so a wrong last
        // digit still fails.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(expected, nullptr))
            << text << " vs " << expected;
        // The exponent is taken after rounding, as the choice of form requires. A float just below
        // 0.0001, such as 9.9999997e-05, rounds to 1.000000e-04 and so is expected in fixed-point
        // form.
        const int exponent = std::atoi(std::strchr(expected, 'e') + 1);
        ASSERT_EQ(text.find('E') != std::string::npos, exponent <= -5 || exponent >= 7) << text;
        ++checked;
    }
    // Guards against a sweep that passes only because nearly every pattern was skipped.
    EXPECT_GT(checked, 38000);
}

// Only surrounding whitespace and one sign are tolerated around the digits. Values one past either
// limit are rejected rather than wrapped or clamped, and grouping commas, which parseFloat
// accepts, are refused here.
TEST(NumberTextTest, ParsesIntegers) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t\n17\r\n", 17},
        {"+7", 7},
        {"-0", 0},
        {"-3", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"4 2", std::nullopt},
        {"1,234", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        // Whole optionals are compared, so a rejected text cannot pass for a parsed 0.
        EXPECT_EQ(parseInt(c.text), c.value) << "for \"" << c.text << "\"";
    }
}

// The two ends of the range are treated differently: 3.5e39 lies above FLT_MAX and gives no value,
// while 1e-50 is below half the smallest subnormal and gives zero. The very long exponents check
// that the same holds when the exponent itself does not fit in 32 bits.
TEST(NumberTextTest, ParsesFloats) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"37.5", 37.5f},
        {" 42 ", 42.0f},
        {"+7", 7.0f},
        {"-2.25", -2.25f},
        {"1,234", 1234.0f},
        {"1,234,567.5", 1234567.5f},
        // ',' only ever groups digits, so a comma-decimal text is read as grouped digits.
        {"1,5", 15.0f},
        {"1e3", 1000.0f},
        {"1.5E-3", 0.0015f},
        {"1.5e+3", 1500.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"0.1", 0.1f},
        {"0.1000000000000000055511151231257827", 0.1f},
        // Nearest float, ties to even.
        {"16777217", 16777216.0f},
        {"3.4028235e38", FLT_MAX},
        {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0f},
        {"1e-99999999999", 0.0f},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"INFINITY", kInf},
        {"3.5e39", std::nullopt},
        {"-3.5e39", std::nullopt},
        {"1e99999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {",5", std::nullopt},
        {"1,", std::nullopt},
        {"1,,2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.,5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1 000", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseFloat(c.text), c.value) << "for \"" << c.text << "\"";
    }
    // Zero and negative zero compare equal, so the table cannot tell them apart and the sign bit
    // has to be examined.
    EXPECT_TRUE(std::signbit(*parseFloat("-0")));
    EXPECT_TRUE(std::signbit(*parseFloat("-1e-50")));
    // NaN is unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(*parseFloat("NaN")));
    EXPECT_TRUE(std::isnan(*parseFloat(" nan ")));
}

TEST(NumberTextTest, ClassicLocaleFallbackParsesLikeTheMainPath) {
    const struct {
        const char* plain;
        std::optional<float> value;
    } cases[] = {
        {"37.5", 37.5f},           {"-0.0015", -0.0015f},
        {"16777217", 16777216.0f}, {"1.401298e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0f},           {"3.5e39", std::nullopt},
        {"1.5x", std::nullopt},
    };
    // This path gets plain texts without grouping or surrounding spaces. Leftover characters, as
    // in "1.5x", must make it fail instead of returning the 1.5 read so far.
    for (const auto& c : cases) {
        EXPECT_EQ(detail::strtofClassic(c.plain), c.value) << "for \"" << c.plain << "\"";
    }
}

// Seven digits keep a value only to within a unit of the seventh digit, and not even its text
// survives at a power of ten (1.0000004e28f is written 1E+28, whose nearest float is written
// 9.999999E+27); what must hold is that reading gives the float nearest the text.
TEST(NumberTextTest, WrittenTextsReadBackAsTheNearestFloat) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_EQ(formatFloat(1.0000004e28f), "1E+28");
    EXPECT_EQ(parseFloat("1E+28"), 1e28f);
    EXPECT_EQ(formatFloat(1e28f), "9.999999E+27");
    std::uint32_t bits = 7;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float value = floatOfBits(bits);
        // Zeros and subnormals stay in this sweep, unlike the previous one's zeros, since they too
        // must survive being stored.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = formatFloat(value);
        const std::optional<float> back = parseFloat(text);
        // Even the largest float reads back as finite: FLT_MAX is written 3.402823E+38, which is
        // rounded down and therefore does not overflow.
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(*back, std::strtof(text.c_str(), nullptr)) << text;
        // Rounding to seven digits costs at most 5e-7 of the value and rounding to a float about
        // 6e-8 more, which stays under the relative bound. Subnormals are spaced about 1.4e-45
        // apart, so they need the absolute term.
        ASSERT_LE(std::fabs(static_cast<double>(*back) - value),
                  1e-6 * std::fabs(static_cast<double>(value)) + 1.5e-45)
            << text;
    }
}

// A decimal comma and a different grouping in the process locale must not leak into the
// stored texts: a store written under one locale is read under another.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds group sizes as character codes, so this is the number three and
    // not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
};

class NumberTextLocaleTest : public ::testing::Test {
protected:
    void SetUp() override { host::Services::resetForTests(); }
    // The C++ global locale and the C locale are separate settings, and the tests below change one
    // each. Both are restored even after a failed or skipped test.
    void TearDown() override {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }

    // Callers install the foreign locale first. The large values matter because grouping would
    // show in them: -1234567 would come out as -1.234.567 under CommaDecimal.
    static void expectLocaleFree() {
        EXPECT_EQ(formatFloat(37.5f), "37.5");
        EXPECT_EQ(formatFloat(-1234567.0f), "-1234567");
        EXPECT_EQ(formatFloat(12345678.0f), "1.234568E+07");
        EXPECT_EQ(parseFloat("37.5"), 37.5f);
        EXPECT_EQ(parseFloat("1,234.5"), 1234.5f);
        EXPECT_EQ(detail::strtofClassic("37.5"), 37.5f);
        EXPECT_EQ(formatInt(-1234567), "-1234567");
        EXPECT_EQ(parseInt("-1234567"), -1234567);
        MyPlayerPrefs::SetFloat("current_time", 37.5f);
        // The default differs from the stored number, so a value that was lost or could not be
        // read fails the check.
        EXPECT_EQ(MyPlayerPrefs::GetFloat("current_time", 0.0f), 37.5f);
    }
};

TEST_F(NumberTextLocaleTest, IgnoresTheGlobalCppLocale) {
    // The new locale takes ownership of the facet through its reference count, so there must be no
    // delete here.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    expectLocaleFree();
}

TEST_F(NumberTextLocaleTest, IgnoresACommaDecimalCLocale) {
    // scripts/setup generates de_DE.UTF-8 (glibc lists it as de_DE.utf8); the others are tried
    // on machines set up otherwise.
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "nl_NL.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale is installed (scripts/setup generates "
                        "de_DE.UTF-8)";
    }
    // The unguarded C library really does read differently here.
    ASSERT_NE(std::strtof("37.5", nullptr), 37.5f) << chosen;
    expectLocaleFree();
}

} // namespace
} // namespace velmora::number_text
