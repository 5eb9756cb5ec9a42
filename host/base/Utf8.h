// UTF-8: the one place that says what well-formed text is and what replaces the rest.
//
// Well-formed means Unicode's table 3-7: no overlong forms, no surrogates, nothing above
// U+10FFFF. Ill-formed bytes are replaced by U+FFFD, one for each maximal subpart (the longest
// start of a sequence that could still have become well-formed, at least one byte): "\xE2\x82"
// cut short is one replacement, a surrogate "\xED\xA0\x80" three. Text, the preference store and
// the cipher all follow this rule, so the same bytes read the same everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// The sequence that starts at text[at]: how many bytes it spans (a maximal subpart when it is
// ill-formed) and whether it is well-formed.
struct Sequence {
    std::size_t length;
    bool valid;
};
Sequence sequenceAt(std::string_view text, std::size_t at);

bool isValid(std::string_view text);
// The text with each maximal ill-formed subpart replaced by U+FFFD.
std::string replaceInvalid(std::string_view text);
// Code points, with U+FFFD for each maximal ill-formed subpart.
std::u32string decode(std::string_view text);
// Appends one code point (a scalar value; anything else is written as U+FFFD).
void append(std::string& out, char32_t c);
std::string encode(std::u32string_view text);

} // namespace host::utf8
