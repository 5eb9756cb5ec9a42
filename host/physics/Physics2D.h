// The overlap queries of 2D colliders (see Collider2D.h).
//
// Each query fills a caller's array and returns how many entries it wrote, never more than the
// array holds: colliders beyond its size are not seen. Results come in the order the colliders
// woke. Shapes are closed: a point on an edge is inside, shapes that only touch overlap. Queries
// allocate nothing and do not change the set of colliders, so they may be made from any
// component call. Main thread only.
#pragma once

#include "host/base/Math.h"
#include "host/core/Engine.h"
#include "host/core/Handle.h"

#include <span>
#include <vector>

namespace host {

class Collider2D;
struct WorldShape2D;

class Physics2D : public Subsystem {
public:
    using Subsystem::Subsystem;

    // The physics of the engine; made on first use.
    static Physics2D& of(Engine& engine);

    // Every queryable collider whose shape contains the point.
    int overlapPoint(Vec2 point, std::span<Collider2D*> results) const;
    // Every queryable collider other than `collider` whose shape overlaps its shape; none when
    // `collider` itself is not queryable.
    int overlapCollider(const Collider2D& collider, std::span<Collider2D*> results) const;

    // The shape tests themselves.
    static bool contains(const WorldShape2D& shape, Vec2 point);
    static bool overlap(const WorldShape2D& a, const WorldShape2D& b);

    // Called by a collider when it wakes.
    void add(Collider2D& collider);

private:
    // Forgets the colliders that are gone; runs when a collider is added, never inside a query.
    void prune();

    std::vector<Handle<Collider2D>> colliders_;
};

} // namespace host
