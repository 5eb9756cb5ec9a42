// The text forms of stored numbers. Every number is written and read in one fixed form,
// whatever the process locale: '.' as the decimal point, '-' as the minus sign, no group
// separator written and ',' the only one read. A store written on one device must read the same
// on another, and a locale-dependent form would turn 37.5 into 375 or into no value at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::number_text {

// General decimal form: 42, 0, -3.
std::string formatInt(std::int32_t value);

// The float's exact binary value rounded to 7 significant digits, halves away from zero,
// trailing zeros dropped and no point when whole. Fixed-point when the decimal exponent e of the
// rounded value has -5 < e < 7 (0.0001, 1234567), else mantissa, 'E', sign and at least two
// exponent digits (1E-05, 1.234568E+07). Negative zero is "0"; NaN, infinities: "NaN",
// "Infinity", "-Infinity".
std::string formatFloat(float value);

// Optional white space (space, \t, \n, \v, \f, \r) around an optional '+' or '-' and decimal
// digits. std::nullopt for anything else and for values outside the 32-bit range.
std::optional<std::int32_t> parseInt(std::string_view text);

// As parseInt, and also: ',' group separators between digits of the integer part, a '.' with
// digits before or after it, an exponent 'e' or 'E' with an optional sign, and "NaN" or
// "Infinity" in any letter case (with an optional sign). The value is the float nearest the
// decimal one; std::nullopt beyond the float range (values too small for a float give zero).
std::optional<float> parseFloat(std::string_view text);

namespace detail {

// The float nearest a plain decimal text "[-]digits[.digits][e[-]digits]" through strtof with the
// "C" locale installed for this thread during the call: the path for standard libraries without
// floating-point std::from_chars. std::nullopt on overflow.
std::optional<float> strtofClassic(const std::string& plainDecimal);

} // namespace detail

} // namespace velmora::number_text
