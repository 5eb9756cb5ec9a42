/*
 * Turns the label into a picture through the cache and places it around the pivot; bounds and
 * drawing both start from that same picture.
 */
#include "host/render/WorldText.h"

#include "host/base/Geometry.h"
#include "host/core/SceneObject.h"

namespace host {

std::shared_ptr<Texture> WorldText::texture() {
    TextStyle style = style_;
    // Alpha is fixed at 1 because the colour is part of the cache key; otherwise each step of a
    // fade would render the text again.
    style.color = {color_.r, color_.g, color_.b, 1.0f};
    return cache_.get(text_, style);
}

Rect WorldText::localBounds() {
    const std::shared_ptr<Texture> picture = texture();
    if (!picture) {
        return {};
    }
    const float w = static_cast<float>(picture->width()) / pixelsPerUnit_;
    const float h = static_cast<float>(picture->height()) / pixelsPerUnit_;
    // A 200 × 50 picture at 100 pixels per unit with a centred pivot gives {-1, -0.25, 2, 0.5}.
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
