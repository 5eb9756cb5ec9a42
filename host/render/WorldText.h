// A text label in the world, drawn with the sprites.
//
// The text is set into a picture once and again only when its text, style or colour (red,
// green, blue) changes; a change of alpha alone, as a fade makes each frame, only changes how
// the picture is blended. The picture's pixels map to world units at pixelsPerUnit, and its
// pivot (a fraction of its size, the centre by default) sits at the object's position. The
// label's colour replaces the style's colour; the outline keeps the style's.
//
// A label may be given the widest it may be drawn (setMaxWidth): a text wider than that at its
// style's size is set smaller, its outline with it, down to a least fraction of the size; one
// still too wide at that size is wrapped at the width as well. The fitted style is worked out
// once per text, style, width and pixels per unit.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Graphic.h"
#include "host/core/Component.h"
#include "host/render/TextCache.h"
#include "host/text/TextRenderer.h"

#include <memory>
#include <string>

namespace host {

class WorldText : public Component, public HasText, public HasColor, public Drawable {
public:
    WorldText() = default;
    explicit WorldText(std::string text) : text_(std::move(text)) {}

    const std::string& text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    Color color() const override { return color_; }
    void setColor(Color color) override { color_ = color; }

    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) { style_ = style; }
    void setTextLanguage(const std::string& language) override { style_.language = language; }
    int sortingOrder() const override { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100.0f; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 fraction) { pivot_ = fraction; }
    // In world units; 0 (the default) sets the text at its style's size whatever its width.
    static constexpr float kDefaultLeastScale = 0.6f;
    void setMaxWidth(float width, float leastScale = kDefaultLeastScale);
    float maxWidth() const { return maxWidth_; }
    // The style the picture is set in: the label's style and colour, made smaller (and wrapped)
    // when the text would be wider than the label's largest width.
    TextStyle fittedStyle();

    // The current picture of the text (set now if stale); nullptr for an empty text.
    std::shared_ptr<Texture> texture();
    // The picture's rectangle around the pivot in the object's units (empty without a text).
    Rect localBounds();
    Rect worldBounds();

    void draw(Painter& painter, const DrawMaps& maps) override;

private:
    std::string text_;
    TextStyle style_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
    float pixelsPerUnit_ = 100.0f;
    Vec2 pivot_{0.5f, 0.5f};
    float maxWidth_ = 0.0f;
    float leastScale_ = kDefaultLeastScale;
    // The last fitting: what it was worked out for, and its outcome.
    struct Fit {
        bool valid = false;
        std::string text;
        TextStyle style;
        int limit = 0;
        TextStyle fitted;
    } fit_;
    TextCache cache_;
};

} // namespace host
