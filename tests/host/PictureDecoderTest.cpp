/*
 * Encodes small pictures as PNG, JPEG and WebP, decodes them again and checks pixels, alpha flags
 * and error messages. Source pictures hold the top line first while decodePicture returns the
 * bottom row first, so expected bytes go through bottomRowFirst before they are compared;
 * decodeJpegInto keeps the top row first. Bad input is mostly made by cutting or patching a valid
 * encoding, and messageOf turns the resulting PictureError into text that the tests search. The
 * last test works on real files, a pipe and a device instead of bytes in memory.
 */
#include "host/base/PictureDecoder.h"

#include "tests/host/PictureTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using host::decodePicture;
using host::Picture;
using host::PictureError;
using host::PictureFormat;
using namespace velmora::testing;

namespace {

// 7 × 5: the top line red, the bottom line blue, green between; one half-transparent pixel in
// the top-left corner when `alpha` is set.
RgbaPicture bands(bool alpha) {
    RgbaPicture p = blankPicture(7, 5, 255);
    for (int line = 0; line < p.height; ++line) {
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = p.at(x, line);
            // The first and last lines differ, so a vertical flip changes the bytes. Within a line
            // the colour is constant, so a sideways mirror shows only through the corner pixel's
            // alpha.
            px[0] = line == 0 ? 250 : 5;
            px[1] = line > 0 && line < p.height - 1 ? 250 : 5;
            px[2] = line == p.height - 1 ? 250 : 5;
        }
    }
    if (alpha) {
        p.at(0, 0)[3] = 128;
    }
    return p;
}

// Success gives "(decoded)", which contains none of the expected messages, so a file wrongly
// accepted fails the caller's search and shows up in its output. Exceptions of other types pass
// through and fail the test.
std::string messageOf(const Bytes& bytes, const host::PictureLimits& limits = {}) {
    try {
        decodePicture(bytes, limits);
    } catch (const PictureError& e) {
        return e.what();
    }
    return "(decoded)";
}

struct FormatCase {
    const char* name;
    PictureFormat format;
    // A plain function pointer, so the lambdas in the table must not capture anything. They wrap
    // the encoders to fit this one-argument signature.
    Bytes (*encode)(const RgbaPicture&);
    // Decides both whether the source gets its half-transparent pixel and which alpha flags are
    // expected after decoding.
    bool keepsAlpha;
    int tolerance; // JPEG is lossy
};

const FormatCase kFormats[] = {
    {"PNG", PictureFormat::Png, [](const RgbaPicture& p) { return encodePng(p); }, true, 0},
    {"JPEG", PictureFormat::Jpeg, [](const RgbaPicture& p) { return encodeJpeg(p, 100); }, false,
     8},
    {"WebP", PictureFormat::WebP, encodeWebp, true, 0},
};

TEST(PictureDecoderTest, EveryFormatGivesRgbaRowsBottomRowFirst) {
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        const RgbaPicture source = bands(f.keepsAlpha);
        const Picture picture = decodePicture(f.encode(source));
        EXPECT_EQ(picture.header.format, f.format);
        ASSERT_EQ(picture.width(), 7);
        ASSERT_EQ(picture.height(), 5);
        const Bytes expected = bottomRowFirst(source);
        // The size is asserted before the loop because the loop indexes both buffers by the
        // expected length.
        ASSERT_EQ(picture.rgba.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(picture.rgba[i], expected[i], f.tolerance) << "byte " << i;
        }
        // Checks the row order without relying on bottomRowFirst: blue is 250 on the bottom line
        // and 5 on the top one, so a tolerance of 8 cannot confuse them.
        EXPECT_GT(picture.rgba[2], 200) << "row 0 is the bottom line, blue";
        EXPECT_EQ(picture.header.hasAlpha, f.keepsAlpha);
        EXPECT_EQ(picture.opaque, !f.keepsAlpha);
    }
}

