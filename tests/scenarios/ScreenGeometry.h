// What the layout scenarios share: the screens they lay a scene out on, and the checks of where
// things are drawn, all in screen pixels from the bottom-left corner.
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/SceneObject.h"
#include "host/services/Services.h"
#include "host/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace velmora::testing {

struct ScreenCase {
    const char* name;
    host::Vec2 size;
    host::Rect safe{}; // none: the whole screen

    host::Rect safeArea() const { return safe.width > 0 ? safe : host::Rect{0, 0, size.x, size.y}; }
    // The screen's safe area as this case has it (the screen's size comes from the display).
    void applySafeArea() const { host::Services::screen().setSafeArea(safeArea()); }
};

// Phones held either way, a 4:3 screen, and a notched phone upright.
inline const ScreenCase kScreenCases[] = {
    {"Phone450x800", {450, 800}},
    {"Phone540x960", {540, 960}},
    {"Wide1280x720", {1280, 720}},
    {"FourThree1024x768", {1024, 768}},
    // Upright, with a notch above and a home indicator below.
    {"Notched540x1170", {540, 1170}, {0, 49, 540, 1058}},
};

// Within `outer`, give or take `slack` pixels.
inline bool inside(const host::Rect& inner, const host::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

// Sharing more than `slack` pixels each way.
inline bool overlap(const host::Rect& a, const host::Rect& b, float slack = 0.0f) {
    return a.x < b.xMax() - slack && b.x < a.xMax() - slack && a.y < b.yMax() - slack &&
           b.y < a.yMax() - slack;
}

inline std::string str(const host::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
    return out.str();
}

// The box with these two corners.
inline host::Rect around(host::Vec2 a, host::Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Where a label's picture is drawn on the screen (its object's scale and place included).
inline host::Rect drawnRect(host::UIText& label) {
    const host::Rect r = label.textRect();
    const host::Affine m = label.sceneObject().localToWorld();
    return around(m.apply({r.x, r.y, 0}).xy(), m.apply({r.xMax(), r.yMax(), 0}).xy());
}

// Where a label's text leaves ink on the screen (its picture's pixels not nearly clear): the
// line's box is larger, and much larger in some scripts.
inline host::Rect inkRect(host::UIText& label) {
    const std::shared_ptr<host::Texture> picture = label.texture();
    if (!picture) {
        return {};
    }
    const host::Rect r = label.textRect();
    int x0 = picture->width(), y0 = picture->height(), x1 = -1, y1 = -1;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            if (picture->getPixel(x, y).a > 0.1f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    const float w = static_cast<float>(picture->width());
    const float h = static_cast<float>(picture->height());
    const host::Rect ink{r.x + r.width * static_cast<float>(x0) / w,
                         r.y + r.height * static_cast<float>(y0) / h,
                         r.width * static_cast<float>(x1 + 1 - x0) / w,
                         r.height * static_cast<float>(y1 + 1 - y0) / h};
    const host::Affine m = label.sceneObject().localToWorld();
    return around(m.apply({ink.x, ink.y, 0}).xy(), m.apply({ink.xMax(), ink.yMax(), 0}).xy());
}

} // namespace velmora::testing
