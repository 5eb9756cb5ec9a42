// Affine maps of the plane, with z carried alongside: transforms of scene objects and the maps
// from local units to pixels that drawing uses.
#pragma once

#include "host/base/Math.h"

namespace host {

// A 2D affine map plus an independent z: x' = a x + c y + tx, y' = b x + d y + ty, z' = sz z + tz.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    Vec3 apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
    }
    Vec3 applyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, sz * v.z}; }
    Affine operator*(const Affine& o) const;
    Affine inverse() const;
    static Affine trs(Vec3 position, float rotationDegrees, Vec3 scale);
};

} // namespace host
