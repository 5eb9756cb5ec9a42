/*
 * Turns the bytes of a picture file into RGBA pixels, or into just a header. The public functions
 * choose a format by signature and pass the bytes to one helper per library, which reads the
 * header, checks its size and only then sizes the pixel buffer and decodes into it. Library
 * failures become PictureError, and the PNG and JPEG handles are freed by destructors when one is
 * thrown. decodeJpegInto uses the same header check but writes into the caller's memory, while
 * readPictureFile supplies the bytes the others take.
 */
#include "host/base/PictureDecoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <spng.h>
#include <system_error>
#include <turbojpeg.h>
#include <webp/decode.h>

namespace host {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// The length is tested before memcmp, so input that is too short simply does not match. With at =
// 8 and a 4-byte prefix, 12 bytes are needed and a 10-byte file gives false.
bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix,
                std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// A view without the terminating zero, which would otherwise become part of the comparison. It
// does not own the text, so the text must outlive it, as string literals do.
std::span<const std::uint8_t> ascii(const char* text) {
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

// Rounds up, so a file just over a limit never shows as equal to it: 256 MiB plus one byte reads
// "257 MiB".
std::string mebibytes(std::uintmax_t bytes) {
    return std::to_string((bytes + (std::uintmax_t{1} << 20) - 1) >> 20) + " MiB";
}

// Takes long long so that the unsigned sizes from libspng and the int sizes from the other
// libraries both arrive unchanged. Passing it means both sides lie in 1..maxSide, which the later
// casts to int and the buffer sizes rely on: at the default 8192 a picture takes at most 8192 x
// 8192 x 4 bytes, or 256 MiB.
void checkSize(PictureFormat format, long long width, long long height,
               const PictureLimits& limits) {
    if (width <= 0 || height <= 0) {
        throw PictureError(std::string("the ") + toString(format) + " header gives a size of " +
                           std::to_string(width) + " x " + std::to_string(height) + " pixels");
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        throw PictureError(std::string("the ") + toString(format) + " picture is " +
                           std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; pictures may be at most " + std::to_string(limits.maxSide) +
                           " pixels on a side");
    }
}

// The width is widened before the multiplication, so the product is not computed in int.
std::size_t rowBytesOf(const PictureHeader& h) {
    return static_cast<std::size_t>(h.width) * 4;
}

// Looks at every fourth byte and stops at the first that is not 255, so the full cost is paid only
// when no transparent pixel comes early.
bool allOpaque(const std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

// --- PNG ---

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Spng = std::unique_ptr<spng_ctx, SpngDeleter>;

// Two libspng codes mean that the data ended too soon; every other code is reported as damage.
[[noreturn]] void pngFailed(int err) {
    const bool short_ = err == SPNG_EOF || err == SPNG_IO_EOF;
    throw PictureError(
        std::string(short_ ? "the PNG data is cut short (" : "the PNG data is damaged (") +
        spng_strerror(err) + ")");
}

// Leaves the context ready for decoding, with the header already parsed and checked. The context
// reads straight from the caller's bytes, so they must outlive it. Any throw on the way frees it
// through the unique_ptr.
Spng openPng(std::span<const std::uint8_t> bytes, const PictureLimits& limits, PictureHeader& out) {
    Spng ctx(spng_ctx_new(0));
    if (!ctx) {
        throw PictureError("out of memory for the PNG decoder");
    }
    // Text and other ancillary chunks are kept only up to these sizes: pixels need none of them.
    spng_set_chunk_limits(ctx.get(), std::size_t{1} << 20, std::size_t{4} << 20);
    if (const int err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) {
        pngFailed(err);
    }
    spng_ihdr ihdr{};
    if (const int err = spng_get_ihdr(ctx.get(), &ihdr)) {
        pngFailed(err);
    }
    checkSize(PictureFormat::Png, ihdr.width, ihdr.height, limits);
    out.format = PictureFormat::Png;
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                   ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Colour types without an alpha channel can still have a transparency chunk. SPNG_ECHUNKAVAIL
    // only says that there is none, so it is not a failure. Looking for it makes libspng read the
    // chunks before the pixel data, so damage there is already reported when just the header is
    // wanted.
    if (!out.hasAlpha) {
        spng_trns trns{};
        const int err = spng_get_trns(ctx.get(), &trns);
        if (err == 0) {
            out.hasAlpha = true;
        } else if (err != SPNG_ECHUNKAVAIL) {
            pngFailed(err);
        }
    }
    return ctx;
}

Picture decodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    Picture picture;
    Spng ctx = openPng(bytes, limits, picture.header);
    const std::size_t rowBytes = rowBytesOf(picture.header);
    const auto height = static_cast<std::uint32_t>(picture.height());
    // PixelBuffer leaves these bytes uninitialised, so they have no meaning until the rows below
    // have been decoded.
    picture.rgba.resize(rowBytes * height);
    // With no output buffer and the progressive flag, this call only prepares decoding; the pixels
    // come from spng_decode_row below. SPNG_DECODE_TRNS puts the transparency chunk into the alpha
    // bytes.
    if (const int err = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
        pngFailed(err);
    }
    // Row by row, each into its place counted from the bottom; the transparency test runs on
    // the row while it is still in the cache.
    spng_ihdr ihdr{};
    // openPng has already parsed the header; it is fetched again for the interlace method, which
    // PictureHeader does not keep.
    spng_get_ihdr(ctx.get(), &ihdr);
    const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    bool opaque = true;
    int err = 0;
    do {
        spng_row_info row{};
        err = spng_get_row_info(ctx.get(), &row);
        // The row number has to be below the height before it is used, because the unsigned
        // subtraction below would wrap and point outside the buffer.
        if (err != 0 || row.row_num >= height) {
            break;
        }
        // Row 0 of the file is the top and goes last in memory: with a height of 3, row 0 starts
        // at 2 * rowBytes and row 2 at 0.
        std::uint8_t* target = picture.rgba.data() + (height - 1 - row.row_num) * rowBytes;
        err = spng_decode_row(ctx.get(), target, rowBytes);
        // The last row comes back with SPNG_EOI instead of 0, so it has to be let in here or its
        // alpha would go untested. Once one row is found transparent, the others are not scanned.
        if ((err == 0 || err == SPNG_EOI) && opaque && picture.header.hasAlpha && !interlaced) {
            opaque = allOpaque(target, rowBytes / 4);
        }
    } while (err == 0);
    // SPNG_EOI is the one good way out of the loop. If the row bound ended it, err is still 0 and
    // SPNG_EOF is reported in its place.
    if (err != SPNG_EOI) {
        pngFailed(err == 0 ? SPNG_EOF : err);
    }
    // The rest of the file too, up to its end chunk: a file cut after its pixels is as damaged
    // as one cut before them.
    if (const int rest = spng_decode_chunks(ctx.get())) {
        pngFailed(rest);
    }
    // The rows of an interlaced picture fill in over several passes: judge them once complete.
    picture.opaque =
        !picture.header.hasAlpha ||
        (interlaced ? allOpaque(picture.rgba.data(), picture.rgba.size() / 4) : opaque);
    return picture;
}

// --- JPEG ---

struct TurboJpeg {
    // The handle is created before the constructor body runs, so the body can test it. If that
    // throws, the destructor does not run, and there is no handle to free. Copying is deleted
    // because two owners would destroy the same handle twice.
    tjhandle handle = tjInitDecompress();
    TurboJpeg() {
        if (handle == nullptr) {
            throw PictureError("out of memory for the JPEG decoder");
        }
    }
    ~TurboJpeg() { tjDestroy(handle); }
    TurboJpeg(const TurboJpeg&) = delete;
    TurboJpeg& operator=(const TurboJpeg&) = delete;

    // The text is that of the last error on this handle, so call this before using the handle
    // again.
    [[noreturn]] void failed(const char* what) const {
        throw PictureError(std::string(what) + " (" + tjGetErrorStr2(handle) + ")");
    }
};

// The subsampling and colour space are fetched only because the call requires them. JPEG has no
// alpha channel, so hasAlpha is set to false without a look at the data.
PictureHeader jpegHeader(const TurboJpeg& tj, std::span<const std::uint8_t> bytes,
                         const PictureLimits& limits) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace) != 0) {
        tj.failed("the JPEG header cannot be read");
    }
    checkSize(PictureFormat::Jpeg, width, height, limits);
    return PictureHeader{PictureFormat::Jpeg, width, height, false};
}

