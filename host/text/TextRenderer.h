// Turns a UTF-8 string into a picture: the shaping and font choice behind every text label.
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int pixelSize = 32; // font size in pixels
    Color color = Color::white();
    TextAlign align = TextAlign::Center;
    int wrapWidth = 0;         // pixels, outline included; 0: one line per explicit line break
    float lineSpacing = 1.0f;  // multiple of the font's line height
    float outlineWidth = 0.0f; // pixels; 0: none
    Color outlineColor = Color::black();
    bool bold = false;
    // The game's language name of the text ("Japanese", "ChineseTraditional", ...). It picks the
    // CJK face for Han characters, which Chinese and Japanese share but draw differently. Empty
    // or a non-CJK language: Japanese when the string has kana, else Korean when it has Hangul,
    // else Simplified Chinese.
    std::string language;
};

// The fonts the renderer sets text in, one per script (Latin covers Cyrillic too).
enum class FontFace { Latin, Arabic, ChineseSimplified, ChineseTraditional, Japanese, Korean };

const char* toString(FontFace face);

// A piece of one line set in one font and one direction.
struct TextRun {
    std::string text; // UTF-8, in logical order
    FontFace face = FontFace::Latin;
    bool rightToLeft = false; // shaped right to left
    int level = 0;            // bidi embedding level
    int line = 0;             // 0: the top line
    int x = 0;                // left edge in the texture, pixels
    int width = 0;            // pixels
};

class TextRenderer {
public:
    // A texture (bottom row first, straight alpha) just large enough for the text; an empty
    // string gives a 1×1 transparent texture. Each run of text is set in the font of its script,
    // right-to-left runs in visual order.
    static std::shared_ptr<Texture> render(const std::string& utf8, const TextStyle& style);

    // The size in pixels of the picture render() would make, without drawing it; 0 × 0 for an
    // empty string or a text no font can set.
    struct Size {
        int width = 0;
        int height = 0;
    };
    static Size measure(const std::string& utf8, const TextStyle& style);

    // The runs render() draws, line by line, each line's runs in visual order (left to right).
    static std::vector<TextRun> layoutRuns(const std::string& utf8, const TextStyle& style = {});

    // Code points that no font has a glyph for (they would show as boxes), in text order,
    // without repeats. Invisible format characters (ZWJ, direction marks) are never counted.
    static std::vector<char32_t> missingGlyphs(const std::string& utf8,
                                               const TextStyle& style = {});

    // The folder the font files are read from. By default the one the program's build names
    // (HOST_FONT_FOLDER); a packaged app points it at its own copy. Changing it closes the open
    // fonts.
    static void setFontDirectory(const std::string& directory);
    static std::string fontDirectory();
    // The file name of a face in that folder.
    static std::string fontFileName(FontFace face, bool bold);
    // Closes every open font (they reopen on the next use).
    static void closeFonts();
};

} // namespace host
