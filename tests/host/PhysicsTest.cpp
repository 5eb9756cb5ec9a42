/*
 * Puts box and circle colliders into a scene and checks which of them point and overlap queries
 * report. The fixture's helpers create an object, place it and attach a collider, returning
 * references through which a test can change it later. The query helpers pass a vector as a result
 * buffer of fixed size and turn the returned pointers into object names. Names are compared as
 * ordered lists, so the order in which a test creates its colliders matters.
 */
#include "host/core/Engine.h"
#include "host/physics/Collider2D.h"
#include "host/physics/Physics2D.h"
#include "host/testing/Harness.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using host::BoxCollider2D;
using host::CircleCollider2D;
using host::Collider2D;
using host::Physics2D;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

class PhysicsTest : public ::testing::Test {
protected:
    SceneObject& object(const std::string& name, Vec3 position, float rotation = 0.0f,
                        Vec3 scale = {1, 1, 1}, SceneObject* parent = nullptr) {
        SceneObject& o = h.engine().createObject(name, parent);
        o.setLocalPosition(position);
        o.setLocalRotation(rotation);
        o.setLocalScale(scale);
        return o;
    }
    BoxCollider2D& box(const std::string& name, Vec3 position, Vec2 size, float rotation = 0.0f) {
        return object(name, position, rotation).addComponent<BoxCollider2D>(size);
    }
    CircleCollider2D& circle(const std::string& name, Vec3 position, float radius) {
        return object(name, position).addComponent<CircleCollider2D>(radius);
    }

    // The vector's size is the limit the query works within; slots past the returned count stay
    // null and are not read.
    std::vector<std::string> atPoint(Vec2 point, std::size_t capacity = 8) {
        std::vector<Collider2D*> hits(capacity);
        const int n = Physics2D::of(h.engine()).overlapPoint(point, hits);
        return names(hits, n);
    }
    std::vector<std::string> overlapping(const Collider2D& c, std::size_t capacity = 16) {
        std::vector<Collider2D*> hits(capacity);
        const int n = Physics2D::of(h.engine()).overlapCollider(c, hits);
        return names(hits, n);
    }
    static std::vector<std::string> names(const std::vector<Collider2D*>& hits, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(hits[static_cast<std::size_t>(i)]->sceneObject().name());
        }
        return out;
    }

    host::testing::Harness h;
};

