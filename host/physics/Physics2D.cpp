#include "host/physics/Physics2D.h"

#include "host/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {

// Shapes this close count as touching: sums of rotated corners are not exact, and two boxes laid
// edge to edge must still touch.
constexpr float kTouch = 1e-5f;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = dot(ab, ab);
    float t = lengthSquared > 0.0f ? dot(p - a, ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}

bool polygonContains(const std::array<Vec2, 4>& c, Vec2 p) {
    const float area = cross(c[1] - c[0], c[3] - c[0]);
    if (std::fabs(area) <= kTouch * kTouch) {
        // A box of no width or no height is a segment or a point: inside means on it.
        for (std::size_t i = 0; i < 4; ++i) {
            if (distanceToSegment(p, c[i], c[(i + 1) % 4]) <= kTouch) {
                return true;
            }
        }
        return false;
    }
    const float sign = area > 0.0f ? 1.0f : -1.0f; // a mirrored object turns the corners round
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 edge = c[(i + 1) % 4] - c[i];
        const float side = sign * cross(edge, p - c[i]);
        if (side < -kTouch * edge.length()) {
            return false;
        }
    }
    return true;
}

// Separating axes: a gap along any axis proves two convex shapes apart. Edge normals are enough
// for real quadrilaterals; edge directions cover the flat ones (two boxes of no height on one
// line). Extra axes never hide an overlap.
bool separatedAlong(Vec2 axis, const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    const float length = axis.length();
    if (length <= 0.0f) {
        return false;
    }
    const Vec2 unit = axis / length;
    float minA = std::numeric_limits<float>::infinity();
    float maxA = -minA;
    float minB = minA;
    float maxB = -minA;
    for (std::size_t i = 0; i < 4; ++i) {
        const float pa = dot(a[i], unit);
        const float pb = dot(b[i], unit);
        minA = std::min(minA, pa);
        maxA = std::max(maxA, pa);
        minB = std::min(minB, pb);
        maxB = std::max(maxB, pb);
    }
    return maxA < minB - kTouch || maxB < minA - kTouch;
}

bool polygonsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    bool anyAxis = false;
    for (const std::array<Vec2, 4>* shape : {&a, &b}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 edge = (*shape)[(i + 1) % 4] - (*shape)[i];
            anyAxis = anyAxis || edge.length() > 0.0f;
            if (separatedAlong(edge, a, b) || separatedAlong({-edge.y, edge.x}, a, b)) {
                return false;
            }
        }
    }
    // Two boxes of no size at all are two points.
    return anyAxis || (a[0] - b[0]).length() <= kTouch;
}

bool circlePolygonOverlap(Vec2 centre, float radius, const std::array<Vec2, 4>& c) {
    if (polygonContains(c, centre)) {
        return true;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (distanceToSegment(centre, c[i], c[(i + 1) % 4]) <= radius + kTouch) {
            return true;
        }
    }
    return false;
}

} // namespace

Physics2D& Physics2D::of(Engine& engine) {
    return engine.subsystem<Physics2D>();
}

void Physics2D::add(Collider2D& collider) {
    prune();
    colliders_.emplace_back(collider);
}

void Physics2D::prune() {
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                    [](const Handle<Collider2D>& c) { return !c; }),
                     colliders_.end());
}

bool Physics2D::contains(const WorldShape2D& shape, Vec2 point) {
    if (shape.kind == WorldShape2D::Kind::Circle) {
        return (point - shape.centre).length() <= shape.radius + kTouch;
    }
    return polygonContains(shape.corners, point);
}

bool Physics2D::overlap(const WorldShape2D& a, const WorldShape2D& b) {
    using Kind = WorldShape2D::Kind;
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
        return (a.centre - b.centre).length() <= a.radius + b.radius + kTouch;
    }
    if (a.kind == Kind::Circle) {
        return circlePolygonOverlap(a.centre, a.radius, b.corners);
    }
    if (b.kind == Kind::Circle) {
        return circlePolygonOverlap(b.centre, b.radius, a.corners);
    }
    return polygonsOverlap(a.corners, b.corners);
}

int Physics2D::overlapPoint(Vec2 point, std::span<Collider2D*> results) const {
    std::size_t count = 0;
    for (const Handle<Collider2D>& handle : colliders_) {
        if (count == results.size()) {
            break;
        }
        Collider2D* c = handle.get();
        if (c && c->isQueryable() && contains(c->worldShape(), point)) {
            results[count++] = c;
        }
    }
    return static_cast<int>(count);
}

int Physics2D::overlapCollider(const Collider2D& collider, std::span<Collider2D*> results) const {
    if (!collider.isQueryable()) {
        return 0;
    }
    const WorldShape2D shape = collider.worldShape();
    std::size_t count = 0;
    for (const Handle<Collider2D>& handle : colliders_) {
        if (count == results.size()) {
            break;
        }
        Collider2D* c = handle.get();
        if (c && c != &collider && c->isQueryable() && overlap(shape, c->worldShape())) {
            results[count++] = c;
        }
    }
    return static_cast<int>(count);
}

} // namespace host
