/*
 * Reads back the pixels of the display last set as source, and separately turns a texture into PNG
 * bytes in memory. Reading goes through a handle, so an empty one gives no picture. Encoding
 * copies the texture into an SDL surface and has SDL_image write that through a custom SDL_RWops,
 * whose callbacks find the output vector in the stream's user data.
 */
#include "host/backend/ScreenReadBack.h"

#include "host/backend/Display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <memory>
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

namespace {

// An SDL stream that appends what is written to a byte vector.
std::vector<std::uint8_t>& bytesOf(SDL_RWops* rw) {
    return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
}

Sint64 sizeOf(SDL_RWops* rw) {
    return static_cast<Sint64>(bytesOf(rw).size());
}

Sint64 seekIn(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asking where the stream stands is supported: the encoder writes straight through.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) {
        // Writes always append, so the current position and the end are the same number: the bytes
        // written so far.
        return sizeOf(rw);
    }
    return SDL_SetError("the PNG buffer cannot seek");
}

size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
    SDL_SetError("the PNG buffer is write-only");
    return 0;
}

size_t writeTo(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytesOf(rw).insert(bytesOf(rw).end(), bytes, bytes + size * count);
    return count;
}

int closeNothing(SDL_RWops*) {
    return 0;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct StreamDeleter {
    // Frees the stream structure alone, without calling its close callback; the byte vector
    // belongs to encodePng.
    void operator()(SDL_RWops* rw) const { SDL_FreeRW(rw); }
};

} // namespace

std::vector<std::uint8_t> encodePng(const Texture& texture, bool keepAlpha) {
    const int w = texture.width();
    const int h = texture.height();
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormat(
        0, w, h, keepAlpha ? 32 : 24, keepAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        throw std::runtime_error(std::string("cannot make a picture to encode: ") + SDL_GetError());
    }
    const auto& pixels = texture.pixels();
    const int channels = keepAlpha ? 4 : 3;
    auto* out = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < h; ++row) {
        // Textures keep the bottom row first; a PNG starts at the top.
        const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(h - 1 - row) * w * 4;
        // Rows step by pitch because SDL pads them to four bytes: an RGB row of 5 pixels holds 15
        // bytes but takes 16.
        std::uint8_t* to = out + static_cast<std::size_t>(row) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            // The source step stays 4 bytes; with 3 channels the fourth, alpha, is left behind.
            std::copy_n(from + static_cast<std::size_t>(x) * 4, channels,
                        to + static_cast<std::size_t>(x) * channels);
        }
    }
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<SDL_RWops, StreamDeleter> stream(SDL_AllocRW());
    if (!stream) {
        throw std::runtime_error(std::string("cannot encode a PNG: ") + SDL_GetError());
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = sizeOf;
    stream->seek = seekIn;
    stream->read = readNothing;
    stream->write = writeTo;
    stream->close = closeNothing;
    stream->hidden.unknown.data1 = &bytes;
    // The final 0 keeps SDL_image from closing the stream, which the unique_ptr still owns.
    if (IMG_SavePNG_RW(surface.get(), stream.get(), 0) != 0) {
        throw std::runtime_error(std::string("cannot encode a PNG: ") + IMG_GetError());
    }
    return bytes;
}

} // namespace host
