// libFuzzer target for picture files: any bytes are refused with a reason or decode to a picture
// whose pixels match its header, and its difference regions lie inside it; nothing crashes,
// hangs or reads past the input. Seeds: fuzz/corpus/PictureFuzz (a small PNG, JPEG and WebP).
#include "game/puzzle/DiffRegions.h"
#include "host/base/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // Small pictures keep each input cheap; the limit check itself is the same at any size.
    host::PictureLimits limits;
    limits.maxSide = 1024;
    bool headerRead = false;
    host::PictureHeader header;
    try {
        header = host::readPictureHeader(bytes, limits);
        headerRead = true;
    } catch (const host::PictureError&) {
    }
    try {
        const host::Picture picture = host::decodePicture(bytes, limits);
        const auto w = static_cast<std::size_t>(picture.width());
        const auto h = static_cast<std::size_t>(picture.height());
        if (!headerRead || picture.header.width != header.width ||
            picture.header.height != header.height || picture.header.format != header.format ||
            picture.header.hasAlpha != header.hasAlpha || picture.rgba.size() != w * h * 4) {
            std::abort();
        }
        for (std::size_t i = 3; picture.opaque && i < picture.rgba.size(); i += 4) {
            if (picture.rgba[i] != 255) {
                std::abort();
            }
        }
        for (const velmora::DiffArea& a :
             velmora::extractDiffAreas(picture.rgba.data(), picture.width(), picture.height())) {
            if (a.left < 0 || a.bottom < 0 || a.right >= picture.width() ||
                a.top >= picture.height() || a.left > a.right || a.bottom > a.top) {
                std::abort();
            }
        }
    } catch (const host::PictureError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
