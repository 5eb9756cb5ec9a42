// A UI image: a sprite stretched over its object's rectangle, or a plain colour without one.
// The colour tints the sprite (white shows it as it is) and its alpha fades it. With
// preserveAspect the sprite keeps its proportions, as large as fits, centred in the rectangle.
// A raycast target (the default) counts as UI under the pointer and stops presses from reaching
// what lies below it.
//
// Sliced: with a border (in the sprite's pixels from each side), the sprite's corners keep their
// size at one rectangle unit a pixel, its sides stretch along the rectangle and its middle both
// ways, so one picture of a panel, its rim and header band, takes any size. A rectangle smaller
// than two borders shrinks them alike.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Graphic.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"

#include <memory>

namespace host {

class UIImage : public Component, public HasColor, public Drawable {
public:
    UIImage() = default;
    explicit UIImage(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}
    explicit UIImage(Color color) : color_(color) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const override { return color_; }
    void setColor(Color color) override { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
    struct Border {
        float left = 0;
        float bottom = 0;
        float right = 0;
        float top = 0;
    };
    const Border& border() const { return border_; }
    void setBorder(Border border);
    bool sliced() const;

    // The part of the object's rectangle the picture covers, in the rectangle's units; empty
    // without a RectTransform.
    Rect drawRect() const;

    bool drawnInWorld() const override { return false; }
    void draw(Painter& painter, const DrawMaps& maps) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    bool preserveAspect_ = false;
    Border border_;
};

} // namespace host
