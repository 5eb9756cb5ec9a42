/*
 * Turns a label's settings into a TextStyle in screen pixels, gets the picture set in that style
 * from the cache, and places it in the rectangle's own units. The canvas scale is multiplied in by
 * style() and divided out again by textRect(), so both must take it from pixelScale().
 */
#include "host/ui/UIText.h"

#include "host/core/SceneObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Relies on TextAnchor listing its values row by row, three to a row: LowerCenter is 7, which
// gives column 1 and row 2.
int column(TextAnchor a) {
    return static_cast<int>(a) % 3;
} // 0 left, 1 centre, 2 right
int row(TextAnchor a) {
    return static_cast<int>(a) / 3;
} // 0 upper, 1 middle, 2 lower
} // namespace

float UIText::pixelScale() const {
    const RectTransform* rt = getComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}

TextStyle UIText::style() const {
    const float k = pixelScale();
    TextStyle style;
    // Never below one pixel: size 32 at scale 0.01 rounds to 0 and is raised to 1.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * k)));
    // Alpha is fixed at 1 here and applied by draw() as the quad's tint.
    style.color = {color_.r, color_.g, color_.b, 1.0f};
    const int col = column(alignment_);
    style.align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
    if (wrap_) {
        if (const RectTransform* rt = getComponent<RectTransform>()) {
            const float width = rt->size().x * k;
            // A rectangle of no usable width (NaN, or beyond an int) does not wrap.
            style.wrapWidth = std::isfinite(width) && width > 0.0f && width < 1.0e9f
                                  ? static_cast<int>(std::floor(width))
                                  : 0;
        }
    }
    style.lineSpacing = lineSpacing_;
    style.outlineWidth = outlineWidth_ * k;
    style.outlineColor = outlineColor_;
    style.bold = bold_;
    style.language = language_;
    return style;
}

std::shared_ptr<Texture> UIText::texture() {
    return cache_.get(text_, style());
}

Rect UIText::textRect() {
    const RectTransform* rt = getComponent<RectTransform>();
    const std::shared_ptr<Texture> picture = texture();
    if (!rt || !picture) {
        return {};
    }
    const float k = pixelScale();
    // Back from pixels to reference units: a picture 300 pixels wide at scale 1.5 covers 200
    // units.
    const float w = static_cast<float>(picture->width()) / k;
    const float h = static_cast<float>(picture->height()) / k;
    const Rect r = rt->rect();
    const int col = column(alignment_);
    const int rw = row(alignment_);
    const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
    const float y = rw == 0 ? r.yMax() - h : rw == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    return {x, y, w, h};
}

void UIText::draw(Painter& painter, const DrawMaps& maps) {
    const std::shared_ptr<Texture> picture = texture();
    if (picture) {
        painter.drawQuad(*picture, wholeOf(*picture), textRect(), maps.localToPixels,
                         {1, 1, 1, color_.a});
    }
}

} // namespace host