// Straight into a renderer's memory: the same pixels as the RGBA decode, top row first, in the
// order asked for, each row at its pitch with the bytes beyond the row untouched; a picture of
// another size or format, or damaged, is refused.
TEST(PictureDecoderTest, AJpegDecodesIntoMemoryInEitherByteOrder) {
    const Bytes jpeg = encodeJpeg(bands(false), 100);
    const Picture reference = decodePicture(jpeg);
    // 28 bytes of pixels and 8 of padding, 36 in all.
    constexpr std::size_t kPitch = 7 * 4 + 8;
    for (const host::PixelOrder order : {host::PixelOrder::Rgba, host::PixelOrder::Bgra}) {
        SCOPED_TRACE(order == host::PixelOrder::Rgba ? "RGBA" : "BGRA");
        Bytes memory(kPitch * 5, 77);
        host::decodeJpegInto(jpeg, order, memory.data(), kPitch, 7, 5);
        for (std::size_t row = 0; row < 5; ++row) {
            for (std::size_t x = 0; x < 7; ++x) {
                const std::uint8_t* got = memory.data() + row * kPitch + x * 4;
                // The reference has its bottom row first, so output row 0 is compared with
                // reference row 4, which starts at byte 4 × 7 × 4 = 112. For BGRA the first and
                // third bytes trade places; green and alpha stay where they are.
                const std::uint8_t* want = reference.rgba.data() + ((4 - row) * 7 + x) * 4;
                const bool swap = order == host::PixelOrder::Bgra;
                EXPECT_EQ(got[0], want[swap ? 2 : 0]);
                EXPECT_EQ(got[1], want[1]);
                EXPECT_EQ(got[2], want[swap ? 0 : 2]);
                EXPECT_EQ(got[3], 255);
            }
            // Byte 28 of the row is the first padding byte and must keep the fill value 77.
            EXPECT_EQ(memory[row * kPitch + 7 * 4], 77) << "past the row";
        }
        EXPECT_GT(memory[order == host::PixelOrder::Rgba ? 0 : 2], 200) << "the top line, red";
    }
    Bytes memory(kPitch * 5);
    // 5 × 7 has the same 35 pixels as 7 × 5, so comparing pixel counts would not be enough. Seven
    // rows of 36 bytes would need 252 bytes where the buffer has 180, so the refusal has to come
    // before rows are written.
    EXPECT_THROW(host::decodeJpegInto(jpeg, host::PixelOrder::Rgba, memory.data(), kPitch, 5, 7),
                 PictureError);
    // A pitch of 24 bytes is shorter than the 28 bytes of a row, so each row would run into the
    // next.
    EXPECT_THROW(host::decodeJpegInto(jpeg, host::PixelOrder::Rgba, memory.data(), 7 * 4 - 4, 7, 5),
                 PictureError);
    EXPECT_THROW(host::decodeJpegInto(encodePng(bands(false)), host::PixelOrder::Rgba,
                                      memory.data(), kPitch, 7, 5),
                 PictureError);
    const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    EXPECT_THROW(host::decodeJpegInto(cut, host::PixelOrder::Rgba, memory.data(), kPitch, 7, 5),
                 PictureError);
}

// A lossless WebP whose header says it uses no alpha, though its pixels have some.
Bytes webpHidingItsAlpha() {
    Bytes webp = encodeWebp(bands(true));
    // The header's 32 bits start at byte 21, after 12 bytes of RIFF header, 8 of chunk header and
    // the signature byte. Byte 24 therefore holds bits 24 to 31, and bit 28 is its bit 4, 0x10.
    webp[24] &= static_cast<std::uint8_t>(~0x10u); // bit 28 of the lossless header
    return webp;
}

