// A sprite drawn in the world at its object's transform.
//
// The sprite's pivot sits at the object's position; its size in the world is its pixel size over
// its pixels per unit, times the object's scale. Sprites are drawn in increasing sorting order,
// and in hierarchy order where orders are equal. A sprite inside a SpriteMask's object (a
// descendant of it) is clipped to the mask's rectangle.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Graphic.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"

#include <memory>

namespace host {

class SpriteRenderer : public Component, public HasColor, public Drawable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    Color color() const override { return color_; }
    void setColor(Color color) override { color_ = color; }

    int sortingOrder() const override { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Mirrors the picture about the pivot, as a negative scale would.
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) { flipY_ = flip; }

    // The sprite's rectangle around the pivot in the object's own units; empty at the origin
    // without a sprite.
    Rect localBounds() const;
    // The world box around the sprite as the transform places it (rotation widens it).
    Rect worldBounds() const;

    void draw(Painter& painter, const DrawMaps& maps) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace host