TEST_F(PhysicsTest, PointsHitTheShapesAsTheTransformsPlaceThem) {
    box("Box", {0, 0, 0}, {2, 1});
    box("Diamond", {10, 0, 0}, {2, 2}, 45.0f); // corners at (10 ± 1.414, 0) and (10, ± 1.414)
    circle("Ball", {0, 10, 0}, 1.0f);
    // In the parent's space the box spans x 0.5 to 1.5 and y 0 to 1. The parent's scale makes x 1
    // to 3, the quarter turn maps (x, y) to (-y, x), and the move by -10 gives the world range
    // noted below.
    SceneObject& parent = object("Parent", {-10, 0, 0}, 90.0f, {2, 1, 1});
    SceneObject& child = object("Stretched", {1, 0, 0}, 0.0f, {1, 1, 1}, &parent);
    // In the world: x from -11 to -10, y from 1 to 3.
    child.addComponent<BoxCollider2D>(Vec2{1, 1}).setOffset({0, 0.5f});
    auto& scaledBall =
        object("BigBall", {0, -10, 0}, 0.0f, {3, 0.5f, 1}).addComponent<CircleCollider2D>(1.0f);
    (void)scaledBall;

    struct Case {
        Vec2 point;
        std::vector<std::string> expected;
    };
    // Lists must match exactly, so an empty one demands no hit at all. For Ball, 0.49 + 0.49 =
    // 0.98 is within the squared radius 1, while 0.5625 twice is 1.125 and outside. For Diamond,
    // the offsets from its centre may add up to 1.414: 0 + 1.4 fits, 0.9 + 0.9 does not.
    const Case cases[] = {
        {{0, 0}, {"Box"}},
        {{1, 0.5f}, {"Box"}},      // a corner: shapes are closed
        {{1.01f, 0}, {}},          // just beside
        {{10, 1.4f}, {"Diamond"}}, // inside the turned square, outside its unturned one
        {{10.9f, 0.9f}, {}},       // inside the unturned square only
        {{0.7f, 10.7f}, {"Ball"}},
        {{0.75f, 10.75f}, {}},           // inside the circle's box, outside the circle
        {{-10.5f, 2.9f}, {"Stretched"}}, // the parent's turn and stretch
        {{-10.5f, 0.9f}, {}},
        {{-11.1f, 2}, {}},
        {{2.9f, -10}, {"BigBall"}}, // radius times the larger scale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(PhysicsTest, OverlapsOfBoxesAndCirclesIncludingEdgeContact) {
    auto& a = box("A", {0, 0, 0}, {2, 2});
    box("Touching", {2, 0, 0}, {2, 2});                // shares the edge x = 1
    box("Apart", {0, 2.5f, 0}, {2, 2});                // 0.5 above
    // Its bounds start at 2.3 - 1.414 = 0.886, inside A's edge at 1. Along the diagonal, though,
    // A's corner is 1.3 × 1.414 = 1.838 from its centre and its own side only 1, so a gap remains.
    box("TurnedNear", {2.3f, 2.3f, 0}, {2, 2}, 45.0f); // the boxes around them overlap, not they
    circle("CornerBall", {1.6f, -1.6f, 0}, 0.8f);      // 0.85 from the corner
    circle("EdgeBall", {-1.5f, 0, 0}, 0.5f);           // touches x = -1
    circle("Inside", {0.2f, 0.2f, 0}, 0.1f);
    // A is not reported against itself, and a circle wholly within it counts although no outlines
    // cross.
    EXPECT_EQ(overlapping(a), (std::vector<std::string>{"Touching", "EdgeBall", "Inside"}));

    auto& far = circle("Far", {50, 50, 0}, 1.0f);
    EXPECT_TRUE(overlapping(far).empty());
    // The centres are 1.5 apart, exactly 1.0 + 0.5, so the circles touch. A radius of 0.49 ends
    // the contact, which also shows that the next query sees the change.
    auto& pair = circle("Pair", {51.5f, 50, 0}, 0.5f);
    EXPECT_EQ(overlapping(far), std::vector<std::string>{"Pair"});
    pair.setRadius(0.49f);
    EXPECT_TRUE(overlapping(far).empty());
}

TEST_F(PhysicsTest, FlatBoxesAreSegments) {
    auto& line = box("Line", {0, 0, 0}, {4, 0});
    // Both boxes lie on y = 0 without height, so just the gap along x, from 2 to 3, separates
    // them.
    box("SameLineApart", {5, 0, 0}, {4, 0}); // x 3..7 against -2..2
    box("Crossing", {0, 0, 0}, {0, 4});
    EXPECT_EQ(overlapping(line), std::vector<std::string>{"Crossing"});
    EXPECT_EQ(atPoint({1, 0}), std::vector<std::string>{"Line"});
    EXPECT_TRUE(atPoint({1, 0.1f}).empty());
}

TEST_F(PhysicsTest, QueriesFillNoMoreThanTheArrayInWakingOrder) {
    for (int i = 0; i < 20; ++i) {
        circle("C" + std::to_string(i), {0, 0, 0}, 1.0f);
    }
    struct Case {
        std::size_t capacity;
        std::size_t expected;
    };
    // Expected is the smaller of the capacity and the 20 circles. Comparing names by index shows
    // that a short buffer gets the earliest circles, not an arbitrary subset.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{8, 8}, Case{16, 16}, Case{32, 20}}) {
        const auto hits = atPoint({0, 0}, c.capacity);
        ASSERT_EQ(hits.size(), c.expected) << c.capacity;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i], "C" + std::to_string(i));
        }
    }
    auto& probe = box("Probe", {0, 0, 0}, {1, 1});
    const auto touching = overlapping(probe, 16);
    ASSERT_EQ(touching.size(), 16u);
    EXPECT_EQ(touching.front(), "C0");
    EXPECT_EQ(touching.back(), "C15");
}

TEST_F(PhysicsTest, OnlyLiveEnabledCollidersOnActiveObjectsAreSeen) {
    auto& probe = box("Probe", {0, 0, 0}, {1, 1});
    auto& disabled = circle("Disabled", {0, 0, 0}, 1.0f);
    auto& inactive = circle("Inactive", {0, 0, 0}, 1.0f);
    auto& destroyed = circle("Destroyed", {0, 0, 0}, 1.0f);
    circle("Kept", {0, 0, 0}, 1.0f);
    disabled.setEnabled(false);
    inactive.sceneObject().setActive(false);
    // Queries must drop the object at once, before the next step.
    h.engine().destroy(&destroyed.sceneObject());
    EXPECT_EQ(overlapping(probe), std::vector<std::string>{"Kept"}) << "destroyed this frame";
    h.step();
    EXPECT_EQ(overlapping(probe), std::vector<std::string>{"Kept"}) << "gone";
    // A point query has no collider of its own to leave out, so Probe is listed too.
    EXPECT_EQ(atPoint({0, 0}), (std::vector<std::string>{"Probe", "Kept"}));
    // Once enabled again, the collider is back in its place ahead of Kept, not at the end.
    disabled.setEnabled(true);
    EXPECT_EQ(overlapping(probe), (std::vector<std::string>{"Disabled", "Kept"}));
    probe.setEnabled(false);
    EXPECT_TRUE(overlapping(probe).empty()) << "a collider out of play overlaps nothing";
}

} // namespace
