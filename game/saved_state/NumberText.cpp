/*
 * Converts numbers to text and back without help from the process locale. Writing a float expands
 * it exactly into decimal digits, rounds those digits and lays them out in fixed or exponent form.
 * Reading trims the text, takes off the sign, and rewrites the rest in a strict plain form, so
 * that the library conversion only meets text whose grammar has already been checked. The one
 * object kept between calls is the C locale handle of the strtof path; everything else works on
 * its arguments.
 */
#include "game/saved_state/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace velmora::number_text {

namespace {

// Seven digits do not tell all floats apart: 16777215 is written as 1.677722E+07 and reads back as
// 16777220.
constexpr int kSignificantDigits = 7;

bool isSpace(char c) {
    // A fixed set, because std::isspace depends on the locale and is undefined for negative char
    // values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the caller's text, so it lives no longer than that text. Text of white
// space alone becomes empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds ASCII capitals of text only, so lowerWord must already be in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// A positive finite float as its exact decimal expansion: every significant digit (a float has
// at most 112 of them) and the decimal exponent of the first one. Computed with a small big
// integer rather than printf or to_chars, which round on their own (half to even) and, for
// printf, write the locale's decimal point.
struct Decimal {
    std::string digits;
    // Places the point after the first digit: digits "375" with exponent 1 stand for 37.5.
    int exponent = 0;
};

Decimal exactDecimal(float magnitude) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof magnitude);
    // Copying the bytes is the well-defined way to read a float's bits; a pointer cast would break
    // the aliasing rules.
    std::memcpy(&bits, &magnitude, sizeof bits);
    const std::uint32_t field = (bits >> 23) & 0xFFu;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    // A zero exponent field marks a subnormal, which has no implicit leading bit and a fixed
    // exponent of -149. Other values gain bit 23: 1.0 has field 127, so it is 2^23 * 2^-23. Field
    // 255, infinity or NaN, must not get here; formatFloat answers those first.
    const std::uint32_t mantissa = field == 0 ? fraction : (fraction | 0x800000u);
    const int binaryExponent = field == 0 ? -149 : static_cast<int>(field) - 150;

    // value = mantissa * 2^binaryExponent = mantissa * 5^k / 10^k for k = -binaryExponent.
    constexpr std::uint32_t kLimbBase = 1000000000u;
    // Nine decimal digits to a limb, least significant limb first. A mantissa is below 2^24, so
    // the second limb starts as 0.
    std::vector<std::uint32_t> limbs{mantissa % kLimbBase, mantissa / kLimbBase};
    const auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            // Widened to 64 bits because a limb just below 10^9 times 5 no longer fits in 32.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kLimbBase);
            carry = product / kLimbBase;
        }
        if (carry != 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    };
    const bool fractional = binaryExponent < 0;
    const int steps = fractional ? -binaryExponent : binaryExponent;
    for (int i = 0; i < steps; ++i) {
        multiply(fractional ? 5u : 2u);
    }
    // A leading zero limb would put a false '0' in front of the digits and shift the exponent
    // computed from their count. It stays in place for values such as 8388608, which need no
    // multiplication at all.
    while (limbs.size() > 1 && limbs.back() == 0) {
        limbs.pop_back();
    }

    Decimal decimal;
    decimal.digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(limbs[i]);
        // Every limb below the top one stands for exactly nine digits, so its leading zeros must
        // be restored: 42 becomes 000000042.
        decimal.digits.append(9 - limb.size(), '0');
        decimal.digits.append(limb);
    }
    // Dividing by 10^k moves the point k places left. For 0.5, 2^23 * 5^24 is a 5 followed by 23
    // zeros, so 24 digits and 24 steps give 24 - 1 - 24 = -1.
    decimal.exponent = static_cast<int>(decimal.digits.size()) - 1 - (fractional ? steps : 0);
    return decimal;
}

