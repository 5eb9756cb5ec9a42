/*
 * Holds two groups of helpers. The first builds UI objects: each creates a child, gives it a
 * rectangle and adds image, text or button components. The second draws small square pictures
 * pixel by pixel: drawn walks the texture and asks a shading function for the colour at each
 * point, measured from the middle, and coverage turns the distance from a shape's edge into soft
 * alpha.
 */
#include "game/scenes/SceneKit.h"

#include "game/shell/SceneHelpers.h"

#include <algorithm>
#include <cmath>

namespace velmora::scene_kit {

using host::Color;
using host::SceneObject;
using host::Vec2;

host::RectTransform& rect(SceneObject& object, Vec2 anchor, Vec2 size, Vec2 position) {
    // An existing rectangle is reused, so this can be called again to place an object anew.
    auto* r = object.getComponent<host::RectTransform>();
    if (!r) {
        r = &object.addComponent<host::RectTransform>();
    }
    r->setAnchors(anchor, anchor);
    // With both anchors at one point, the size delta is the full size and does not depend on the
    // parent's.
    r->setSizeDelta(size);
    r->setAnchoredPosition(position);
    return *r;
}

host::RectTransform& stretch(SceneObject& object, float inset) {
    auto* r = object.getComponent<host::RectTransform>();
    if (!r) {
        r = &object.addComponent<host::RectTransform>();
    }
    r->setAnchors({0, 0}, {1, 1});
    // The upper corner's offsets are negative because they count from the parent's upper right
    // corner: an inset of 5 takes 10 from the width and the height.
    r->setOffsets({inset, inset}, {-inset, -inset});
    return *r;
}

SceneObject& child(SceneObject& parent, const std::string& name) {
    return parent.engine().createObject(name, &parent);
}

host::UIText& label(SceneObject& parent, const std::string& name, const std::string& text,
                    int fontSize, Vec2 anchor, Vec2 size, Vec2 position) {
    SceneObject& o = child(parent, name);
    rect(o, anchor, size, position);
    auto& t = o.addComponent<host::UIText>(text, fontSize);
    t.setColor(colors::text);
    t.setOutline(2, {0.03f, 0.04f, 0.1f, 0.9f});
    return t;
}

SceneObject& backdrop(SceneObject& parent, const std::string& name) {
    SceneObject& o = child(parent, name);
    stretch(o);
    o.addComponent<host::UIImage>(colors::backdrop);
    return o;
}

SceneObject& box(SceneObject& parent, const std::string& name, Vec2 size, Vec2 position) {
    // The outer object is filled with the edge colour and the inner one covers all but 5 units on
    // each side, which remain as the frame. The outer one is returned, so content added to it
    // comes after "Inner" and shows over it.
    SceneObject& edge = child(parent, name);
    rect(edge, {0.5f, 0.5f}, size, position);
    edge.addComponent<host::UIImage>(colors::panelEdge);
    SceneObject& inner = child(edge, "Inner");
    stretch(inner, 5);
    inner.addComponent<host::UIImage>(colors::panel);
    return edge;
}

ButtonParts button(SceneObject& parent, const std::string& name, const std::string& text,
                   Color color, Vec2 anchor, Vec2 size, Vec2 position, int fontSize) {
    SceneObject& o = child(parent, name);
    rect(o, anchor, size, position);
    o.addComponent<host::UIImage>(color);
    auto& b = o.addComponent<host::Button>();
    addPressFeedback(b);
    SceneObject& l = child(o, "Label");
    stretch(l, 6);
    auto& t = l.addComponent<host::UIText>(text, fontSize);
    t.setColor(colors::text);
    t.setBold(true);
    t.setOutline(2, {0.05f, 0.05f, 0.1f, 0.8f});
    // These are references to the scene's objects, usable only as long as the button exists.
    return {o, b, t};
}

namespace {

// Coverage of a pixel by a shape given as a signed distance (negative inside), with one pixel
// of soft edge.
float coverage(float distance) {
    // On the edge itself the result is 0.5; half a pixel inside it is 1 and half a pixel outside
    // 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

template <class Shade>
std::shared_ptr<host::Sprite> drawn(const std::string& name, int pixels, Shade shade) {
    auto texture = std::make_shared<host::Texture>(pixels, pixels);
    const float half = static_cast<float>(pixels) * 0.5f;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Takes the pixel's centre, which keeps the picture symmetrical: with 4 pixels the
            // values are -1.5, -0.5, 0.5 and 1.5.
            const float px = static_cast<float>(x) + 0.5f - half;
            const float py = static_cast<float>(y) + 0.5f - half;
            texture->setPixel(x, y, shade(px, py, half));
        }
    }
    texture->setName(name);
    // Each call draws a new texture and nothing is cached, so a caller that needs a picture often
    // should keep the sprite.
    return host::Sprite::ofTexture(texture);
}

Color withAlpha(Color c, float a) {
    // Scales the colour's own alpha instead of replacing it, so a translucent colour stays
    // translucent.
    return {c.r, c.g, c.b, c.a * a};
}

} // namespace

