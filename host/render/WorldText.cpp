/*
 * Sets a label's text into a picture no wider than a limit and draws it as one quad. Drawing and
 * both bounds go through the same cached picture, whose style comes from the fitting step, so
 * measured and drawn sizes agree. The fitting keeps its last result, because it may measure the
 * text several times.
 */
#include "host/render/WorldText.h"

#include "host/base/Geometry.h"
#include "host/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace host {

void WorldText::setMaxWidth(float width, float leastScale) {
    maxWidth_ = std::isfinite(width) && width > 0 ? width : 0.0f;
    leastScale_ = std::isfinite(leastScale) ? std::clamp(leastScale, 0.05f, 1.0f) : 1.0f;
    // The least scale is not among the values fittedStyle compares, so a change to it must drop
    // the kept fit here.
    fit_.valid = false;
}

TextStyle WorldText::fittedStyle() {
    TextStyle style = style_;
    style.color = {color_.r, color_.g, color_.b, 1.0f};
    const float limitPixels = maxWidth_ * pixelsPerUnit_;
    // The negated comparison also turns away NaN, and the bound keeps the cast to int below in
    // range.
    if (maxWidth_ <= 0 || text_.empty() || !(limitPixels < 1.0e9f)) {
        return style;
    }
    // A width given as a picture's own width in world units comes back to that width.
    const int limit = std::max(1, static_cast<int>(std::floor(limitPixels + 1e-3f)));
    if (fit_.valid && fit_.limit == limit && fit_.text == text_ && sameStyle(fit_.style, style)) {
        return fit_.fitted;
    }
    TextStyle fitted = style;
    int width = TextRenderer::measure(text_, fitted).width;
    const int least =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(style.pixelSize) * leastScale_)));
    // A text's width follows its size closely but not exactly (hinting, rounding): a step or
    // two more settles it.
    for (int tries = 0; tries < 4 && width > limit && fitted.pixelSize > least; ++tries) {
        const float k = static_cast<float>(limit) / static_cast<float>(width);
        const int size = static_cast<int>(std::floor(static_cast<float>(fitted.pixelSize) * k));
        // With limit 200, width 300, size 40 and least 20, 26.67 floors to 26. The upper bound
        // makes every try shrink by at least one pixel; the loop condition keeps it from falling
        // below least.
        fitted.pixelSize = std::clamp(size, least, fitted.pixelSize - 1);
        fitted.outlineWidth = style.outlineWidth * static_cast<float>(fitted.pixelSize) /
                              static_cast<float>(style.pixelSize);
        width = TextRenderer::measure(text_, fitted).width;
    }
    // Also reached when the tries run out above the least size; a narrower wrap width already in
    // the style is kept.
    if (width > limit) {
        fitted.wrapWidth = fitted.wrapWidth > 0 ? std::min(fitted.wrapWidth, limit) : limit;
    }
    fit_ = {true, text_, style, limit, fitted};
    return fitted;
}

std::shared_ptr<Texture> WorldText::texture() {
    return cache_.get(text_, fittedStyle());
}

Rect WorldText::localBounds() {
    const std::shared_ptr<Texture> picture = texture();
    if (!picture) {
        return {};
    }
    const float w = static_cast<float>(picture->width()) / pixelsPerUnit_;
    const float h = static_cast<float>(picture->height()) / pixelsPerUnit_;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Rect WorldText::worldBounds() {
    return transformRect(sceneObject().localToWorld(), localBounds());
}

void WorldText::draw(Painter& painter, const DrawMaps& maps) {
    const std::shared_ptr<Texture> picture = texture();
    if (picture) {
        // The picture holds the colour; only the alpha is left to the blending.
        painter.drawQuad(*picture, wholeOf(*picture), localBounds(), maps.localToPixels,
                         {1, 1, 1, color_.a});
    }
}

} // namespace host
