// A UI text label, set within its object's rectangle.
//
// The text is set into a picture at the screen's resolution (font size × the canvas's scale
// factor, in pixels) and set again only when the text, the style, the colour's red, green or
// blue, the rectangle's width (when wrapping) or the canvas's scale change; alpha alone only
// changes the blending, so fades cost nothing. The picture is placed in the rectangle by the
// alignment and not clipped to it. Wrapping breaks lines at the rectangle's width. Not a raycast
// target unless asked, so labels on buttons let presses through to the button.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Graphic.h"
#include "host/core/Component.h"
#include "host/render/TextCache.h"
#include "host/text/TextRenderer.h"

#include <memory>
#include <string>

namespace host {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UIText : public Component, public HasText, public HasColor, public Drawable {
public:
    UIText() = default;
    explicit UIText(std::string text, int fontSize = 32)
        : text_(std::move(text)), fontSize_(fontSize) {}

    const std::string& text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    Color color() const override { return color_; }
    void setColor(Color color) override { color_ = color; }

    // In reference units of the canvas.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    // Width in reference units; 0: no outline.
    void setOutline(float width, Color color) {
        outlineWidth_ = width;
        outlineColor_ = color;
    }
    float outlineWidth() const { return outlineWidth_; }
    Color outlineColor() const { return outlineColor_; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { lineSpacing_ = spacing; }
    // The language the text is in ("Japanese", ...), for the choice of CJK face.
    const std::string& language() const { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }
    void setTextLanguage(const std::string& language) override { language_ = language; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    // The style the picture is set in at the present canvas scale.
    TextStyle style() const;
    // The picture (set now if stale); nullptr for an empty text.
    std::shared_ptr<Texture> texture();
    // Where the picture sits, in the rectangle's units; empty without a text or a RectTransform.
    Rect textRect();

    bool drawnInWorld() const override { return false; }
    void draw(Painter& painter, const DrawMaps& maps) override;

private:
    float pixelScale() const;

    std::string text_;
    Color color_ = Color::white();
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = true;
    float outlineWidth_ = 0.0f;
    Color outlineColor_ = Color::black();
    bool bold_ = false;
    float lineSpacing_ = 1.0f;
    std::string language_;
    bool raycastTarget_ = false;
    TextCache cache_;
};

} // namespace host
