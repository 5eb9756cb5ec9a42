// A rectangular window that clips the world drawings placed inside it.
//
// Every sprite, world text and particle effect on a descendant of the mask's object is drawn
// only where it lies within the mask's world rectangle; the mask's own object is not clipped.
// Moving or scaling the pictures inside leaves the window where it is, which is what a zoomable
// picture needs. The rectangle comes from the mask's sprite (its bounds around the pivot) or,
// without one, from a size centred on the object. Masks are axis-aligned: a rotated mask clips
// to the box around it. Nested masks clip to the overlap of their rectangles.
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"

#include <memory>

namespace host {

class SpriteMask : public Component {
public:
    SpriteMask() = default;
    explicit SpriteMask(Vec2 size) : size_(size) {}
    explicit SpriteMask(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // In the object's own units, used when there is no sprite.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }

    Rect localBounds() const;
    Rect worldBounds() const;

private:
    std::shared_ptr<Sprite> sprite_;
    Vec2 size_{1, 1};
};

} // namespace host
