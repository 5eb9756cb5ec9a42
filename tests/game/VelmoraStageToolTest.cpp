// Runs the built velmora-stage program on picture files written here.
#include "tests/game/StageToolFixture.h"
#include "tests/host/PictureTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

using Outcome = velmora::testing::ProgramResult;

// Texts are built by appending: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

class VelmoraStageToolTest : public velmora::testing::StageToolFixture {};

// Pixels are given in the PNG's own order: line 0 is the top of the picture.
void put(SDL_Surface* s, int x, int line, std::uint8_t alpha) {
    // The pitch is the length of a row in bytes, which may exceed width * 4, so rows must be
    // stepped by it. The surface must have four bytes a pixel in R, G, B, A order, and the point
    // must lie inside it.
    auto* p = static_cast<std::uint8_t*>(s->pixels) + line * s->pitch + x * 4;
    p[0] = 90;
    p[1] = 160;
    p[2] = 30;
    p[3] = alpha;
}

TEST_F(VelmoraStageToolTest, PrintsRegionsCountingRowsFromTheBottom) {
    const int w = 40;
    const int h = 30;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // Everything starts at alpha 0, so only the pixels put below can form a region.
    SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * h);
    for (int line = 0; line <= 13; ++line) { // opaque, at the top of the picture
        for (int x = 2; x <= 15; ++x) {
            put(s, x, line, 255);
        }
    }
    for (int line = 16; line <= 29; ++line) { // barely visible, at the bottom
        for (int x = 20; x <= 35; ++x) {
            put(s, x, line, 1);
        }
    }
    put(s, 38, 4, 255); // a speck: too small to be a region
    const fs::path png = dir_ / "cover.png";
    ASSERT_EQ(IMG_SavePNG(s, png.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    const Outcome o = run({"regions", png.string()});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"left": 20, "top": 13, "right": 35, "bottom": 0},
        {"left": 2, "top": 29, "right": 15, "bottom": 16}
    ])");
    // With exceptions off, output that is not JSON parses to a discarded value and fails the
    // comparison with the text shown. Arrays compare in order, so the order of the regions is
    // checked too.
    EXPECT_EQ(nlohmann::json::parse(o.out, nullptr, false), expected) << o.out;
}

TEST_F(VelmoraStageToolTest, RejectsFilesItCannotReadWithOneLineAndStatusTwo) {
    const fs::path text = dir_ / "text.png";
    std::ofstream(text) << "GIF89a, or anything else that is not a PNG";
    const fs::path truncated = dir_ / "truncated.png";
    const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"; // a signature, then nothing
    // The header holds zero bytes, at which << would stop, so it is written by length; the -1
    // leaves out the literal's closing zero.
    std::ofstream(truncated, std::ios::binary).write(header, sizeof header - 1);
    const fs::path missing = dir_ / "missing.png";

    const fs::path empty = dir_ / "empty.png";
    // The braces make a temporary that creates the file and closes it at once. With parentheses
    // this would declare a variable named empty instead.
    std::ofstream{empty};
    const fs::path bmp = dir_ / "bmp.png"; // another format under a PNG name
    std::ofstream(bmp, std::ios::binary) << "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0(\0\0\0";

    // The folder itself is in the list as a path that exists but is no file.
    for (const fs::path& path : {text, truncated, missing, dir_, empty, bmp}) {
        SCOPED_TRACE(path.string());
        const Outcome o = run({"regions", path.string()});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        const std::string prefix = join({"velmora-stage: cannot read ", path.string(), ": "});
        // rfind from position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(o.err.rfind(prefix, 0), 0u) << o.err;
        // The 1 stands for the closing newline: at least one character of reason must follow the
        // prefix.
        EXPECT_GT(o.err.size(), prefix.size() + 1) << "no reason given: " << o.err;
        // The first newline must be the last character. Empty text would pass as well, since npos
        // equals 0 - 1, so the prefix check is needed beside this one.
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "not one line: " << o.err;
    }
}

TEST_F(VelmoraStageToolTest, SaysWhatIsWrongWithAPictureThatCannotBeACover) {
    using namespace velmora::testing;
    // One opaque picture serves both the RGB and the JPEG case, so what is refused there is the
    // missing alpha channel.
    const RgbaPicture opaque = blankPicture(20, 20, 255);
    struct Case {
        const char* file;
        velmora::testing::Bytes bytes;
        // Start of the expected message, without the program name. PATH stands for the file's full
        // path, which is known only at run time because the test folder's name holds the process
        // id.
        const char* message;
    };
    const Case cases[] = {
        {"huge.png", pngHeaderOnly(60000, 60000),
         "cannot read PATH: the PNG picture is 60000 x 60000 pixels; pictures may be at most 8192 "
         "pixels on a side"},
        {"empty.png", {}, "cannot read PATH: the file is empty"},
        {"rgb.png", encodePng(opaque, PngKind::Rgb),
         "PATH is not a cover: the PNG picture has no alpha channel"},
        {"photo.jpg", encodeJpeg(opaque), "PATH is not a cover: the JPEG picture has no alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir_ / c.file;
        writeBytes(path.string(), c.bytes);
        const Outcome o = run({"regions", path.string()});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        std::string expected = c.message;
        expected.replace(expected.find("PATH"), 4, path.string());
        EXPECT_EQ(o.err.rfind(join({"velmora-stage: ", expected}), 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "not one line: " << o.err;
    }
}

TEST_F(VelmoraStageToolTest, ReadsALosslessWebpCoverLikeAPng) {
    using namespace velmora::testing;
    RgbaPicture cover = blankPicture(30, 30, 0);
    for (int line = 2; line <= 15; ++line) { // the top of the picture
        for (int x = 4; x <= 17; ++x) {
            cover.at(x, line)[3] = 200;
        }
    }
    const fs::path webp = dir_ / "cover.webp";
    const fs::path png = dir_ / "cover.png";
    writeBytes(webp.string(), encodeWebp(cover));
    writeBytes(png.string(), encodePng(cover));
    const Outcome fromWebp = run({"regions", webp.string()});
    const Outcome fromPng = run({"regions", png.string()});
    EXPECT_EQ(fromWebp.status, 0) << fromWebp.err;
    EXPECT_EQ(nlohmann::json::parse(fromWebp.out, nullptr, false),
              nlohmann::json::parse(R"([{"left": 4, "top": 27, "right": 17, "bottom": 14}])"))
        << fromWebp.out;
    EXPECT_EQ(fromWebp.out, fromPng.out);
}

TEST_F(VelmoraStageToolTest, BadUsageIsStatusTwoAndHelpIsNot) {
    for (const std::string args : {"", "regions", "frobnicate cover.png"}) {
        SCOPED_TRACE(args);
        // An empty string splits into no words, so the first case runs the program with no
        // arguments at all.
        const Outcome o = run(words(args));
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.rfind("velmora-stage: ", 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    const Outcome help = run({"--help"});
    // Help that was asked for goes to standard output with status 0, unlike the complaints above,
    // which go to the error stream.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: velmora-stage regions COVER"), std::string::npos);
}

} // namespace
