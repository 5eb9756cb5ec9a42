#include "host/render/TextureUpload.h"

#include <cstring>

namespace host {

namespace {

void copyRowsFlipped(const std::uint8_t* source, std::size_t width, std::size_t rows, Uint32 format,
                     std::uint8_t* target, std::size_t pitch) {
    const std::size_t rowBytes = width * 4;
    if (format == SDL_PIXELFORMAT_RGBA32) {
        for (std::size_t r = 0; r < rows; ++r) {
            std::memcpy(target + r * pitch, source + (rows - 1 - r) * rowBytes, rowBytes);
        }
        return;
    }
    // ARGB8888 and XRGB8888: one 32-bit value, alpha (or nothing) in the high byte.
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* in = source + (rows - 1 - r) * rowBytes;
        auto* out = reinterpret_cast<Uint32*>(target + r * pitch);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = in + x * 4;
            out[x] = (Uint32{p[3]} << 24) | (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
        }
    }
}

void bleedIntoTransparent(const std::uint8_t* source, std::size_t width, std::size_t rows,
                          Uint32 format, std::uint8_t* target, std::size_t pitch) {
    const std::size_t rowBytes = width * 4;
    auto alphaAt = [&](std::size_t x, std::size_t y) { return source[y * rowBytes + x * 4 + 3]; };
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = source + y * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            if (row[x * 4 + 3] != 0) {
                continue;
            }
            // The most opaque of the four neighbours lends its colour.
            const std::uint8_t* from = nullptr;
            std::uint8_t best = 0;
            auto consider = [&](std::size_t nx, std::size_t ny) {
                const std::uint8_t a = alphaAt(nx, ny);
                if (a > best) {
                    best = a;
                    from = source + ny * rowBytes + nx * 4;
                }
            };
            if (x > 0) {
                consider(x - 1, y);
            }
            if (x + 1 < width) {
                consider(x + 1, y);
            }
            if (y > 0) {
                consider(x, y - 1);
            }
            if (y + 1 < rows) {
                consider(x, y + 1);
            }
            if (!from) {
                continue;
            }
            std::uint8_t* out = target + (rows - 1 - y) * pitch + x * 4;
            if (format == SDL_PIXELFORMAT_RGBA32) {
                out[0] = from[0];
                out[1] = from[1];
                out[2] = from[2];
                out[3] = 0;
            } else {
                const Uint32 v = (Uint32{from[0]} << 16) | (Uint32{from[1]} << 8) | from[2];
                std::memcpy(out, &v, sizeof v);
            }
        }
    }
}

} // namespace

PixelSummary summarizePixels(const Texture& texture) {
    PixelSummary summary;
    const PixelBuffer& pixels = texture.pixels();
    if (pixels.size() < 4) {
        return summary;
    }
    std::uint32_t first = 0;
    std::memcpy(&first, pixels.data(), 4);
    const bool promised = texture.opaque();
    summary.uniform = true;
    bool opaque = true;
    for (std::size_t i = 0; i < pixels.size() && (summary.uniform || (!promised && opaque));
         i += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + i, 4);
        summary.uniform = summary.uniform && pixel == first;
        opaque = opaque && pixels[i + 3] == 255;
    }
    summary.opaque = promised || opaque;
    std::memcpy(summary.rgba, pixels.data(), 4);
    return summary;
}

void writeUploadPixels(const Texture& texture, Uint32 format, std::uint8_t* target,
                       std::size_t pitch) {
    const auto width = static_cast<std::size_t>(texture.width());
    const auto rows = static_cast<std::size_t>(texture.height());
    copyRowsFlipped(texture.pixels().data(), width, rows, format, target, pitch);
    if (!texture.opaque()) {
        bleedIntoTransparent(texture.pixels().data(), width, rows, format, target, pitch);
    }
}

} // namespace host
