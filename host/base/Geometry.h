// Rectangles carried through transforms.
#pragma once

#include "host/base/Affine.h"
#include "host/base/Math.h"

#include <algorithm>
#include <iterator>

namespace host {

// The axis-aligned box around a set of points (anything with x and y).
template <class Points> Rect boundingBox(const Points& points) {
    auto it = std::begin(points);
    float x0 = it->x, x1 = it->x, y0 = it->y, y1 = it->y;
    for (const auto& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The axis-aligned box around the four corners of a local rectangle after the map.
inline Rect transformRect(const Affine& m, const Rect& local) {
    const Vec3 corners[4] = {m.apply({local.x, local.y}), m.apply({local.xMax(), local.y}),
                             m.apply({local.x, local.yMax()}),
                             m.apply({local.xMax(), local.yMax()})};
    return boundingBox(corners);
}

// The overlap of two rectangles; zero-sized (at the nearer corner) when they do not overlap.
inline Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace host