// libjpeg pads a cut-short file with grey and calls it a warning: stop at the first warning
// instead. Progressive files are held to a sane number of scans, which bounds the work a crafted
// file can ask for.
constexpr int kJpegFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

Picture decodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    const TurboJpeg tj;
    Picture picture;
    picture.header = jpegHeader(tj, bytes, limits);
    picture.opaque = true;
    picture.rgba.resize(rowBytesOf(picture.header) * static_cast<std::size_t>(picture.height()));
    // A pitch of 0 means tightly packed rows of width * 4 bytes, the same length that rowBytesOf
    // gave for the buffer. TJFLAG_BOTTOMUP stores the bottom row first.
    if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.rgba.data(), picture.width(), 0, picture.height(), TJPF_RGBA,
                      kJpegFlags | TJFLAG_BOTTOMUP) != 0) {
        tj.failed("the JPEG data is damaged or cut short");
    }
    return picture;
}

// --- WebP ---

[[noreturn]] void webpFailed(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        throw PictureError("the WebP data is cut short");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        throw PictureError("the WebP file uses a feature that is not supported");
    case VP8_STATUS_OUT_OF_MEMORY:
        throw PictureError("out of memory for the WebP decoder");
    default:
        throw PictureError("the WebP data is damaged (status " +
                           std::to_string(static_cast<int>(status)) + ")");
    }
}

