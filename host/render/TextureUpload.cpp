#include "host/render/TextureUpload.h"

#include <algorithm>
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
    // ARGB8888 and XRGB8888: one 32-bit value, alpha (or nothing) in the high byte. RGBA bytes
    // read as a little-endian value are 0xAABBGGRR, so only red and blue trade places: a loop of
    // shifts and masks on whole values, which the compiler turns into vector code.
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* in = source + (rows - 1 - r) * rowBytes;
        std::uint8_t* out = target + r * pitch;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, in + x * 4, 4);
            if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            } else {
                v = (v << 24) | (v >> 8); // 0xRRGGBBAA to 0xAARRGGBB
            }
            std::memcpy(out + x * 4, &v, 4);
        }
    }
}

// Whether any pixel of [x0, x1) in the row has an alpha above 0.
bool anyVisible(const std::uint8_t* row, std::size_t x0, std::size_t x1) {
    std::uint32_t alphas = 0;
    for (std::size_t x = x0; x < x1; ++x) {
        alphas |= row[x * 4 + 3];
    }
    return alphas != 0;
}

void bleedIntoTransparent(const std::uint8_t* source, std::size_t width, std::size_t rows,
                          Uint32 format, std::uint8_t* target, std::size_t pitch) {
    const std::size_t rowBytes = width * 4;
    auto alphaAt = [&](std::size_t x, std::size_t y) { return source[y * rowBytes + x * 4 + 3]; };
    // Only a transparent pixel beside a visible one changes: blocks of pixels whose row and the
    // rows above and below hold nothing visible (a block and one pixel to each side) are passed
    // over whole, which is most of a cover.
    constexpr std::size_t kBlock = 16;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = source + y * rowBytes;
        const std::uint8_t* below = y > 0 ? row - rowBytes : nullptr;
        const std::uint8_t* above = y + 1 < rows ? row + rowBytes : nullptr;
        for (std::size_t bx = 0; bx < width; bx += kBlock) {
            const std::size_t end = std::min(width, bx + kBlock);
            const std::size_t from = bx > 0 ? bx - 1 : 0;
            const std::size_t to = std::min(width, end + 1);
            if (!anyVisible(row, from, to) && (!below || !anyVisible(below, bx, end)) &&
                (!above || !anyVisible(above, bx, end))) {
                continue;
            }
            for (std::size_t x = bx; x < end; ++x) {
                if (row[x * 4 + 3] != 0) {
                    continue;
                }
                // The most opaque of the four neighbours lends its colour.
                const std::uint8_t* lender = nullptr;
                std::uint8_t best = 0;
                auto consider = [&](std::size_t nx, std::size_t ny) {
                    const std::uint8_t a = alphaAt(nx, ny);
                    if (a > best) {
                        best = a;
                        lender = source + ny * rowBytes + nx * 4;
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
                if (!lender) {
                    continue;
                }
                std::uint8_t* out = target + (rows - 1 - y) * pitch + x * 4;
                if (format == SDL_PIXELFORMAT_RGBA32) {
                    out[0] = lender[0];
                    out[1] = lender[1];
                    out[2] = lender[2];
                    out[3] = 0;
                } else {
                    const Uint32 v =
                        (Uint32{lender[0]} << 16) | (Uint32{lender[1]} << 8) | lender[2];
                    std::memcpy(out, &v, sizeof v);
                }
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
