/*
 * Runs the static Resources functions against real files in a fresh temporary folder. A test
 * writes pictures or settings there, then asks for them by a name without its ending, and checks
 * the pixels, the lookup, the errors or what stays cached. What Resources has loaded outlives a
 * single call, so a test that changes the files behind a name it has already loaded must clear the
 * cache before loading again.
 */
#include "host/core/Resources.h"

#include "host/base/Log.h"
#include "tests/host/PictureTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace fs = std::filesystem;
using host::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Replaces the folder list and empties the cache, because both are shared by all tests in the
    // process and a name such as "a" could otherwise be answered from an earlier test.
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X's, so this must be a writable
        // array.
        char pattern[] = "/tmp/velmora-res-XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(dir_ / "Pictures/origin");
        Resources::setFolders({dir_});
        Resources::clear();
    }
    void TearDown() override {
        Resources::clear();
        fs::remove_all(dir_);
    }

    // A 2×3 picture: top row red, middle green, bottom blue; the bottom-right pixel half
    // transparent.
    void writePicture(const std::string& name) {
        // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, so the rows
        // below can be copied as they stand.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 3, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<Uint8*>(s->pixels);
        const Uint8 rows[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 2; ++x) {
                // Rows are stepped by pitch, since SDL may pad a row beyond its width times 4
                // bytes.
                Uint8* p = px + y * s->pitch + x * 4;
                std::copy(rows[y], rows[y] + 4, p);
            }
        }
        // Row 2 is the bottom one; 4 skips its first pixel and 3 reaches the alpha byte of the
        // second.
        px[2 * s->pitch + 4 + 3] = 128;
        // A fatal assertion returns from this helper only; the calling test goes on.
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / (name + ".png")).c_str()), 0);
        SDL_FreeSurface(s);
    }

    fs::path dir_;
};

TEST_F(ResourcesTest, PictureRowsComeBottomRowFirst) {
    writePicture("Pictures/origin/1");
    auto texture = Resources::loadTexture("Pictures/origin/1");
    ASSERT_EQ(texture->width(), 2);
    ASSERT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->getPixel(0, 0), (host::Color{0, 0, 1, 1})) << "row 0 is the bottom row";
    EXPECT_EQ(texture->getPixel(0, 2), (host::Color{1, 0, 0, 1}));
    // The file's bottom row is row 0 here, so its second pixel starts at byte 4 and its alpha is
    // byte 7.
    EXPECT_EQ(texture->pixels()[4 + 3], 128) << "the bottom-right pixel keeps its alpha";
    EXPECT_EQ(Resources::loadTexture("Pictures/origin/1"), texture) << "cached";
}

// Settings give the pivot as a fraction of the picture, while the sprite holds it in pixels: the
// centre of 2×3 is (1, 1.5), and [0, 1] becomes (0, 3). At 50 pixels per unit a width of 2 pixels
// is 0.04 units.
TEST_F(ResourcesTest, SpritePivotDefaultsToTheCentreAndFollowsItsSettings) {
    writePicture("a");
    writePicture("b");
    std::ofstream(dir_ / "b.sprite.json") << R"({"pivot": [0, 1], "pixelsPerUnit": 50})";
    auto a = Resources::loadSprite("a");
    auto b = Resources::loadSprite("b");
    EXPECT_EQ(a->pivot, (host::Vec2{1.0f, 1.5f}));
    EXPECT_FLOAT_EQ(a->pixelsPerUnit, 100.0f);
    EXPECT_EQ(b->pivot, (host::Vec2{0.0f, 3.0f}));
    EXPECT_FLOAT_EQ(b->worldSize().x, 0.04f);
}

TEST_F(ResourcesTest, BadSpriteSettingsAreRefusedClearly) {
    // The last four are numbers that parse but do not fit: 1e39 is above the largest float, about
    // 3.4e38; 2 pixels divided by 1e-39 give 2e39; and a pivot of 3e38 fits until it is multiplied
    // by the width of 2.
    for (const char* settings :
         {R"({"pivot": ["a", 1]})", R"({"pivot": [0.5]})", R"({"pixelsPerUnit": 0})",
          R"({"pixelsPerUnit": -100})", R"({"pixelsPerUnit": "100"})", "[1, 2",
          // beyond a float, or a size beyond one
          R"({"pivot": [1e39, -1e39]})", R"({"pixelsPerUnit": 1e-39})",
          R"({"pixelsPerUnit": 1e39})", R"({"pivot": [3e38, 0]})"}) {
        // The picture itself is valid each time, so only the settings can cause the error.
        writePicture("s");
        std::ofstream(dir_ / "s.sprite.json") << settings;
        Resources::clear();
        EXPECT_THROW(Resources::loadSprite("s"), host::ResourceError) << settings;
    }
}