// Rounds to kSignificantDigits with halves away from zero. The expansion is exact, so the digit
// after the last one kept decides alone: 5 or more is at least half a unit.
void roundToSignificant(Decimal& decimal) {
    std::string& digits = decimal.digits;
    if (digits.size() > kSignificantDigits) {
        // Read before the resize cuts this digit off.
        const bool up = digits[kSignificantDigits] >= '5';
        digits.resize(kSignificantDigits);
        if (up) {
            std::size_t i = digits.size();
            // Carries through trailing nines, as in 1299999 becoming 1300000.
            while (i > 0 && digits[i - 1] == '9') {
                digits[i - 1] = '0';
                --i;
            }
            // All kept digits were nines. 99999997952 keeps 9999999 and is rounded up by the 7
            // after it: the zeros get a 1 in front, the surplus zero goes and the exponent rises
            // from 10 to 11, which prints as 1E+11.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++decimal.exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    // The exponent alone carries the scale, so dropping zeros loses nothing; fixedForm puts back
    // those that a whole number needs.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

// Three layouts by where the point falls: "5" with exponent -3 gives 0.005, "42" with exponent 3
// gives 4200, and "375" with exponent 1 gives 37.5.
std::string fixedForm(const Decimal& decimal) {
    const std::string& digits = decimal.digits;
    if (decimal.exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + digits;
    }
    const auto integerDigits = static_cast<std::size_t>(decimal.exponent) + 1;
    if (digits.size() <= integerDigits) {
        return digits + std::string(integerDigits - digits.size(), '0');
    }
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string exponentForm(const Decimal& decimal) {
    std::string text(1, decimal.digits.front());
    if (decimal.digits.size() > 1) {
        text += '.';
        text.append(decimal.digits, 1);
    }
    text += decimal.exponent < 0 ? "E-" : "E+";
    const std::string exponent = std::to_string(std::abs(decimal.exponent));
    // Decimal exponents of floats lie between -45 and 38, so one zero is the most that is needed.
    if (exponent.size() < 2) {
        text += '0';
    }
    return text + exponent;
}

// A number in the accepted form, rewritten as "[-]digits[.digits][e[-]digits]" for the
// conversion, with the decimal exponent of its first non-zero digit (to tell overflow from
// underflow when the conversion reports either as out of range).
struct PlainDecimal {
    std::string text;
    bool negative = false;
    bool zero = true;
    // Has a meaning only while zero is false.
    long long magnitudeOrder = 0;
};

// One pass over text whose outer white space and sign are already gone. It copies what it accepts
// and fails if anything is left over: "1,234.5e3" becomes "1234.5e3" with magnitudeOrder 4 - 1 - 0
// + 3 = 6.
std::optional<PlainDecimal> toPlainDecimal(std::string_view body, bool negative) {
    PlainDecimal plain;
    plain.negative = negative;
    if (negative) {
        plain.text += '-';
    }
    std::size_t at = 0;
    long long integerDigits = 0;
    long long firstNonZero = -1; // index among all mantissa digits
    long long mantissaDigits = 0;
    const auto takeDigit = [&](char c) {
        if (c != '0' && firstNonZero < 0) {
            firstNonZero = mantissaDigits;
        }
        ++mantissaDigits;
        plain.text += c;
    };
    while (at < body.size()) {
        if (isDigit(body[at])) {
            takeDigit(body[at]);
            ++integerDigits;
            ++at;
        } else if (body[at] == ',' && integerDigits > 0 && at + 1 < body.size() &&
                   isDigit(body[at + 1])) {
            // Skips the comma without copying it. Group lengths are not checked, so "1,2" reads as
            // 12, while "1," and "1,,2" stop the loop here and fail the check for leftover text.
            ++at;
        } else {
            break;
        }
    }
    // For ".5" the plain form needs a digit before the point. It is added without takeDigit, so
    // that it counts neither as a digit read nor in the order, and a lone "." is still rejected
    // below.
    if (integerDigits == 0) {
        plain.text += '0';
    }
    if (at < body.size() && body[at] == '.') {
        ++at;
        const std::size_t pointAt = plain.text.size();
        plain.text += '.';
        while (at < body.size() && isDigit(body[at])) {
            takeDigit(body[at]);
            ++at;
        }
        // No digit followed the point, as in "5.", so the point is taken back.
        if (plain.text.size() == pointAt + 1) {
            plain.text.pop_back();
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (at < body.size() && (body[at] == 'e' || body[at] == 'E')) {
        ++at;
        plain.text += 'e';
        bool negativeExponent = false;
        if (at < body.size() && (body[at] == '+' || body[at] == '-')) {
            negativeExponent = body[at] == '-';
            if (negativeExponent) {
                plain.text += '-';
            }
            ++at;
        }
        const std::size_t digitsAt = at;
        constexpr long long kSaturated = 1000000000LL;
        while (at < body.size() && isDigit(body[at])) {
            // The cap keeps a very long exponent from overflowing; the text still receives all of
            // its digits.
            exponent = std::min(kSaturated, exponent * 10 + (body[at] - '0'));
            plain.text += body[at];
            ++at;
        }
        // An 'e' without digits, as in "1e" or "1e+", makes the whole text invalid.
        if (at == digitsAt) {
            return std::nullopt;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (at != body.size()) {
        return std::nullopt;
    }
    plain.zero = firstNonZero < 0;
    // For "0.00012" the first non-zero digit has index 4 and there is one integer digit, so the
    // order is 1 - 1 - 4 = -4, as in 1.2e-4.
    plain.magnitudeOrder = integerDigits - 1 - firstNonZero + exponent;
    return plain;
}

std::optional<float> convert(const PlainDecimal& plain) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    float value = 0.0f;
    const char* end = plain.text.data() + plain.text.size();
    const std::from_chars_result result =
        std::from_chars(plain.text.data(), end, value, std::chars_format::general);
    // from_chars gives the same error for 1e60 and 1e-60 and leaves value untouched, so the order,
    // 60 or -60, has to decide the answer.
    if (result.ec == std::errc::result_out_of_range && !plain.zero) {
        // Out of range both ways; below the smallest float the nearest value is zero.
        if (plain.magnitudeOrder < 0) {
            return plain.negative ? -0.0f : 0.0f;
        }
        return std::nullopt;
    }
    if (result.ec != std::errc{} || result.ptr != end) {
        return std::nullopt;
    }
    return value;
#else
    // This path does not need magnitudeOrder, since strtof itself returns infinity for overflow
    // and zero or a tiny value for underflow.
    return detail::strtofClassic(plain.text);
#endif
}

} // namespace

std::string formatInt(std::int32_t value) {
    return std::to_string(value);
}

std::string formatFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Zero has no first significant digit: exactDecimal would return exponent -149 and the text
    // would be 0E-149.
    if (value == 0.0f) {
        return "0";
    }
    Decimal decimal = exactDecimal(std::fabs(value));
    roundToSignificant(decimal);
    // Tested after rounding, which can change the exponent. The float nearest 0.0001 is slightly
    // below it, with exponent -5; rounding raises that to -4 and so selects the fixed form.
    const bool fixed = decimal.exponent > -5 && decimal.exponent < 7;
    const std::string text = fixed ? fixedForm(decimal) : exponentForm(decimal);
    return value < 0 ? "-" + text : text;
}

std::optional<std::int32_t> parseInt(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr long long kLimit = 2147483648LL; // the magnitude of the smallest int32
    long long magnitude = 0;
    for (const char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        // Stops one above the limit, where further digits keep it, so a text of any length is
        // rejected without overflow.
        magnitude = std::min(kLimit + 1, magnitude * 10 + (c - '0'));
    }
    // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (magnitude > (negative ? kLimit : kLimit - 1)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<float> parseFloat(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // One sign at most is taken off here; a second one, as in "+-5", is left in the text and
        // makes toPlainDecimal fail.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The words come before the digit parser, which would reject them. A sign before NaN is
    // accepted and has no effect.
    if (equalsIgnoringCase(text, "nan")) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (equalsIgnoringCase(text, "infinity")) {
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    const std::optional<PlainDecimal> plain = toPlainDecimal(text, negative);
    if (!plain) {
        return std::nullopt;
    }
    return convert(*plain);
}

namespace detail {

std::optional<float> strtofClassic(const std::string& plainDecimal) {
    // Created on the first call and kept for the life of the process. If creation fails, the null
    // handle is kept too, so later calls throw as well.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (classic == locale_t{}) {
        throw std::runtime_error("cannot create the C locale");
    }
    // uselocale affects the calling thread only. The old locale is put back before the result is
    // examined, so both returns leave the thread as it was.
    const locale_t previous = uselocale(classic);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(plainDecimal.c_str(), &end);
    uselocale(previous);
    // A plain decimal text cannot spell infinity, so an infinite result can only mean overflow.
    if (end != plainDecimal.c_str() + plainDecimal.size() || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace detail

} // namespace velmora::number_text
