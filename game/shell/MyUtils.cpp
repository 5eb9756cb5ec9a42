/*
 * Stateless helpers that answer from their arguments or from the engine's services. The collider
 * tests let the physics fill a fixed array on the stack and then search it by address, name or
 * tag. The position helpers go through the camera's viewport, as fractions of the canvas or of the
 * screen. The file digest throws inside, and the public method turns that into a log line and an
 * empty result.
 */
#include "game/shell/MyUtils.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/physics/Physics2D.h"
#include "host/services/Services.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <openssl/evp.h>
#include <stdexcept>

namespace velmora {

namespace {

// Returns a view of the filled front part of the caller's array. The view points into that array,
// which must outlive it, so each caller declares its own.
std::span<host::Collider2D*>
touching(const host::Collider2D& collider,
         std::array<host::Collider2D*, MyUtils::kOverlapCapacity>& into) {
    const int n = host::Physics2D::of(collider.engine()).overlapCollider(collider, into);
    return std::span<host::Collider2D*>(into.data(), static_cast<std::size_t>(n));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
struct DigestFreer {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Reads in blocks of 64 KiB, so a large file needs no more memory than a small one. Failures throw
// std::runtime_error; an empty file is no failure and gives the digest of no bytes.
std::string md5Base64(const std::string& path) {
    // Cleared so that the message below cannot show an error left by an earlier call.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw std::runtime_error("cannot open the file " + path + ": " + std::strerror(errno));
    }
    std::unique_ptr<EVP_MD_CTX, DigestFreer> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("cannot start an MD5 digest");
    }
    std::array<unsigned char, 64 * 1024> buffer{};
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (n > 0 && EVP_DigestUpdate(context.get(), buffer.data(), n) != 1) {
            throw std::runtime_error("the MD5 digest of " + path + " failed");
        }
        // A short block means the end or a read error, and ferror tells which. A file of exactly
        // 64 KiB fills the first block, so a second read of 0 bytes ends the loop.
        if (n < buffer.size()) {
            if (std::ferror(file.get())) {
                throw std::runtime_error("cannot read the file " + path + ": " +
                                         std::strerror(errno));
            }
            break;
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error("the MD5 digest of " + path + " failed");
    }
    // Base64 writes 4 characters for each 3 bytes begun, and EVP_EncodeBlock adds a zero byte,
    // hence the + 1. The 16 bytes of an MD5 digest give 24 characters; the returned count leaves
    // out the zero byte.
    std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> text{};
    const int written = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(text.data()),
                       static_cast<std::size_t>(written));
}

} // namespace

// The arctangent covers only -90 to 90 degrees, so the signs of dx and dy pick the quadrant
// afterwards. Offset (-1, 1) gives -45 + 180 = 135, (-1, -1) gives 45 + 180 = 225, and (1, -1)
// gives -45 + 360 = 315.
float MyUtils::GetAngle(host::Vec2 rotateObj, host::Vec2 center) {
    const float dx = rotateObj.x - center.x;
    const float dy = rotateObj.y - center.y;
    float a = 0.0f;
    // Dividing only for a non-zero dx keeps 0 / 0, which is not a number, out of the result at the
    // centre.
    if (dx != 0.0f) {
        a = static_cast<float>(std::atan(static_cast<double>(dy / dx))) * 57.29578f;
    } else if (dy != 0.0f) {
        // The arctangent of an infinite slope.
        a = dy > 0.0f ? 90.0f : -90.0f;
    }
    if ((dy > 0.0f && dx < 0.0f) || (dy < 0.0f && dx < 0.0f)) {
        return a + 180.0f;
    }
    if (dy < 0.0f && dx > 0.0f) {
        return a + 360.0f;
    }
    return a;
}

host::Vec2 MyUtils::WorldToCanvasPosition(const host::RectTransform& canvas,
                                          const host::Camera& camera, host::Vec3 position) {
    // Viewport fractions are scaled by the canvas size: (0.5, 0.5) on a 750 by 1334 canvas gives
    // (375, 667). The result is not clamped to the canvas.
    const host::Vec3 v = camera.worldToViewportPoint(position);
    const host::Vec2 size = canvas.size();
    return {v.x * size.x, v.y * size.y};
}

