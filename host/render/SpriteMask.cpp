/*
 * Takes the mask's rectangle from its sprite or its centred size, then carries it through the
 * object's transform into world space.
 */
#include "host/render/SpriteMask.h"

#include "host/base/Geometry.h"
#include "host/core/SceneObject.h"

namespace host {

Rect SpriteMask::localBounds() const {
    if (sprite_) {
        return sprite_->localBounds();
    }
    return {-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y};
}

Rect SpriteMask::worldBounds() const {
    return transformRect(sceneObject().localToWorld(), localBounds());
}

} // namespace host
