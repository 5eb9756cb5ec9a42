// Picture files made by the real encoders (libspng, TurboJPEG, libwebp), for tests that read them.
// Pixels are given as a file stores them: RGBA, top row first.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spng.h>
#include <stdexcept>
#include <string>
#include <turbojpeg.h>
#include <vector>
#include <webp/encode.h>

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

// Pixels lie four bytes each with no padding between rows, so rgba must hold width * height * 4
// bytes. The encoders below rely on that and do not check it.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    Bytes rgba; // top row first

    // Points at the red byte of a pixel, with green, blue and alpha after it. In a picture 10
    // wide, at(3, 2) is byte (2 * 10 + 3) * 4 = 92. Nothing checks the range, and resizing rgba
    // makes the pointer stale.
    std::uint8_t* at(int x, int line) {
        return rgba.data() + (static_cast<std::size_t>(line) * width + x) * 4;
    }
};

inline RgbaPicture blankPicture(int width, int height, std::uint8_t alpha = 0) {
    RgbaPicture p{width, height, Bytes(static_cast<std::size_t>(width) * height * 4, 0)};
    // Alpha is the fourth byte of a pixel, so the walk starts at 3; the colour bytes stay 0.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        p.rgba[i] = alpha;
    }
    return p;
}

template <class Pixels> Bytes bytesOf(const Pixels& pixels) {
    return Bytes(pixels.begin(), pixels.end());
}

// The rows reversed: what a decoder gives (bottom row first) for a picture given top row first.
inline Bytes bottomRowFirst(const RgbaPicture& p) {
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    Bytes out(p.rgba.size());
    for (int y = 0; y < p.height; ++y) {
        // With height 3, output row 0 is copied from input row 2, row 1 from row 1 and row 2 from
        // row 0.
        std::memcpy(out.data() + row * y, p.rgba.data() + row * (p.height - 1 - y), row);
    }
    return out;
}

enum class PngKind { Rgba, Rgb, Gray };

inline Bytes encodePng(const RgbaPicture& p, PngKind kind = PngKind::Rgba,
                       bool interlaced = false) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Makes libspng collect the file in memory, which spng_get_png_buffer below needs.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(p.width);
    ihdr.height = static_cast<std::uint32_t>(p.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = kind == PngKind::Rgba  ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                      : kind == PngKind::Rgb ? SPNG_COLOR_TYPE_TRUECOLOR
                                             : SPNG_COLOR_TYPE_GRAYSCALE;
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    const int channels = kind == PngKind::Rgba ? 4 : kind == PngKind::Rgb ? 3 : 1;
    Bytes raw;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        // Keeps the first channels bytes of each pixel: 10 20 30 255 becomes 10 20 30 for Rgb and
        // 10 for Gray. Gray is therefore the red value, not a mix of the three colours.
        raw.insert(raw.end(), p.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                   p.rgba.begin() + static_cast<std::ptrdiff_t>(i) + channels);
    }
    // SPNG_FMT_PNG says that raw already has the layout the header declares, and finalizing writes
    // the end chunk, so the buffer is a complete file.
    int err = spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    void* png = err == 0 ? spng_get_png_buffer(ctx, &size, &err) : nullptr;
    // The fetched buffer belongs to the caller and outlives the context; it is released with free
    // once copied.
    spng_ctx_free(ctx);
    if (png == nullptr) {
        throw std::runtime_error(std::string("cannot encode a PNG: ") + spng_strerror(err));
    }
    Bytes out(static_cast<const std::uint8_t*>(png), static_cast<const std::uint8_t*>(png) + size);
    std::free(png);
    return out;
}

inline Bytes encodeJpeg(const RgbaPicture& p, int quality = 95) {
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows, and 4:4:4 keeps colour at full resolution. JPEG has
    // no alpha, so that byte is dropped. TurboJPEG allocates the output, hence tjFree.
    const int err = tjCompress2(tj, p.rgba.data(), p.width, 0, p.height, TJPF_RGBA, &jpeg, &size,
                                TJSAMP_444, quality, 0);
    tjDestroy(tj);
    if (err != 0) {
        throw std::runtime_error("cannot encode a JPEG");
    }
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

inline Bytes encodeWebp(const RgbaPicture& p) {
    std::uint8_t* webp = nullptr;
    // The stride is in bytes. Lossless covers visible pixels: with libwebp's default settings the
    // colour under alpha 0 may change, so compare such pixels by alpha alone.
    const std::size_t size =
        WebPEncodeLosslessRGBA(p.rgba.data(), p.width, p.height, p.width * 4, &webp);
    if (size == 0) {
        throw std::runtime_error("cannot encode a WebP");
    }
    Bytes out(webp, webp + size);
    WebPFree(webp);
    return out;
}

inline void writeBytes(const std::string& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A PNG of the given header size and nothing else: the size is all a decoder may trust.
inline Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The PNG signature, then a chunk length of 13, which counts the data alone: 4 bytes of width,
    // 4 of height and the 5 below.
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height}) {
        // PNG numbers are big-endian: a width of 300 is pushed as 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    out.insert(out.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, not interlaced
    std::uint32_t crc = 0xFFFFFFFFu;
    // A chunk's CRC covers its type and data but not its length, so it starts after 8 signature
    // and 4 length bytes and takes in 17 bytes.
    for (std::size_t i = 12; i < out.size(); ++i) {
        crc ^= out[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives all ones when the low bit is set and 0 otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return out;
}

} // namespace velmora::testing
