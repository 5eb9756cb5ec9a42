// Turns a UTF-8 string into a picture: the shaping and font choice behind every text label.
#pragma once

#include <memory>
#include <string>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace host {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int pixelSize = 32;         // font size in pixels
    Color color = Color::white();
    TextAlign align = TextAlign::Center;
    int wrapWidth = 0;          // pixels; 0: one line per explicit line break, no wrapping
    float lineSpacing = 1.0f;   // multiple of the font's line height
    float outlineWidth = 0.0f;  // pixels; 0: none
    Color outlineColor = Color::black();
    bool bold = false;
};

class TextRenderer {
public:
    // A texture (bottom row first, straight alpha) just large enough for the text; an empty
    // string gives a 1×1 transparent texture. Each run of text is set in the font of its script,
    // right-to-left runs in visual order.
    static std::shared_ptr<Texture> render(const std::string& utf8, const TextStyle& style);
};

} // namespace host
