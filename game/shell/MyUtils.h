// Small helpers: an angle, world and canvas positions, picture rescaling, 2D collider overlaps,
// the screen's shape, the network and a file's MD5 digest. No game state.
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/SceneObject.h"
#include "host/physics/Collider2D.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class MyUtils {
public:
    MyUtils() = delete;

    // The largest picture ScaleTexture2D makes, per side.
    static constexpr int kMaxScaledSide = 8192;
    // How many colliders the point and overlap tests look at; any more are not seen.
    static constexpr int kPointHitCapacity = 8;
    static constexpr int kOverlapCapacity = 16;

    // Degrees of rotateObj seen from center: 0 to 360 off the axes; on them the plain
    // arctangent (0 to the right, 90 above, 0 to the left, -90 below). 0 at the centre itself.
    static float GetAngle(host::Vec2 rotateObj, host::Vec2 center);

    // The world position's place on the canvas, measured from its bottom-left corner in the
    // canvas rectangle's units.
    static host::Vec2 WorldToCanvasPosition(const host::RectTransform& canvas,
                                            const host::Camera& camera, host::Vec3 position);
    // The world point of a position given in screen pixels (despite its name), keeping the
    // given z; the canvas is not used.
    static host::Vec3 CanvasToWorldPosition(const host::RectTransform& canvas,
                                            const host::Camera& camera, host::Vec3 position);

    // A new picture of the given size sampled bilinearly from the source (unchanged). Throws
    // std::invalid_argument for a side below 1 or above kMaxScaledSide.
    static std::shared_ptr<host::Texture> ScaleTexture2D(const host::Texture& source,
                                                         int targetWidth, int targetHeight);

    // Collider tests (see host/physics/Physics2D.h): a point against the engine's colliders, a
    // collider against the colliders of its own engine.
    static bool isPointHitCollider2D(host::Engine& engine, host::Vec2 point,
                                     const std::string& colliderObjName);
    static bool isTwoCollider2DTouching(const host::Collider2D& collider,
                                        const host::Collider2D& other);
    static host::SceneObject* getCollider2DTouchedObject(const host::Collider2D& collider,
                                                         const std::string& objectName);
    static bool isCollider2DTouchedOtherByTag(const host::Collider2D& collider,
                                              const std::string& tag);
    static bool isCollider2DTouchingOther(const host::Collider2D& collider,
                                          const std::string& otherName);

    // The longer screen side over the shorter, at least 1 (1 for a screen of no size).
    static float GetScreenResolutionRate();
    static bool IsNetworkAvailable();
    // A screen at least 1.98 times as long as it is wide.
    static bool IsiPhoneX();

    // The Base64 text of the MD5 digest of the file's whole contents; nothing (and an error
    // line in the log) when the file cannot be read.
    static std::optional<std::string> getFileMD5Base64(const std::string& savePath);
};

} // namespace velmora