TEST_F(ResourcesTest, PicturesAreFoundUnderAnyOfTheirEndingsAndReadByTheirContent) {
    using namespace velmora::testing;
    RgbaPicture solid = blankPicture(4, 2, 255);
    // Row 1 is the bottom row, as these pictures count from the top.
    solid.at(0, 1)[0] = 255; // bottom-left red
    RgbaPicture seeThrough = solid;
    // One pixel with zero alpha is enough to make the picture not opaque.
    seeThrough.at(3, 0)[3] = 0;
    writeBytes((dir_ / "photo.jpg").string(), encodeJpeg(solid, 100));
    writeBytes((dir_ / "cover.webp").string(), encodeWebp(seeThrough));
    // JPEG bytes behind a .png ending must still load, as the content decides.
    writeBytes((dir_ / "jpeg-named-png.png").string(), encodeJpeg(solid, 100));
    writeBytes((dir_ / "solid.png").string(), encodePng(solid));

    struct Case {
        const char* name;
        bool opaque;
    };
    for (const Case c : {Case{"photo", true}, Case{"cover", false}, Case{"jpeg-named-png", true},
                         Case{"solid", true}}) {
        SCOPED_TRACE(c.name);
        const auto texture = Resources::loadTexture(c.name);
        ASSERT_EQ(texture->width(), 4);
        // A bound rather than an exact value, because JPEG is lossy even at quality 100.
        EXPECT_GT(texture->getPixel(0, 0).r, 0.9f) << "bottom row first";
        EXPECT_EQ(texture->opaque(), c.opaque);
    }

    // The ending never decides the format: a BMP saved as .png is refused, naming the file.
    std::ofstream(dir_ / "bitmap.png", std::ios::binary) << "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0(\0\0\0";
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
    try {
        Resources::loadTexture("bitmap");
        ADD_FAILURE() << "a BMP was read";
    } catch (const host::ResourceError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot read picture " + (dir_ / "bitmap.png").string() +
                      ": not a PNG, JPEG or WebP picture (its first bytes are none of theirs)");
    }

    // Two files for one name: which one was meant is not guessed.
    writeBytes((dir_ / "photo.webp").string(), encodeWebp(solid));
    // "photo" was loaded above from photo.jpg; without this the cached texture could answer and
    // hide the ambiguity.
    Resources::clear();
    EXPECT_THROW(Resources::loadTexture("photo"), host::ResourceError);
}

// A folder's listing names exactly the pictures locatePicture finds: the first resource folder's
// file wins, an ambiguous name is left out (also where a later folder has it once), and other
// files, folders and names that leave the resource folders are not pictures.
TEST_F(ResourcesTest, AFoldersPictureNamesAreThoseLocatePictureFinds) {
    const fs::path second = dir_ / "second";
    for (const fs::path& root : {dir_, second}) {
        fs::create_directories(root / "Pictures/diff/5_cover.png"); // a folder, not a picture
    }
    // One byte is no picture, yet the names are still found: finding looks at file names, not at
    // content.
    const auto touch = [](const fs::path& file) { std::ofstream(file) << "x"; };
    touch(dir_ / "Pictures/diff/1_cover.webp");
    touch(dir_ / "Pictures/diff/2_cover.webp");
    touch(second / "Pictures/diff/2_cover.png"); // behind the first folder's
    touch(second / "Pictures/diff/3_cover.jpg"); // only in the second folder
    touch(dir_ / "Pictures/diff/4_cover.png");
    touch(dir_ / "Pictures/diff/4_cover.jpeg"); // ambiguous in the first folder
    touch(second / "Pictures/diff/4_cover.webp");
    touch(dir_ / "Pictures/diff/6_cover.txt");
    touch(dir_ / "Pictures/diff/notes");
    Resources::setFolders({dir_, second});

    const std::set<std::string> names = Resources::pictureNamesIn("Pictures/diff");
    EXPECT_EQ(names, (std::set<std::string>{"Pictures/diff/1_cover", "Pictures/diff/2_cover",
                                            "Pictures/diff/3_cover"}));
    // Compares the listing with the lookup name by name, including 7, which has no file at all.
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "Pictures/diff/" + std::to_string(n) + "_cover";
        SCOPED_TRACE(name);
        // Stays false when locatePicture throws, so an ambiguous name such as 4_cover counts as
        // not found.
        bool found = false;
        try {
            found = Resources::locatePicture(name).has_value();
        } catch (const host::ResourceError&) {
        }
        EXPECT_EQ(names.contains(name), found);
    }
    EXPECT_TRUE(Resources::pictureNamesIn("../Pictures/diff").empty());
    EXPECT_TRUE(Resources::pictureNamesIn("Pictures/none").empty());
}

