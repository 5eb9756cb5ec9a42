/*
 * Turns a collider's local shape into world units whenever a query asks, and enters the collider
 * in its engine's Physics2D on waking.
 */
#include "host/physics/Collider2D.h"

#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

namespace host {

bool Collider2D::isQueryable() const {
    return isActiveAndEnabled() && !isDestroying();
}

void Collider2D::awake() {
    Physics2D::of(engine()).add(*this);
}

WorldShape2D BoxCollider2D::worldShape() const {
    const Affine toWorld = sceneObject().localToWorld();
    const float hx = std::fabs(size_.x) * 0.5f;
    const float hy = std::fabs(size_.y) * 0.5f;
    const Vec2 o = offset();
    WorldShape2D shape;
    shape.kind = WorldShape2D::Kind::Polygon;
    const Vec2 local[4] = {
        {o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    // The corners stay in order around the box, because the overlap tests take each neighbouring
    // pair as an edge; a mirroring transform only reverses the direction.
    for (std::size_t i = 0; i < 4; ++i) {
        shape.corners[i] = toWorld.apply(Vec3(local[i])).xy();
    }
    return shape;
}

WorldShape2D CircleCollider2D::worldShape() const {
    const SceneObject& object = sceneObject();
    const Vec3 scale = object.lossyScale();
    WorldShape2D shape;
    shape.kind = WorldShape2D::Kind::Circle;
    shape.centre = object.transformPoint(Vec3(offset())).xy();
    // Magnitudes keep a mirrored object's radius positive: radius 0.5 under scale (-2, 3) gives
    // 1.5.
    shape.radius = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return shape;
}

} // namespace host
