#include "host/text/Scripts.h"

namespace host::textinternal {

// --- Character classes ---------------------------------------------------------------------------
// The ranges below match content/fonts/make_fonts.py, which decides what each subset keeps.

bool isArabicScript(char32_t c) {
    return in(c, 0x600, 0x8FF) || in(c, 0xFB50, 0xFDFF) || in(c, 0xFE70, 0xFEFF);
}

bool isCjkScript(char32_t c) {
    return in(c, 0x1100, 0x11FF) || in(c, 0x2E80, 0x2FDF) || in(c, 0x3000, 0x9FFF) ||
           in(c, 0xA960, 0xA97F) || in(c, 0xAC00, 0xD7FF) || in(c, 0xF900, 0xFAFF) ||
           in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFFEF) || in(c, 0x20000, 0x3FFFF);
}

bool isKana(char32_t c) {
    return in(c, 0x3040, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F);
}

bool isHangul(char32_t c) {
    return in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xA960, 0xA97F) ||
           in(c, 0xAC00, 0xD7FF) || in(c, 0xFFA0, 0xFFDC);
}

// Characters that draw nothing; they never need a glyph and never pick a font.
bool isInvisible(char32_t c) {
    return c < 0x20 || in(c, 0x7F, 0x9F) || c == 0xAD || in(c, 0x200B, 0x200F) ||
           in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x206F) || in(c, 0xFE00, 0xFE0F) || c == 0xFEFF;
}

// --- Line breaking -------------------------------------------------------------------------------
// Breaks go at spaces, and between the characters of Chinese and Japanese text, which has no
// spaces, except before closing punctuation and after opening punctuation.

bool isBreakingSpace(char32_t c) {
    return c == 0x20 || c == 0x3000 || in(c, 0x2000, 0x200B);
}

bool isIdeographic(char32_t c) {
    return in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) ||
           in(c, 0x20000, 0x3FFFF) || in(c, 0x3041, 0x30FF);
}

bool isCjkPunctuation(char32_t c) {
    return in(c, 0x3000, 0x303F) || in(c, 0xFF01, 0xFF65);
}

bool noBreakBefore(char32_t c) {
    static const std::u32string closing = U"、。，．：；！？）」』】〕〉》〗〙〟・ー゛゜ゝゞヽヾ"
                                          U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ％］｝"
                                          U")]},.!?:;%’”»…—–";
    return closing.find(c) != std::u32string::npos;
}

bool noBreakAfter(char32_t c) {
    static const std::u32string opening = U"（「『【〔〈《〖〘〝［｛([{‘“«";
    return opening.find(c) != std::u32string::npos;
}

bool isMark(FriBidiCharType type) {
    return type == FRIBIDI_TYPE_NSM;
}

} // namespace host::textinternal
