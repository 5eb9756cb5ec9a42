// What the text renderer knows of scripts: which characters are Arabic, CJK, kana, Hangul or
// invisible, and where a line may break.
#pragma once

#include "host/base/Utf8.h"

#include <cstddef>
#include <fribidi.h>
#include <string>

namespace host::textinternal {

inline bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

inline std::u32string decodeUtf8(const std::string& s) {
    return utf8::decode(s);
}

inline std::string toUtf8(const std::u32string& text, std::size_t begin, std::size_t end) {
    return utf8::encode(std::u32string_view(text).substr(begin, end - begin));
}

bool isArabicScript(char32_t c);
bool isCjkScript(char32_t c);
bool isKana(char32_t c);
bool isHangul(char32_t c);
bool isInvisible(char32_t c);
bool isBreakingSpace(char32_t c);
bool isIdeographic(char32_t c);
bool isCjkPunctuation(char32_t c);
bool noBreakBefore(char32_t c);
bool noBreakAfter(char32_t c);
bool isMark(FriBidiCharType type);

} // namespace host::textinternal
