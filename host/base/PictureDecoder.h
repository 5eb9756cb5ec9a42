// Picture files: the one rule for which formats are read, and the decoders that read them.
//
// A picture is PNG, JPEG or WebP, told apart by the first bytes of the file (its signature),
// never by its name: a BMP or SVG renamed to .png is refused, a JPEG renamed to .png is read as
// the JPEG it is. The file name only lets the resource loader find a picture by name
// (pictureExtensions()).
//
// Every decoder works on the whole file in memory and fails at once, with a reason, on data that
// is cut short or damaged: PNG through libspng (checksums verified), JPEG through TurboJPEG with
// every libjpeg warning treated as an error (a cut-short JPEG is refused, not padded with grey),
// WebP through libwebp. The size in the header is checked against the limits before any pixel
// memory is spent.
//
// Pixels come out as the engine's textures hold them: RGBA8, rows tightly packed, bottom row
// first. Each decoder writes its rows there directly; no picture is flipped or converted after.
//
// Errors are PictureError, whose text says what is wrong with the data ("the PNG data is cut
// short ..."), not which file held it: the caller names the file.
#pragma once

#include "host/base/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

enum class PictureFormat { Png, Jpeg, WebP };

// "PNG", "JPEG", "WebP".
const char* toString(PictureFormat format);

// The file endings the resource loader tries for a picture name, in order.
const std::vector<std::string>& pictureExtensions();

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PictureLimits {
    // Neither side may exceed this; a texture of that size is what phones still upload.
    int maxSide = 8192;
    // The largest picture file read (the bytes, before decoding).
    std::size_t maxFileBytes = std::size_t{256} << 20;
};

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
    // The file has transparency: an alpha channel, or a PNG transparency chunk.
    bool hasAlpha = false;
};

struct Picture {
    PictureHeader header;
    // Every alpha is 255: no alpha channel, or one that turned out to be all opaque.
    bool opaque = false;
    // width × height × 4 bytes, RGBA, bottom row first.
    PixelBuffer rgba;

    int width() const { return header.width; }
    int height() const { return header.height; }
};

// The format the signature names, or nothing.
std::optional<PictureFormat> detectPictureFormat(std::span<const std::uint8_t> bytes);

// The format, size and transparency from the header alone; throws PictureError for anything
// that is not one of the three formats, a header that cannot be read, or a size beyond the
// limits.
PictureHeader readPictureHeader(std::span<const std::uint8_t> bytes, const PictureLimits& limits);

// The whole picture; throws PictureError.
Picture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});

// A JPEG (always opaque) decoded straight into rows of 4-byte pixels in the given byte order, top
// row first, `pitch` bytes apart, every fourth byte 255: a renderer's own memory, with no RGBA
// copy of the picture made on the way. The header's size must be width × height. Throws
// PictureError, as decodePicture does.
void decodeJpegInto(std::span<const std::uint8_t> bytes, PixelOrder order, std::uint8_t* target,
                    std::size_t pitch, int width, int height, const PictureLimits& limits = {});

// The bytes of a picture file: a regular file of at most limits.maxFileBytes. Throws
// PictureError ("no such file", "a folder, not a file", "the file is 300 MiB ...").
std::vector<std::uint8_t> readPictureFile(const std::filesystem::path& file,
                                          const PictureLimits& limits = {});

} // namespace host
