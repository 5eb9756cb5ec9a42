/*
 * Fetches the screen's pixels through whichever display was set last, and turns a texture into PNG
 * bytes in memory. Each read has the display draw its present state first, so it costs a frame's
 * drawing. The encoder shares no state with the read-back and takes any texture.
 */
#include "host/backend/ScreenReadBack.h"

#include "host/backend/Display.h"

#include <algorithm>
#include <cstdlib>
#include <spng.h>
#include <stdexcept>
#include <string>

namespace host {

void ScreenReadBack::setSource(Display& display) {
    source_ = Handle<Display>(display);
}

std::optional<Texture> ScreenReadBack::read() {
    Display* display = source_.get();
    if (!display) {
        return std::nullopt;
    }
    return display->readPixels();
}

std::vector<std::uint8_t> encodePng(const Texture& texture, bool keepAlpha) {
    const auto w = static_cast<std::size_t>(texture.width());
    const auto h = static_cast<std::size_t>(texture.height());
    const std::size_t channels = keepAlpha ? 4 : 3;
    const auto& pixels = texture.pixels();
    // Textures keep the bottom row first; a PNG starts at the top.
    std::vector<std::uint8_t> rows(w * h * channels);
    for (std::size_t row = 0; row < h; ++row) {
        // Flips the rows: with h = 3, output row 0 comes from texture row 2. The source stride is
        // 4 bytes a pixel whatever `channels` is; copying 3 of them drops the alpha.
        const std::uint8_t* from = pixels.data() + (h - 1 - row) * w * 4;
        std::uint8_t* to = rows.data() + row * w * channels;
        for (std::size_t x = 0; x < w; ++x) {
            std::copy_n(from + x * 4, channels, to + x * channels);
        }
    }
    // Its destructor frees the encoder on every way out, the throws below included.
    struct Context {
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        ~Context() { spng_ctx_free(ctx); }
    } encoder;
    const auto fail = [](int error) {
        return std::runtime_error(std::string("cannot encode a PNG: ") + spng_strerror(error));
    };
    if (encoder.ctx == nullptr) {
        throw std::runtime_error("cannot encode a PNG: out of memory");
    }
    // Must come before encoding, or there is no buffer for spng_get_png_buffer to hand over.
    spng_set_option(encoder.ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(w);
    header.height = static_cast<std::uint32_t>(h);
    header.bit_depth = 8;
    header.color_type = keepAlpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (const int error = spng_set_ihdr(encoder.ctx, &header)) {
        throw fail(error);
    }
    // SPNG_FMT_PNG takes the rows as laid out in the header, so color_type and `channels` must
    // change together; finalizing writes the closing chunk.
    if (const int error = spng_encode_image(encoder.ctx, rows.data(), rows.size(), SPNG_FMT_PNG,
                                            SPNG_ENCODE_FINALIZE)) {
        throw fail(error);
    }
    std::size_t size = 0;
    int error = 0;
    void* png = spng_get_png_buffer(encoder.ctx, &size, &error);
    if (png == nullptr) {
        throw fail(error);
    }
    // The caller owns the fetched buffer and freeing the encoder leaves it alone, hence the copy
    // and std::free.
    const auto* first = static_cast<const std::uint8_t*>(png);
    std::vector<std::uint8_t> bytes(first, first + size);
    std::free(png);
    return bytes;
}

} // namespace host
