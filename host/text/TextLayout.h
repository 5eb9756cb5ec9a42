// Text layout: a text split into lines (explicit breaks, then wrapping at the style's width),
// each line into runs of one font and one direction in visual order (fribidi's levels), measured
// with the fonts they are set in.
#pragma once

#include "host/text/Fonts.h"
#include "host/text/TextRenderer.h"

#include <string>
#include <vector>

namespace host::textinternal {

struct Layout {
    std::vector<std::vector<TextRun>> lines;
    int ascent = 0;
    int descent = 0;
    int step = 0;
    int outline = 0;
    int width = 0;
    int height = 0;
};

// The text as laid out: line breaks unified, tabs as spaces.
std::u32string normalised(const std::string& utf8);
int outlinePixels(const TextStyle& style);
Layout computeLayout(const std::u32string& text, const TextStyle& style, FontCache& fonts);
// The code points of the text no font provides, in text order, without repeats.
std::vector<char32_t> missingGlyphsOf(const std::u32string& text, const TextStyle& style,
                                      FontCache& fonts);

} // namespace host::textinternal