TEST(PictureDecoderTest, OpacityComesFromTheDataNotOnlyFromTheChannels) {
    const RgbaPicture solid = bands(false);
    struct Case {
        const char* what;
        Bytes file;
        bool hasAlpha;
        bool opaque;
    };
    // The two flags are independent. An RGBA PNG with solid pixels has alpha and is still opaque,
    // while the patched WebP declares no alpha and is still not opaque, so neither flag can be
    // worked out from the other.
    const Case cases[] = {
        {"RGBA PNG, every alpha 255", encodePng(solid), true, true},
        {"RGBA PNG, one alpha 128", encodePng(bands(true)), true, false},
        {"interlaced RGBA PNG, every alpha 255", encodePng(solid, PngKind::Rgba, true), true, true},
        {"interlaced RGBA PNG, one alpha 128", encodePng(bands(true), PngKind::Rgba, true), true,
         false},
        {"RGB PNG", encodePng(solid, PngKind::Rgb), false, true},
        {"grey PNG", encodePng(solid, PngKind::Gray), false, true},
        {"WebP, one alpha 128", encodeWebp(bands(true)), true, false},
        {"WebP, alpha not declared", webpHidingItsAlpha(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture picture = decodePicture(c.file);
        EXPECT_EQ(picture.header.hasAlpha, c.hasAlpha);
        EXPECT_EQ(picture.opaque, c.opaque);
    }
}

TEST(PictureDecoderTest, InterlacedPngFillsEveryRowInItsPlace) {
    RgbaPicture source = blankPicture(13, 11, 255);
    for (int line = 0; line < source.height; ++line) {
        for (int x = 0; x < source.width; ++x) {
            // Red grows with the column up to 12 × 19 = 228 and green with the line up to 10 × 23
            // = 230. Neither wraps in a byte, so each pixel is unique and one put in the wrong
            // place by an interlace pass is noticed.
            source.at(x, line)[0] = static_cast<std::uint8_t>(x * 19);
            source.at(x, line)[1] = static_cast<std::uint8_t>(line * 23);
            source.at(x, line)[3] = static_cast<std::uint8_t>(100 + x + line);
        }
    }
    EXPECT_EQ(bytesOf(decodePicture(encodePng(source, PngKind::Rgba, true)).rgba),
              bottomRowFirst(source));
}

// A file cut anywhere is refused at once with a reason: never a hang, never a picture padded with
// made-up pixels. The one cut read as whole is a PNG missing only the checksum of its (empty) end
// chunk, which libspng does not read.
TEST(PictureDecoderTest, AFileCutAtAnyLengthIsRefused) {
    RgbaPicture source = blankPicture(24, 20, 0);
    for (int line = 4; line < 16; ++line) {
        for (int x = 3; x < 21; ++x) {
            std::uint8_t* px = source.at(x, line);
            px[0] = static_cast<std::uint8_t>(x * 11);
            px[1] = static_cast<std::uint8_t>(line * 13);
            // The product reaches 20 × 15 = 300 and wraps to 44, which is fine here because the
            // bytes just need to vary.
            px[2] = static_cast<std::uint8_t>(x * line);
            px[3] = 255;
        }
    }
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        const Bytes whole = f.encode(source);
        const Picture full = decodePicture(whole);
        // For PNG, cuts that lose one to four bytes may still decode, but then must give the full
        // picture's pixels. For the others this equals the whole size, which the loop never
        // reaches, so a cut that decodes is always wrong.
        const std::size_t wholeFrom =
            f.format == PictureFormat::Png ? whole.size() - 4 : whole.size();
        // Bad lengths are collected instead of failing at the first, so one run reports them all.
        std::vector<std::size_t> wrong;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            try {
                const Picture picture = decodePicture(cut);
                if (length < wholeFrom || picture.rgba != full.rgba) {
                    wrong.push_back(length);
                }
            } catch (const PictureError& e) {
                ASSERT_GT(std::string(e.what()).size(), 10u) << "cut at " << length;
            }
        }
        EXPECT_EQ(wrong, std::vector<std::size_t>{}) << "decoded cuts of " << whole.size();
    }
}

TEST(PictureDecoderTest, DamagedDataIsRefused) {
    const RgbaPicture source = bands(true);
    Bytes png = encodePng(source);
    // The end chunk takes the last 12 bytes and the image data's checksum the 4 before it, so 20
    // from the end falls within the last four data bytes.
    png[png.size() - 20] ^= 0x55; // inside the image data: its checksum no longer matches
    EXPECT_NE(messageOf(png).find("the PNG data is damaged"), std::string::npos) << messageOf(png);

    Bytes webp = encodeWebp(source);
    webp.resize(webp.size() - 3);
    EXPECT_NE(messageOf(webp).find("WebP"), std::string::npos) << messageOf(webp);

    Bytes jpeg = encodeJpeg(source);
    jpeg.resize(jpeg.size() - 2); // no end marker: libjpeg would pad the picture and warn
    EXPECT_NE(messageOf(jpeg).find("the JPEG data is damaged or cut short"), std::string::npos)
        << messageOf(jpeg);
}

// Width and height bytes of each header, set to a size far beyond the limit.
Bytes hugeJpeg() {
    Bytes jpeg = encodeJpeg(bands(false));
    // The bound keeps i + 8, the last byte patched, inside the file. After the two marker bytes
    // come two of length and one of precision, so height sits at offsets 5 and 6 and width at 7
    // and 8, high byte first: 0xEA60 is 60000.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) { // baseline frame header
            jpeg[i + 5] = 0xEA;                       // 60000 lines
            jpeg[i + 6] = 0x60;
            jpeg[i + 7] = 0xEA; // 60000 columns
            jpeg[i + 8] = 0x60;
            break;
        }
    }
    return jpeg;
}