host::Vec3 MyUtils::CanvasToWorldPosition(const host::RectTransform& canvas,
                                          const host::Camera& camera, host::Vec3 position) {
    (void)canvas;
    const host::ScreenInfo& screen = host::Services::screen();
    const host::Vec3 w =
        camera.viewportToWorldPoint({position.x / static_cast<float>(screen.width()),
                                     position.y / static_cast<float>(screen.height()), position.z});
    return {w.x, w.y, position.z};
}

std::shared_ptr<host::Texture> MyUtils::ScaleTexture2D(const host::Texture& source, int targetWidth,
                                                       int targetHeight) {
    if (targetWidth < 1 || targetHeight < 1 || targetWidth > kMaxScaledSide ||
        targetHeight > kMaxScaledSide) {
        throw std::invalid_argument("ScaleTexture2D: cannot make a picture of " +
                                    std::to_string(targetWidth) + "x" +
                                    std::to_string(targetHeight));
    }
    auto result = std::make_shared<host::Texture>(targetWidth, targetHeight);
    // Sampling starts at 0 and stops short of 1: a target width of 4 reads at 0, 0.25, 0.5 and
    // 0.75.
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            result->setPixel(
                x, y,
                source.getPixelBilinear(static_cast<float>(x) / static_cast<float>(targetWidth),
                                        static_cast<float>(y) / static_cast<float>(targetHeight)));
        }
    }
    result->apply();
    return result;
}

bool MyUtils::isPointHitCollider2D(host::Engine& engine, host::Vec2 point,
                                   const std::string& colliderObjName) {
    std::array<host::Collider2D*, kPointHitCapacity> hits{};
    const int n = host::Physics2D::of(engine).overlapPoint(point, hits);
    for (int i = 0; i < n; ++i) {
        if (hits[static_cast<std::size_t>(i)]->sceneObject().name() == colliderObjName) {
            return true;
        }
    }
    return false;
}

bool MyUtils::isTwoCollider2DTouching(const host::Collider2D& collider,
                                      const host::Collider2D& other) {
    std::array<host::Collider2D*, kOverlapCapacity> hits{};
    for (host::Collider2D* c : touching(collider, hits)) {
        // Compared by address, so another collider on the same scene object does not count.
        if (c == &other) {
            return true;
        }
    }
    return false;
}

// Returns the first match in the order the physics reports, or null. The pointer is borrowed: the
// caller does not own the object.
host::SceneObject* MyUtils::getCollider2DTouchedObject(const host::Collider2D& collider,
                                                       const std::string& objectName) {
    std::array<host::Collider2D*, kOverlapCapacity> hits{};
    for (host::Collider2D* c : touching(collider, hits)) {
        if (c->sceneObject().name() == objectName) {
            return &c->sceneObject();
        }
    }
    return nullptr;
}

bool MyUtils::isCollider2DTouchedOtherByTag(const host::Collider2D& collider,
                                            const std::string& tag) {
    std::array<host::Collider2D*, kOverlapCapacity> hits{};
    for (host::Collider2D* c : touching(collider, hits)) {
        if (c->sceneObject().tag() == tag) {
            return true;
        }
    }
    return false;
}

bool MyUtils::isCollider2DTouchingOther(const host::Collider2D& collider,
                                        const std::string& otherName) {
    std::array<host::Collider2D*, kOverlapCapacity> hits{};
    for (host::Collider2D* c : touching(collider, hits)) {
        if (c->sceneObject().name() == otherName) {
            return true;
        }
    }
    return false;
}

float MyUtils::GetScreenResolutionRate() {
    const host::ScreenInfo& screen = host::Services::screen();
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    // Sorting the sides makes the answer the same in portrait and landscape: 750 by 1334 and 1334
    // by 750 both give about 1.78.
    const float longer = h < w ? w : h;
    const float shorter = h < w ? h : w;
    return shorter > 0.0f ? longer / shorter : 1.0f;
}

bool MyUtils::IsNetworkAvailable() {
    return host::Services::reachability().isReachable();
}

// Judges by shape alone, whatever the device: 1000 by 2000 gives 2.0 and passes, 750 by 1334 gives
// about 1.78 and does not.
bool MyUtils::IsiPhoneX() {
    return GetScreenResolutionRate() >= 1.98f;
}

std::optional<std::string> MyUtils::getFileMD5Base64(const std::string& savePath) {
    try {
        return md5Base64(savePath);
    } catch (const std::exception& e) {
        host::log::error("....................Exception:", e.what(),
                         " StackTrace: at velmora::MyUtils::getFileMD5Base64(", savePath, ")");
        return std::nullopt;
    }
}

} // namespace velmora