// The features are an output parameter so that decodeWebp can have them filled in directly in its
// decoder configuration.
PictureHeader webpHeader(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                         WebPBitstreamFeatures& features) {
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        webpFailed(status);
    }
    // Tested before the size and before any decoding, so an animated file gets its own message
    // instead of a general decoder status.
    if (features.has_animation != 0) {
        throw PictureError("the WebP file is animated; only still pictures are read");
    }
    checkSize(PictureFormat::WebP, features.width, features.height, limits);
    return PictureHeader{PictureFormat::WebP, features.width, features.height,
                         features.has_alpha != 0};
}

Picture decodeWebp(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    WebPDecoderConfig config;
    // Resets the whole configuration, so it must come before any field is set. It returns 0 when
    // the library's interface version differs from that of the header compiled against.
    if (WebPInitDecoderConfig(&config) == 0) {
        throw PictureError("the WebP decoder does not match its header");
    }
    Picture picture;
    picture.header = webpHeader(bytes, limits, config.input);
    const std::size_t rowBytes = rowBytesOf(picture.header);
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(picture.height()));
    config.output.colorspace = MODE_RGBA;
    // Makes libwebp write into picture.rgba instead of allocating its own output. The buffer must
    // already have its final size here, since resizing it later could move it away from the
    // pointer set below.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.rgba.data();
    config.output.u.RGBA.stride = static_cast<int>(rowBytes);
    config.output.u.RGBA.size = picture.rgba.size();
    config.options.flip = 1; // bottom row first
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    // Called before the status is tested, so that it also runs after a failure. It does not free
    // the pixels, because they are marked as external memory.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        webpFailed(status);
    }
    // The header's alpha flag is only a hint: a lossless bitstream may carry alpha below 255
    // without it. So the pixels decide. A cover is transparent at its first pixel, so the test
    // stops at once; only an opaque picture is read through.
    picture.opaque = allOpaque(picture.rgba.data(), picture.rgba.size() / 4);
    return picture;
}

[[noreturn]] void unknownFormat(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw PictureError("the file is empty");
    }
    throw PictureError("not a PNG, JPEG or WebP picture (its first bytes are none of theirs)");
}

} // namespace

const char* toString(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::WebP:
        return "WebP";
    }
    return "?";
}

const std::vector<std::string>& pictureExtensions() {
    static const std::vector<std::string> extensions{".png", ".jpg", ".jpeg", ".webp"};
    return extensions;
}

std::optional<PictureFormat> detectPictureFormat(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, kPngSignature)) {
        return PictureFormat::Png;
    }
    if (startsWith(bytes, kJpegSignature)) {
        return PictureFormat::Jpeg;
    }
    // RIFF is a container that other kinds of file use too, WAV among them, so the tag at byte 8
    // must match as well. Bytes 4 to 7 hold a length and are not compared.
    if (startsWith(bytes, ascii("RIFF")) && startsWith(bytes, ascii("WEBP"), 8)) {
        return PictureFormat::WebP;
    }
    return std::nullopt;
}

