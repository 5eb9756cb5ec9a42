/*
 * Checks the two conversions between UTF-8 and UTF-16, first against tables of well-formed and
 * damaged input, then by a round trip over code points. Damaged input is never an error: it turns
 * into U+FFFD, and the tables fix how many of them.
 */
#include "host/java/Utf16.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using host::java::utf16ToUtf8;
using host::java::utf8ToUtf16;
using namespace std::string_literals;

// A cut-off but valid beginning counts as one unit, while a byte that cannot continue the sequence
// starts anew. So E2 82 gives one replacement, but F4 90 80 80 gives four, because F4 allows only
// 80 to 8F next.
TEST(Utf16, Utf8DecodesWithOneReplacementPerMaximalIllFormedSubpart) {
    struct Case {
        const char* label;
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"empty", "", u""},
        {"ASCII and NUL", "a\0b"s, u"a\0b"s},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes, last of the BMP", "\xEF\xBF\xBF", u"\uFFFF"},
        {"four bytes, a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"lead never valid", "\xC0\x80\xF5", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "x\xE2\x82", u"x\uFFFD"},
        {"truncated before ASCII",
         "\xF0\x9F\x98"
         "A",
         u"\uFFFDA"},
        {"truncated before a new lead", "\xE2\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.label;
    }
}

TEST(Utf16, Utf16EncodesWithOneReplacementPerUnpairedSurrogate) {
    struct Case {
        const char* label;
        std::u16string utf16;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"pair", u"\U0001F1FA", "\xF0\x9F\x87\xBA"},
        {"NUL", u"\0"s, "\0"s},
        {"high at the end", u"a\xD83D"s, "a\xEF\xBF\xBD"},
        {"low alone", u"\xDE00"s, "\xEF\xBF\xBD"},
        {"high before a non-surrogate", u"\xD83Dz"s, "\xEF\xBF\xBDz"},
        {"pair in the wrong order", u"\xDE00\xD83D"s, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.label;
    }
}

// The stride of 257 lands on 0x10FFF1, from where single steps reach 0x10FFFF.
TEST(Utf16, CodePointsRoundTrip) {
    // Every code point of the first two planes, then a stride through the rest up to the last.
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; cp += cp < 0x20000 ? 1 : (cp < 0x10FF00 ? 257 : 1)) {
        // Surrogates are not characters and would come back as U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        std::u16string units;
        if (cp < 0x10000) {
            units += static_cast<char16_t>(cp);
        } else {
            // For U+1F600 the offset is 0xF600: its upper bits give D83D, its lower ten bits DE00.
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        const std::string utf8 = utf16ToUtf8(units);
        // Stops at the first mismatch rather than reporting thousands.
        ASSERT_EQ(utf8.size(), cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u) << cp;
        ASSERT_EQ(utf8ToUtf16(utf8), units) << cp;
    }
}

} // namespace
