// Textures with readable pixels, and sprites cut from them.
//
// Pixels are RGBA8, rows bottom row first (row 0 is the bottom of the picture), so that picture
// coordinates and world coordinates both grow upwards. A drawing backend uploads a texture the
// first time it draws it and again after apply() has been called since.
//
// A texture may be made of its size alone and get its pixels the first time anything needs them
// (OnDemand: a picture file whose header has been read): a screen's hidden panels then cost
// neither the decoding nor the memory of their pixels until they show. Making the pixels may
// happen on any thread that asks first (a region search reading a cover while the main thread
// decodes the stage's picture); it happens once. When it fails, the failure is logged once and
// the texture is transparent, as a picture that could not be read must not stop a frame.
//
// A backend that keeps its own copy of what it uploads lets such a texture's pixels go once they
// are uploaded (releasePixels): they are made again from their source, the same pixels, the next
// time anything needs them. A texture whose pixels were written to keeps them. Letting them go is
// for the main thread while no other thread reads them: the stage load waits for its region
// search before anything of the stage is drawn.
#pragma once

#include "host/base/Math.h"
#include "host/base/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Texture {
public:
    Texture(int width, int height); // transparent black
    // `opaque` promises that every alpha is 255 (a decoder knows it): such a texture is drawn
    // without blending. A write of a pixel that is not fully opaque drops the promise.
    Texture(int width, int height, PixelBuffer rgbaBottomRowFirst, bool opaque = false);
    // The same from a plain byte vector, which is copied.
    Texture(int width, int height, const std::vector<std::uint8_t>& rgbaBottomRowFirst);

    // What makes an on-demand texture's pixels: width × height × 4 bytes, bottom row first, and
    // whether every alpha is 255. It may throw (the message is logged with the texture's name).
    struct MadePixels {
        PixelBuffer rgba;
        bool opaque = false;
    };
    using PixelSource = std::function<MadePixels()>;
    struct OnDemand {};
    Texture(OnDemand, int width, int height, PixelSource source);
    // An opaque one (a JPEG) whose source can also write its pixels, top row first, straight into
    // a renderer's memory (see writeOpaqueInto). It may throw, as the source may.
    using OpaqueWriter =
        std::function<void(PixelOrder order, std::uint8_t* target, std::size_t pitch)>;
    Texture(OnDemand, int width, int height, PixelSource source, OpaqueWriter writer);

    Texture(Texture&&) noexcept;
    Texture& operator=(Texture&&) noexcept;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Known once the pixels have been made, also after they have been let go.
    bool opaque() const {
        if (!opaqueKnown()) {
            ensurePixels();
        }
        return opaque_;
    }
    // Whether the pixels exist now (they always do but for an on-demand texture not yet used or
    // whose pixels were let go).
    bool hasPixels() const;
    // Why its pixels could not be made (they are then transparent), once that has been tried;
    // empty otherwise. A loader that must not show a picture it could not read asks this after
    // making them.
    std::string failure() const;
    // An on-demand texture's pixels go, to be made again from their source when next needed;
    // false (and nothing changes) for any other texture, or one whose pixels were written to.
    // Main thread, and only while no other thread reads them and no reference from pixels() is
    // kept: a backend calls it after an upload.
    bool releasePixels() const;
    // Whether writeOpaqueInto can write the pixels now: an opaque on-demand texture whose pixels
    // are not made.
    bool writesOpaqueInto() const;
    // Writes those pixels, top row first, `pitch` bytes apart, in the given byte order (every
    // fourth byte 255) into `target` without making them: a backend uploading a picture it keeps
    // its own copy of. False when it cannot (then pixels() is the way), also when the writer
    // failed, which is logged once as a failure to make the pixels is: the texture is then
    // transparent.
    bool writeOpaqueInto(PixelOrder order, std::uint8_t* target, std::size_t pitch) const;
    void setName(std::string name) { name_ = std::move(name); }

    // All pixels, bottom row first, 4 bytes each.
    const PixelBuffer& pixels() const {
        ensurePixels();
        return pixels_;
    }
    std::vector<Color> getPixels() const;
    Color getPixel(int x, int y) const; // clamped to the edges
    void setPixel(int x, int y, Color color);
    // Bilinear sample at normalised coordinates (0,0 bottom-left, 1,1 top-right), clamped.
    Color getPixelBilinear(float u, float v) const;
    // Marks the pixels changed: the next draw uploads them again.
    void apply() { version_ = freshVersion(); }
    // Names the texture's present pixels: no two textures of the process, and no two states of
    // one texture, ever share a version, so a drawn frame that names the same texture at the
    // same version shows the same pixels, even where a texture was freed and another one made
    // at its address.
    unsigned long long version() const { return version_; }

    // A backend keeps its uploaded copy here, with the version it was made from.
    struct BackendCopy {
        virtual ~BackendCopy() = default;
        unsigned long long version = 0;
    };
    std::unique_ptr<BackendCopy>& backendCopy() const { return backendCopy_; }

private:
    int width_;
    int height_;
    std::string name_;
    mutable PixelBuffer pixels_;
    static unsigned long long freshVersion();
    void ensurePixels() const {
        if (pending_) {
            makePixels();
        }
    }
    void makePixels() const;
    bool opaqueKnown() const;

    struct Pending;
    // Set for an on-demand texture, for its whole life (other threads may be asking for its
    // pixels); the pixels below are written once, under its lock.
    std::unique_ptr<Pending> pending_;
    mutable bool opaque_;
    unsigned long long version_ = freshVersion();
    mutable std::unique_ptr<BackendCopy> backendCopy_;
};

// A sprite: a rectangle of a texture, its pivot and its scale in the world.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;  // in texture pixels, origin bottom-left
    Vec2 pivot; // in pixels from the rectangle's bottom-left corner
    float pixelsPerUnit = 100.0f;
    std::string name;

    // A sprite of the whole texture with its pivot at the given fraction (0.5, 0.5: centre).
    static std::shared_ptr<Sprite> ofTexture(std::shared_ptr<Texture> texture,
                                             Vec2 pivotFraction = {0.5f, 0.5f},
                                             float pixelsPerUnit = 100.0f);
    // Size in world units.
    Vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // The sprite's local bounds: pivot at the origin.
    Rect localBounds() const {
        return {-pivot.x / pixelsPerUnit, -pivot.y / pixelsPerUnit, rect.width / pixelsPerUnit,
                rect.height / pixelsPerUnit};
    }
};

} // namespace host
