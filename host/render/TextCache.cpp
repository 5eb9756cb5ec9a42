/*
 * Keeps one picture together with the text and style it was made from, and renders again only when
 * a request differs from that pair.
 */
#include "host/render/TextCache.h"

#include "host/base/Guard.h"

namespace host {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.pixelSize == b.pixelSize && a.color == b.color && a.align == b.align &&
           a.wrapWidth == b.wrapWidth && a.lineSpacing == b.lineSpacing &&
           a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor &&
           a.bold == b.bold && a.language == b.language;
}

const std::shared_ptr<Texture>& TextCache::get(const std::string& text, const TextStyle& style) {
    if (valid_ && text == text_ && sameStyle(style, style_)) {
        return texture_;
    }
    // The key is stored before rendering, so a text that fails is remembered as a null picture
    // instead of being tried again on each call.
    valid_ = true;
    text_ = text;
    style_ = style;
    texture_.reset();
    if (text.empty()) {
        return texture_;
    }
    guarded([&] { return "setting the text \"" + text + "\""; },
            [&] { texture_ = TextRenderer::render(text, style); });
    return texture_;
}

void TextCache::clear() {
    valid_ = false;
    texture_.reset();
}

} // namespace host
