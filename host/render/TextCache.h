// The last picture of a text label, set again only when its text or style changes.
#pragma once

#include "host/base/Texture.h"
#include "host/text/TextRenderer.h"

#include <memory>
#include <string>

namespace host {

bool sameStyle(const TextStyle& a, const TextStyle& b);

class TextCache {
public:
    // The picture of the text in the style; nullptr for an empty text or when setting failed
    // (logged once per text and style).
    const std::shared_ptr<Texture>& get(const std::string& text, const TextStyle& style);
    void clear();

private:
    bool valid_ = false;
    std::string text_;
    TextStyle style_;
    std::shared_ptr<Texture> texture_;
};

} // namespace host