PictureHeader readPictureHeader(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    const std::optional<PictureFormat> format = detectPictureFormat(bytes);
    if (!format) {
        unknownFormat(bytes);
    }
    switch (*format) {
    case PictureFormat::Png: {
        PictureHeader header;
        // The returned context is dropped at once, which frees it; only the filled-in header is
        // kept.
        openPng(bytes, limits, header);
        return header;
    }
    case PictureFormat::Jpeg:
        // The temporary decoder lives until the end of this statement, long enough for the header
        // to be read.
        return jpegHeader(TurboJpeg{}, bytes, limits);
    case PictureFormat::WebP: {
        WebPBitstreamFeatures features{};
        return webpHeader(bytes, limits, features);
    }
    }
    // All three formats return above; this call, which never returns, covers an enum value outside
    // them.
    unknownFormat(bytes);
}

Picture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    const std::optional<PictureFormat> format = detectPictureFormat(bytes);
    if (!format) {
        unknownFormat(bytes);
    }
    switch (*format) {
    case PictureFormat::Png:
        return decodePng(bytes, limits);
    case PictureFormat::Jpeg:
        return decodeJpeg(bytes, limits);
    case PictureFormat::WebP:
        return decodeWebp(bytes, limits);
    }
    unknownFormat(bytes);
}

// The target must hold height rows, each pitch bytes after the one before. Each row fills only its
// first width * 4 bytes, so a pitch of 8192 for a width of 1920 leaves the 512 bytes after the
// first 7680 as padding.
void decodeJpegInto(std::span<const std::uint8_t> bytes, PixelOrder order, std::uint8_t* target,
                    std::size_t pitch, int width, int height, const PictureLimits& limits) {
    if (detectPictureFormat(bytes) != PictureFormat::Jpeg) {
        throw PictureError("not a JPEG picture");
    }
    const TurboJpeg tj;
    const PictureHeader header = jpegHeader(tj, bytes, limits);
    // The sizes are compared first: once width equals the checked header width it is positive, so
    // its cast to size_t cannot wrap. The pitch must also fit an int, the type TurboJPEG takes.
    if (header.width != width || header.height != height ||
        pitch < static_cast<std::size_t>(width) * 4 ||
        pitch > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw PictureError("the JPEG is " + std::to_string(header.width) + "x" +
                           std::to_string(header.height) + ", not the " + std::to_string(width) +
                           "x" + std::to_string(height) + " it is decoded into");
    }
    // TJPF_RGBA and TJPF_BGRA set the fourth byte to 255.
    if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), target,
                      width, static_cast<int>(pitch), height,
                      order == PixelOrder::Rgba ? TJPF_RGBA : TJPF_BGRA, kJpegFlags) != 0) {
        tj.failed("the JPEG data is damaged or cut short");
    }
}

std::vector<std::uint8_t> readPictureFile(const std::filesystem::path& file,
                                          const PictureLimits& limits) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // A missing file gets the same wording whether or not ec is set for it too; other errors, such
    // as denied access, keep the system's own text.
    if (ec || !std::filesystem::exists(status)) {
        throw PictureError(ec && ec != std::errc::no_such_file_or_directory ? ec.message()
                                                                            : "no such file");
    }
    if (std::filesystem::is_directory(status)) {
        throw PictureError("a folder, not a file");
    }
    // The status follows symbolic links, so a link to a regular file is accepted. Pipes and
    // devices are refused: they have no size to check beforehand, and reading one could block.
    if (!std::filesystem::is_regular_file(status)) {
        throw PictureError("not a regular file");
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        throw PictureError(ec.message());
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.maxFileBytes) {
        throw PictureError("the file is " + mebibytes(size) + "; picture files may be at most " +
                           mebibytes(limits.maxFileBytes));
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        throw PictureError(std::strerror(errno));
    }
    // One byte more than the size, so that a file that grew since is noticed and not cut.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    // The error state is saved before fclose, which may change errno and ends the use of the
    // stream.
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (failed) {
        throw PictureError(std::strerror(error));
    }
    // For a size of 100 the buffer has 101 bytes, and getting all 101 shows that the file has
    // grown.
    if (got > size) {
        throw PictureError("the file changed while it was read");
    }
    // Drops the spare byte, so that the decoders see only what was read.
    bytes.resize(got);
    return bytes;
}

} // namespace host
