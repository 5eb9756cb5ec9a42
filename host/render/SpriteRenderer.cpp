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

} // namespace host
