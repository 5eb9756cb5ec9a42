/*
 * Passes the sprite's local rectangle to the painter with the map to pixels, the tint and the
 * flips, and derives its world box from the same rectangle.
 */
#include "host/render/SpriteRenderer.h"

#include "host/base/Geometry.h"
#include "host/core/SceneObject.h"

namespace host {

Rect SpriteRenderer::localBounds() const {
    return sprite_ ? sprite_->localBounds() : Rect{};
}

Rect SpriteRenderer::worldBounds() const {
    return transformRect(sceneObject().localToWorld(), localBounds());
}

void SpriteRenderer::draw(Painter& painter, const DrawMaps& maps) {
    // A sprite without a texture keeps its bounds but draws nothing.
    if (sprite_ && sprite_->texture) {
        painter.drawQuad(*sprite_->texture, sourceOf(*sprite_), sprite_->localBounds(),
                         maps.localToPixels, color_, flipX_, flipY_);
    }
}

} // namespace host
