// The orthographic camera. It looks along +z from its object's position; screen points are in
// pixels with the origin at the bottom-left corner of the screen, viewport points run from 0 to 1.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/Handle.h"

#include <vector>

namespace host {

class Camera;

// The cameras of one engine, in the order they woke.
class Cameras : public Subsystem {
public:
    using Subsystem::Subsystem;
    void add(Camera& camera);
    Camera* main();

private:
    std::vector<Handle<Camera>> cameras_;
};

class Camera : public Component {
public:
    // The camera tagged "MainCamera" (else the first live camera) of the engine, or nullptr.
    static Camera* main(Engine& engine);

    float orthographicSize() const {
        return orthographicSize_;
    } // half the view's height in world units
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClipPlane() const { return nearClipPlane_; }
    void setNearClipPlane(float z) { nearClipPlane_ = z; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    Vec2 screenSize() const; // the screen in pixels
    float aspect() const;
    // The world rectangle the camera shows (the same at every depth).
    Rect worldViewRect() const;

    Vec3 worldToScreenPoint(Vec3 world) const;  // z: distance in front of the camera
    Vec3 screenToWorldPoint(Vec3 screen) const; // screen.z: distance in front of the camera
    // A screen point (a finger's position, say) at depth in front of the camera.
    Vec3 screenToWorldPoint(Vec2 screen, float depth) const;
    // How far the world point under a screen point moves when the point goes from `from` to `to`.
    Vec3 screenToWorldDelta(Vec2 from, Vec2 to, float depth) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

protected:
    void awake() override;

private:
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    Color background_{0.1f, 0.1f, 0.12f, 1.0f};
};

} // namespace host
