/*
 * Stores a picture's bytes and, for an on-demand texture, decides when they come into being, go
 * and come back. Readers pass through ensurePixels(), which calls makePixels() when there is a
 * Pending; that runs the source under the lock and publishes the result through two atomic flags.
 * releasePixels() clears one flag, so the next reader runs the source again, while
 * writeOpaqueInto() bypasses the buffer altogether. A failure on either path ends in the same
 * state: a zeroed buffer, no source and no writer.
 */
#include "host/base/Texture.h"

#include "host/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace host {

namespace {
// Rounds to the nearest step rather than cutting off: 0.5 gives 127.5 and so 128. The clamp comes
// first because a value such as 1.2 would give 306, which does not fit a byte.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

unsigned long long Texture::freshVersion() {
    // Textures are made on any thread (a tool's text, a stage's pictures beside a search).
    static std::atomic<unsigned long long> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The max() calls keep a negative size from turning into a huge unsigned count before anything is
// checked. A size of -1 by 4 allocates nothing here and is then refused by the constructor this
// one delegates to.
Texture::Texture(int width, int height)
    : Texture(width, height,
              PixelBuffer(static_cast<std::size_t>(std::max(width, 0)) *
                              static_cast<std::size_t>(std::max(height, 0)) * 4,
                          0)) {}

Texture::Texture(int width, int height, const std::vector<std::uint8_t>& rgba)
    : Texture(width, height, PixelBuffer(rgba.begin(), rgba.end())) {}

Texture::Texture(int width, int height, PixelBuffer rgba, bool opaque)
    : width_(width), height_(height), pixels_(std::move(rgba)), opaque_(opaque) {
    // The signs are tested apart from the product because unsigned arithmetic wraps: -1 by -1
    // would multiply to 1 and accept a 4-byte buffer.
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("texture pixel data does not match its size");
    }
}

// What an on-demand texture shares between threads. A thread that reads made as true with acquire
// also sees the pixels_ written before the release store, so readers of finished pixels need no
// lock.
struct Texture::Pending {
    std::mutex mutex;
    std::atomic<bool> made{false};
    std::atomic<bool> madeOnce{false}; // opaque_ is known
    PixelSource source;                // kept to make them again; none once written to
    OpaqueWriter writer;               // an opaque picture's, into a renderer's memory
    std::string failure;               // why they could not be made
};

Texture::Texture(OnDemand, int width, int height, PixelSource source)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pending_(std::make_unique<Pending>()), opaque_(false) {
    if (width < 0 || height < 0) {
        throw std::invalid_argument("texture pixel data does not match its size");
    }
    pending_->source = std::move(source);
}

// An empty writer leaves a plain on-demand texture. With a writer the opacity is already known, so
// madeOnce is set at once and opaque() answers without decoding anything.
Texture::Texture(OnDemand, int width, int height, PixelSource source, OpaqueWriter writer)
    : Texture(OnDemand{}, width, height, std::move(source)) {
    pending_->writer = std::move(writer);
    if (pending_->writer) {
        opaque_ = true;
        pending_->madeOnce.store(true, std::memory_order_release);
    }
}

// These are defaulted here rather than in the header because destroying a unique_ptr to Pending
// needs the complete type.
Texture::Texture(Texture&&) noexcept = default;
Texture& Texture::operator=(Texture&&) noexcept = default;
Texture::~Texture() = default;

bool Texture::hasPixels() const {
    return !pending_ || pending_->made.load(std::memory_order_acquire);
}

std::string Texture::failure() const {
    if (!pending_) {
        return {};
    }
    std::lock_guard lock(pending_->mutex);
    return pending_->failure;
}

bool Texture::opaqueKnown() const {
    return !pending_ || pending_->madeOnce.load(std::memory_order_acquire);
}

// Requires a source, since without one the pixels could not come back. madeOnce stays set, so
// opaque() still answers without making them again. Swapping with an empty temporary gives the
// memory back at the end of that statement.
bool Texture::releasePixels() const {
    if (!pending_) {
        return false;
    }
    std::lock_guard lock(pending_->mutex);
    if (!pending_->made.load(std::memory_order_relaxed) || !pending_->source) {
        return false;
    }
    PixelBuffer().swap(pixels_);
    pending_->made.store(false, std::memory_order_release);
    return true;
}

bool Texture::writesOpaqueInto() const {
    return pending_ && pending_->writer && !pending_->made.load(std::memory_order_acquire);
}

// Success leaves made false: pixels_ stays empty, the same call can be repeated, and a later
// pixels() still runs the source.
bool Texture::writeOpaqueInto(PixelOrder order, std::uint8_t* target, std::size_t pitch) const {
    if (!pending_) {
        return false;
    }
    std::lock_guard lock(pending_->mutex);
    if (!pending_->writer || pending_->made.load(std::memory_order_relaxed)) {
        return false;
    }
    try {
        pending_->writer(order, target, pitch);
        return true;
    } catch (const std::exception& error) {
        log::error("texture '", name_, "': ", error.what());
        pending_->failure = error.what();
        // The zeroed buffer and the flag are in place before the release store of made, so a
        // thread that skips the lock finds a complete transparent picture.
        pixels_ = PixelBuffer(
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
        opaque_ = false;
        pending_->source = nullptr;
        pending_->writer = nullptr;
        pending_->made.store(true, std::memory_order_release);
        return false;
    }
}

// Needs a Pending, which ensurePixels() checks. The flag is tested once without the lock for the
// common case and again under it, because another thread may have made the pixels while this one
// waited.
void Texture::makePixels() const {
    Pending& pending = *pending_;
    if (pending.made.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard lock(pending.mutex);
    if (pending.made.load(std::memory_order_relaxed)) {
        return;
    }
    const std::size_t size =
        static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    try {
        if (!pending.source) {
            throw std::runtime_error("its pixels cannot be made");
        }
        // Runs with the mutex held, so a source must not ask this same texture for its pixels or
        // its failure: the mutex is not recursive.
        MadePixels made = pending.source();
        if (made.rgba.size() != size) {
            throw std::runtime_error("the pixels made are not " + std::to_string(width_) + "x" +
                                     std::to_string(height_));
        }
        pixels_ = std::move(made.rgba);
        // Once madeOnce is set, opaque() reads opaque_ without the lock, so a second making must
        // not write it.
        if (!pending.madeOnce.load(std::memory_order_relaxed)) {
            opaque_ = made.opaque; // made again, they are the same pixels
        }
    } catch (const std::exception& error) {
        log::error("texture '", name_, "': ", error.what());
        pending.failure = error.what();
        pixels_ = PixelBuffer(size, 0);
        opaque_ = false;
        pending.source = nullptr; // transparent from now on, said once
        pending.writer = nullptr;
    }
    pending.made.store(true, std::memory_order_release);
    pending.madeOnce.store(true, std::memory_order_release);
}

std::vector<Color> Texture::getPixels() const {
    ensurePixels();
    std::vector<Color> out(pixels_.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &pixels_[i * 4];
        out[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    return out;
}

// An empty texture has no edge to clamp to: the upper bound would be -1, below the lower one. In a
// texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Texture::getPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) {
        return Color::clear();
    }
    ensurePixels();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)) *
                 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Ignores a position outside the picture, where getPixel() clamps it. The version does not change
// here; after a batch of writes the caller calls apply().
void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    // Must come before the source is dropped: with no source, makePixels() would fail and leave
    // the picture transparent.
    ensurePixels();
    if (pending_ && pending_->source) {
        std::lock_guard lock(pending_->mutex);
        pending_->source = nullptr; // the pixels are now its own: never let go
    }
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)) *
                               4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
    if (p[3] != 255) {
        opaque_ = false;
    }
}

Color Texture::getPixelBilinear(float u, float v) const {
    // Texel centres sit at (i + 0.5) / width.
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_) - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    auto lerp = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    };
    const Color bottom = lerp(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    const Color top = lerp(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return lerp(bottom, top, ty);
}

// The texture must not be null. Only its size and name are read, so an on-demand picture stays
// unmade. A 200 by 100 texture with the default fraction gets its pivot at (100, 50).
std::shared_ptr<Sprite> Sprite::ofTexture(std::shared_ptr<Texture> texture, Vec2 pivotFraction,
                                          float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    sprite->name = texture->name();
    sprite->rect = {0, 0, w, h};
    sprite->pivot = {w * pivotFraction.x, h * pivotFraction.y};
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->texture = std::move(texture);
    return sprite;
}

} // namespace host
