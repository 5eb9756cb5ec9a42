/*
 * Finds the part of the rectangle that the picture fills and paints it as one quad in the object's
 * local units, which maps.localToPixels turns into pixels.
 */
#include "host/ui/UIImage.h"

#include "host/core/SceneObject.h"
#include "host/ui/RectTransform.h"

namespace host {

Rect UIImage::drawRect() const {
    const RectTransform* rt = getComponent<RectTransform>();
    if (!rt) {
        return {};
    }
    const Rect r = rt->rect();
    if (!preserveAspect_ || !sprite_ || sprite_->rect.width <= 0 || sprite_->rect.height <= 0 ||
        r.width <= 0 || r.height <= 0) {
        return r;
    }
    const float spriteAspect = sprite_->rect.width / sprite_->rect.height;
    float w = r.width;
    float h = r.width / spriteAspect;
    // Full width is tried first: a 200 × 100 sprite in a 100 × 20 rectangle would be 50 high, so
    // the height becomes 20 and the width 40.
    if (h > r.height) {
        h = r.height;
        w = r.height * spriteAspect;
    }
    const Vec2 c = r.center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void UIImage::draw(Painter& painter, const DrawMaps& maps) {
    if (sprite_ && sprite_->texture) {
        painter.drawQuad(*sprite_->texture, sourceOf(*sprite_), drawRect(), maps.localToPixels,
                         color_);
    } else {
        painter.drawQuad(whiteTexture(), wholeOf(whiteTexture()), drawRect(), maps.localToPixels,
                         color_);
    }
}

} // namespace host
