/*
 * Draws a UI element's picture as a single quad, as up to nine quads when a border is set, or as a
 * plain tinted quad when there is no texture. The target rectangle is worked out afresh from the
 * RectTransform on each draw, so changes of size need no notice here.
 */
#include "host/ui/UIImage.h"

#include "host/core/SceneObject.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace host {

Rect UIImage::drawRect() const {
    const RectTransform* rt = getComponent<RectTransform>();
    if (!rt) {
        return {};
    }
    const Rect r = rt->rect();
    // Empty sides are turned away before the divisions below; the whole rectangle is used then.
    if (!preserveAspect_ || !sprite_ || sprite_->rect.width <= 0 || sprite_->rect.height <= 0 ||
        r.width <= 0 || r.height <= 0) {
        return r;
    }
    const float spriteAspect = sprite_->rect.width / sprite_->rect.height;
    float w = r.width;
    // Fits the width first: a 200 by 100 sprite in a 100 by 100 rectangle becomes 100 by 50. A 100
    // by 200 one would be 200 high, so the height decides and it becomes 50 by 100.
    float h = r.width / spriteAspect;
    if (h > r.height) {
        h = r.height;
        w = r.height * spriteAspect;
    }
    const Vec2 c = r.center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void UIImage::setBorder(Border border) {
    // NaN, infinite and negative sides become 0, which keeps the later rounding to int meaningful.
    auto side = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    border_ = {side(border.left), side(border.bottom), side(border.right), side(border.top)};
}

bool UIImage::sliced() const {
    return border_.left > 0 || border_.bottom > 0 || border_.right > 0 || border_.top > 0;
}

namespace {

// The sprite in nine parts: columns and rows of the source (top row first, as textures are
// uploaded) and of the rectangle (bottom first), each three cuts apart.
void drawSliced(Painter& painter, const Texture& texture, const PixelRect& src, const Rect& r,
                const UIImage::Border& border, const Affine& toPixels, Color tint) {
    auto pixels = [](float v, int most) {
        return std::clamp(static_cast<int>(std::lround(v)), 0, most);
    };
    int left = pixels(border.left, src.w);
    // The left side has first claim: in a source 10 wide, borders of 8 and 5 become 8 and 2, so
    // the middle column is never negative.
    int right = pixels(border.right, src.w - left);
    int top = pixels(border.top, src.h);
    int bottom = pixels(border.bottom, src.h - top);
    const float across = static_cast<float>(left + right);
    const float down = static_cast<float>(bottom + top);
    // Borders of 20 and 20 in a rectangle 30 wide are scaled by 0.75 to 15 each, leaving no
    // middle. Width and height shrink independently.
    const float kx = across > r.width && across > 0 ? r.width / across : 1.0f;
    const float ky = down > r.height && down > 0 ? r.height / down : 1.0f;
    const float xs[4] = {r.x, r.x + static_cast<float>(left) * kx,
                         r.xMax() - static_cast<float>(right) * kx, r.xMax()};
    const float ys[4] = {r.y, r.y + static_cast<float>(bottom) * ky,
                         r.yMax() - static_cast<float>(top) * ky, r.yMax()};
    const int sx[4] = {src.x, src.x + left, src.x + src.w - right, src.x + src.w};
    // Runs downwards to pair with ys: for a source at 0, 100 high, with bottom 10 and top 30, the
    // cuts are 100, 90, 30 and 0, so row 0 takes the 10 pixels from 90.
    const int sy[4] = {src.y + src.h, src.y + src.h - bottom, src.y + top, src.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const PixelRect part{sx[col], sy[row + 1], sx[col + 1] - sx[col],
                                 sy[row] - sy[row + 1]};
            const Rect at{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Parts without area are skipped, such as the columns of a side with no border.
            if (part.w > 0 && part.h > 0 && at.width > 0 && at.height > 0) {
                painter.drawQuad(texture, part, at, toPixels, tint);
            }
        }
    }
}

} // namespace

void UIImage::draw(Painter& painter, const DrawMaps& maps) {
    if (sprite_ && sprite_->texture) {
        if (sliced()) {
            drawSliced(painter, *sprite_->texture, sourceOf(*sprite_), drawRect(), border_,
                       maps.localToPixels, color_);
        } else {
            painter.drawQuad(*sprite_->texture, sourceOf(*sprite_), drawRect(), maps.localToPixels,
                             color_);
        }
    } else {
        // A sprite without a texture also ends here, and drawRect still keeps that sprite's
        // proportions if asked to.
        painter.drawQuad(whiteTexture(), wholeOf(whiteTexture()), drawRect(), maps.localToPixels,
                         color_);
    }
}

} // namespace host
