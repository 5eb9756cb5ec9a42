// 2D colliders: shapes on scene objects for overlap queries (see Physics2D). There are no bodies,
// no contacts and no simulation; a collider is only a shape that the queries test.
//
// A shape lives in its object's local space and follows the object's world transform (position,
// rotation and scale of the object and its ancestors), read at each query, so nothing has to be
// kept in step when objects move. A box is the rectangle of `size` centred on `offset`; under a
// rotated, non-uniformly scaled parent it becomes a parallelogram, which the queries test as it
// is. A circle stays a circle: its radius grows with the larger of the object's two world scales,
// as the common engines do. The z axis plays no part.
//
// A collider takes part in queries while it is enabled and its object active in the hierarchy,
// from the moment it wakes until it is destroyed.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"

#include <array>

namespace host {

// A collider's shape in world units, for the tests of Physics2D.
struct WorldShape2D {
    enum class Kind { Polygon, Circle };
    Kind kind = Kind::Polygon;
    std::array<Vec2, 4> corners{}; // Polygon: a convex quadrilateral, in order around it
    Vec2 centre{};                 // Circle
    float radius = 0.0f;           // Circle
};

class Collider2D : public Component {
public:
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset) { offset_ = offset; }

    // The shape where the object's transform places it now.
    virtual WorldShape2D worldShape() const = 0;
    // Takes part in queries now (enabled, active, not being destroyed).
    bool isQueryable() const;

protected:
    Collider2D() = default;
    void awake() override;

private:
    Vec2 offset_{};
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size) : size_(size) {}

    Vec2 size() const { return size_; }
    // Negative sides are taken as their magnitude.
    void setSize(Vec2 size) { size_ = size; }

    WorldShape2D worldShape() const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    // A negative radius is taken as its magnitude.
    void setRadius(float radius) { radius_ = radius; }

    WorldShape2D worldShape() const override;

private:
    float radius_ = 0.5f;
};

} // namespace host