// A picture costs its decoding only when something needs its pixels; one damaged past its header
// is found then, said once with its file's name, and shows as nothing.
TEST_F(ResourcesTest, PicturesDecodeOnFirstUseAndADamagedOneIsTransparent) {
    writePicture("whole");
    const auto whole = Resources::loadTexture("whole");
    EXPECT_EQ(whole->width(), 2) << "the size comes from the header";
    EXPECT_FALSE(whole->hasPixels());
    // Asking for opacity forces the decoding, which the next line confirms; the half transparent
    // pixel makes the answer false.
    EXPECT_FALSE(whole->opaque()) << "known once decoded";
    EXPECT_TRUE(whole->hasPixels());

    writePicture("damaged");
    const fs::path file = dir_ / "damaged.png";
    // The closing IEND chunk of a PNG takes 12 bytes, so cutting 20 also reaches into the chunk
    // before it.
    fs::resize_file(file, fs::file_size(file) - 20); // the header stays, the pixels are cut
    host::LogCapture log;
    const auto damaged = Resources::loadTexture("damaged");
    ASSERT_EQ(damaged->height(), 3);
    EXPECT_EQ(damaged->getPixel(0, 0), host::Color::clear());
    // A failed decoding still leaves a buffer of full size, 24 bytes, so callers can index it as
    // usual.
    EXPECT_EQ(damaged->pixels().size(), 2u * 3u * 4u);
    EXPECT_FALSE(damaged->opaque());
    // Three calls above needed the pixels, but the failure is logged once.
    EXPECT_EQ(log.count(host::LogLevel::Error), 1);
    EXPECT_EQ(log.count(host::LogLevel::Error, "cannot read picture " + file.string()), 1);
}

TEST_F(ResourcesTest, MissingUnreadableAndEscapingNamesFail) {
    // Fails already on loading, unlike a picture damaged past its header, because no known format
    // begins like this.
    std::ofstream(dir_ / "broken.png") << "not a png";
    EXPECT_THROW(Resources::loadTexture("nothing"), host::ResourceError);
    EXPECT_THROW(Resources::loadTexture("broken"), host::ResourceError);
    EXPECT_THROW(Resources::loadTexture("../outside"), host::ResourceError);
    // An absolute path gives an empty result here rather than an exception.
    EXPECT_FALSE(Resources::locate("/etc/passwd", "").has_value());
}

TEST_F(ResourcesTest, ReleaseUnusedKeepsWhatIsStillHeld) {
    writePicture("held");
    writePicture("dropped");
    auto held = Resources::loadSprite("held");
    // The result is dropped, so only the cache still holds this sprite.
    Resources::loadSprite("dropped");
    // The sprite has to go first, since it holds its texture; "held" and its texture stay because
    // of the local pointer.
    EXPECT_EQ(Resources::releaseUnused(), 2) << "the dropped sprite, then its texture";
    EXPECT_TRUE(Resources::isLoaded("held"));
    EXPECT_FALSE(Resources::isLoaded("dropped"));
    // Unlike releaseUnused, this forgets the entry even though someone still holds the sprite.
    Resources::release("held");
    EXPECT_FALSE(Resources::isLoaded("held"));
    EXPECT_EQ(held->texture->width(), 2) << "a holder keeps its copy";
}

} // namespace