Bytes hugeWebp() {
    Bytes webp = encodeWebp(bands(true));
    // Lossless header after the signature byte: 14 bits width - 1, 14 bits height - 1.
    const std::uint32_t bits = (16000u - 1) | ((16000u - 1) << 14) | (1u << 28);
    // The lowest byte goes first: 15999 is 0x3E7F, so byte 21 becomes 0x7F.
    for (int i = 0; i < 4; ++i) {
        webp[21 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return webp;
}

TEST(PictureDecoderTest, APictureBeyondTheLimitsIsRefusedFromItsHeader) {
    struct Case {
        const char* what;
        Bytes file;
        const char* size;
    };
    // At four bytes a pixel, 60000 x 60000 would take 14.4 GB, so the refusal must come before
    // pixel memory is reserved. 9000 x 10 is a small picture with one side too long, which shows
    // that the limit applies to each side and not to the area.
    const Case cases[] = {
        {"PNG", pngHeaderOnly(60000, 60000), "60000 x 60000"},
        {"PNG, one side", pngHeaderOnly(9000, 10), "9000 x 10"},
        {"JPEG", hugeJpeg(), "60000 x 60000"},
        {"WebP", hugeWebp(), "16000 x 16000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = messageOf(c.file);
        EXPECT_NE(message.find(c.size), std::string::npos) << message;
        EXPECT_NE(message.find("at most 8192 pixels on a side"), std::string::npos) << message;
        EXPECT_THROW(host::readPictureHeader(c.file, {}), PictureError);
    }
    host::PictureLimits small;
    // The picture is 7 wide and 5 high, so just the width breaks this limit. The message must
    // quote the limit passed in, not the default.
    small.maxSide = 6;
    EXPECT_NE(messageOf(encodePng(bands(false)), small).find("at most 6 pixels"),
              std::string::npos);
}

TEST(PictureDecoderTest, OnlyThreeFormatsAreReadWhateverTheFileIsCalled) {
    const auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
    const Bytes png = encodePng(bands(false));
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // The format is told from the leading bytes. Eight bytes of PNG signature are enough to be
    // taken for a PNG, so that case complains about a cut file, not an unknown format; an empty
    // file has a message of its own.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"BMP", text("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0(\0\0\0"), "not a PNG, JPEG or WebP picture"},
        {"SVG", text("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"),
         "not a PNG, JPEG or WebP picture"},
        {"GIF", text("GIF89a\x01\0\x01\0\0\0\0;"), "not a PNG, JPEG or WebP picture"},
        {"RIFF but not WebP", text("RIFF\x04\0\0\0WAVE"), "not a PNG, JPEG or WebP picture"},
        {"a PNG signature alone", Bytes(png.begin(), png.begin() + 8), "the PNG data is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(messageOf(c.file).find(c.message), std::string::npos) << messageOf(c.file);
    }
}

TEST(PictureDecoderTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    // The process id keeps test runs at the same time out of each other's folder. mkfifo fails on
    // a name that already exists, so a shared or leftover folder would stop the test.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("velmora-pictures-" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeBytes((dir / "a.png").string(), encodePng(bands(false)));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A reader
    // that did not refuse it by type would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The file's raw bytes come back, still encoded; nothing is decoded at this point.
    EXPECT_EQ(host::readPictureFile(dir / "a.png"), encodePng(bands(false)));

    host::PictureLimits tiny;
    tiny.maxFileBytes = 10;
    struct Case {
        fs::path file;
        host::PictureLimits limits;
        const char* message;
    };
    // The device /dev/zero never reaches an end, so it has to be refused for its type and not by
    // reading until the size limit. The same a.png that was read above fails under the limit of 10
    // bytes.
    const Case cases[] = {
        {dir / "missing.png", {}, "no such file"},
        {dir, {}, "a folder, not a file"},
        {dir / "pipe", {}, "not a regular file"},
        {"/dev/zero", {}, "not a regular file"},
        {dir / "a.png", tiny, "picture files may be at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            host::readPictureFile(c.file, c.limits);
            // Records the failure without leaving the test, so the remaining cases still run and
            // the folder is still removed.
            ADD_FAILURE() << "read";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

} // namespace
