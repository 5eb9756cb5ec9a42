/*
 * Keeps the cameras that have woken, picks the one to show, and converts points between world,
 * viewport and screen space. A camera adds itself to its engine's list on waking, and the lookup
 * walks that list. World and screen conversions both pass through viewport space, using the view
 * rectangle and screen size as they are at the call.
 */
#include "host/render/Camera.h"

#include "host/core/SceneObject.h"
#include "host/services/Services.h"

#include <algorithm>
#include <vector>

namespace host {

void Cameras::add(Camera& camera) {
    // Dead handles are dropped only when a camera is added, so main() must still check each handle
    // for null.
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(),
                                  [](const Handle<Camera>& c) { return !c; }),
                   cameras_.end());
    cameras_.emplace_back(camera);
}

Camera* Cameras::main() {
    Camera* first = nullptr;
    for (const auto& handle : cameras_) {
        Camera* c = handle.get();
        if (!c || !c->isActiveAndEnabled()) {
            continue;
        }
        if (c->sceneObject().tag() == "MainCamera") {
            return c;
        }
        // Remembers the earliest usable camera but keeps looking, since a tagged one later in the
        // list wins.
        if (!first) {
            first = c;
        }
    }
    return first;
}

void Camera::awake() {
    engine().subsystem<Cameras>().add(*this);
}

Camera* Camera::main(Engine& engine) {
    Cameras* cameras = engine.findSubsystem<Cameras>();
    return cameras ? cameras->main() : nullptr;
}

Vec2 Camera::screenSize() const {
    const ScreenInfo& screen = Services::screen();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

float Camera::aspect() const {
    const Vec2 s = screenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

// With size 5 at the origin on a 1920x1080 screen, halfW is about 8.89 and the rectangle starts at
// (-8.89, -5), 10 units high.
Rect Camera::worldViewRect() const {
    const Vec3 p = sceneObject().position();
    const float halfH = orthographicSize_;
    const float halfW = orthographicSize_ * aspect();
    return {p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

// Divides by the view's size, so neither the orthographic size nor the screen width may be zero.
Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Rect view = worldViewRect();
    const float camZ = sceneObject().position().z;
    return {(world.x - view.x) / view.width, (world.y - view.y) / view.height, world.z - camZ};
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Rect view = worldViewRect();
    const float camZ = sceneObject().position().z;
    return {view.x + viewport.x * view.width, view.y + viewport.y * view.height, camZ + viewport.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    const Vec2 s = screenSize();
    return {s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0, screen.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    const Vec2 s = screenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Vec3 Camera::screenToWorldPoint(Vec2 screen, float depth) const {
    return screenToWorldPoint(Vec3{screen.x, screen.y, depth});
}

// The camera's position and the shared depth cancel out, leaving z at 0. With size 5 and 1080
// pixels of height, 108 pixels upwards give 1 unit.
Vec3 Camera::screenToWorldDelta(Vec2 from, Vec2 to, float depth) const {
    return screenToWorldPoint(to, depth) - screenToWorldPoint(from, depth);
}

} // namespace host
