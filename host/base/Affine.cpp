/*
 * Composes, inverts and builds the affine maps, treating z as a separate scale and offset that
 * never mixes with x and y.
 */
#include "host/base/Affine.h"

#include <cmath>
#include <numbers>

namespace host {

// The product applies o first and then this map, so o's offset passes through this linear part
// before tx and ty are added.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = sz * o.tz + tz;
    return r;
}

Affine Affine::inverse() const {
    Affine r;
    const float det = a * d - b * c;
    if (det == 0.0f) {
        // A collapsed transform (a zero scale) has no inverse; map everything to its origin.
        r.a = r.b = r.c = r.d = 0.0f;
    } else {
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
    }
    // Undoes the offset in inverted units: for scale 2 and tx 6, r.a is 0.5 and r.tx is -3, so 10
    // maps back to 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.sz = sz == 0.0f ? 0.0f : 1.0f / sz;
    r.tz = -tz * r.sz;
    return r;
}

Affine Affine::trs(Vec3 position, float rotationDegrees, Vec3 scale) {
    const double radians = static_cast<double>(rotationDegrees) * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(radians));
    const auto sn = static_cast<float>(std::sin(radians));
    Affine m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.sz = scale.z;
    m.tz = position.z;
    return m;
}

} // namespace host