std::shared_ptr<host::Sprite> ringSprite(int pixels, float thickness, Color color) {
    return drawn("ring", pixels, [&](float x, float y, float half) {
        const float r = std::sqrt(x * x + y * y);
        const float outer = half - 1.0f;
        // With 100 pixels and a thickness of 10, outer is 49 and inner 39: the colour fills the
        // radii 39 to 47, and the dark outline 37 to 39 and 47 to 49.
        const float inner = outer - thickness;
        // A dark outline around the coloured band keeps the ring visible on light pictures.
        const float outline = coverage(std::max(r - outer, (inner - 2.0f) - r));
        // Leaves early outside the ring, which also keeps the division below from dividing by
        // zero.
        if (outline <= 0.0f) {
            return Color::clear();
        }
        const float band = coverage(std::max(r - (outer - 2.0f), inner - r));
        const float t = band / outline;
        return Color{color.r * t + 0.05f * (1 - t), color.g * t + 0.1f * (1 - t),
                     color.b * t + 0.05f * (1 - t), outline * color.a};
    });
}

std::shared_ptr<host::Sprite> crossSprite(int pixels, float thickness, Color color) {
    return drawn("cross", pixels, [&](float x, float y, float half) {
        // Distance to the nearer diagonal, within the square's inner part.
        const float reach = half - thickness * 0.5f - 1.0f;
        // Projects the point onto each diagonal and limits it to the stroke's length, which rounds
        // the ends. For (3, 1) the nearest point of the first diagonal is (2, 2), 1.41 away. The
        // picture must be large enough for the thickness, since clamp needs a reach that is not
        // negative.
        const float along1 = std::clamp((x + y) * 0.70710678f, -reach, reach);
        const float along2 = std::clamp((x - y) * 0.70710678f, -reach, reach);
        const float d1 = std::hypot(x - along1 * 0.70710678f, y - along1 * 0.70710678f);
        const float d2 = std::hypot(x - along2 * 0.70710678f, y + along2 * 0.70710678f);
        const float d = std::min(d1, d2);
        const float core = coverage(d - thickness * 0.5f);
        // The dark rim is the same cross grown by 2 pixels; its coverage gives the alpha, and the
        // core's share of it the colour.
        const float rim = coverage(d - thickness * 0.5f - 2.0f);
        if (rim <= 0.0f) {
            return Color::clear();
        }
        const float t = core / rim;
        return Color{color.r * t + 0.1f * (1 - t), color.g * t + 0.02f * (1 - t),
                     color.b * t + 0.02f * (1 - t), rim * color.a};
    });
}

std::shared_ptr<host::Sprite> coinSprite(int pixels) {
    return drawn("coin", pixels, [](float x, float y, float half) {
        const float r = std::sqrt(x * x + y * y);
        const float a = coverage(r - (half - 1.0f));
        if (a <= 0.0f) {
            return Color::clear();
        }
        // The outer 28 percent of the radius is darkened to form the coin's edge: with half = 50,
        // everything beyond 36.
        const float rimBand = r > half * 0.72f ? 0.8f : 1.0f;
        // Runs from about 0.75 at the lowest y to about 1.25 at the highest, hence the cap at 1
        // for red and green.
        const float light = 1.0f - 0.25f * (y / half) * -1.0f;
        return Color{std::min(1.0f, 1.0f * rimBand * light),
                     std::min(1.0f, 0.78f * rimBand * light), 0.2f * rimBand, a};
    });
}

std::shared_ptr<host::Sprite> discSprite(int pixels, Color color) {
    return drawn("disc", pixels, [&](float x, float y, float half) {
        return withAlpha(color, coverage(std::sqrt(x * x + y * y) - (half - 1.0f)));
    });
}

} // namespace velmora::scene_kit
