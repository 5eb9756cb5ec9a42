// Textures whose pixels are made the first time they are needed (host/base/Texture.h), asked for
// from two threads at once as a region search and a frame may; also built under ThreadSanitizer
// (tests/tsan).
#include "host/base/Log.h"
#include "host/base/Texture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using host::Texture;

Texture::PixelSource redPixels(std::atomic<int>& calls) {
    return [&calls] {
        ++calls;
        Texture::MadePixels made;
        made.rgba = host::PixelBuffer(2 * 2 * 4, 0);
        for (std::size_t i = 0; i < made.rgba.size(); i += 4) {
            made.rgba[i] = 255;
            made.rgba[i + 3] = 255;
        }
        made.opaque = true;
        return made;
    };
}

TEST(TextureOnDemand, PixelsAreMadeOnceWhenFirstNeededWhicheverThreadAsks) {
    std::atomic<int> calls{0};
    const Texture texture(Texture::OnDemand{}, 2, 2, redPixels(calls));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_FALSE(texture.hasPixels());
    EXPECT_EQ(calls, 0) << "the size alone needs no pixels";
    const std::uint8_t* there = nullptr;
    std::thread other([&] { there = texture.pixels().data(); });
    const bool opaque = texture.opaque();
    const std::uint8_t* here = texture.pixels().data();
    other.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(there, here);
    EXPECT_TRUE(opaque);
    EXPECT_EQ(texture.getPixel(1, 1), (host::Color{1, 0, 0, 1}));
}

// What cannot be made is said once, and the texture is transparent: a frame goes on.
TEST(TextureOnDemand, PixelsThatCannotBeMadeAreTransparentAndSaidOnce) {
    struct Case {
        const char* name;
        Texture::PixelSource source;
    };
    for (const Case& c :
         {Case{"throws", []() -> Texture::MadePixels { throw std::runtime_error("damaged"); }},
          Case{"wrong size", [] {
                   return Texture::MadePixels{host::PixelBuffer(4, 255), true};
               }}}) {
        SCOPED_TRACE(c.name);
        host::LogCapture log;
        Texture texture(Texture::OnDemand{}, 3, 2, c.source);
        texture.setName("ui/panel");
        EXPECT_EQ(texture.getPixel(0, 0), host::Color::clear());
        EXPECT_FALSE(texture.opaque());
        EXPECT_EQ(texture.pixels().size(), 3u * 2u * 4u);
        EXPECT_EQ(log.count(host::LogLevel::Error, "texture 'ui/panel'"), 1);
    }
}

// Let go after an upload, the pixels come back the same from their source, and the texture's
// version still names them; pixels written to are the texture's own and are never let go.
TEST(TextureOnDemand, ReleasedPixelsAreMadeAgainTheSameButWrittenOnesAreKept) {
    std::atomic<int> calls{0};
    const Texture texture(Texture::OnDemand{}, 2, 2, redPixels(calls));
    EXPECT_FALSE(texture.releasePixels()) << "nothing made yet";
    ASSERT_TRUE(texture.opaque());
    const auto version = texture.version();
    EXPECT_TRUE(texture.releasePixels());
    EXPECT_FALSE(texture.hasPixels());
    EXPECT_TRUE(texture.opaque()) << "known without making them again";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(texture.getPixel(0, 1), (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(texture.version(), version);

    Texture written(Texture::OnDemand{}, 2, 2, redPixels(calls));
    written.setPixel(0, 0, host::Color{0, 0, 1, 1});
    EXPECT_FALSE(written.releasePixels());
    EXPECT_EQ(written.getPixel(0, 0), (host::Color{0, 0, 1, 1}));

    const Texture plain(2, 2);
    EXPECT_FALSE(plain.releasePixels());
    EXPECT_TRUE(plain.hasPixels());
}

// An opaque picture's writer puts its pixels into a renderer's memory without making them;
// once made (or when the writer fails, said once) the pixels are the way.
TEST(TextureOnDemand, AnOpaqueWriterWritesWithoutMakingThePixels) {
    std::atomic<int> calls{0};
    int writes = 0;
    const auto writer = [&writes](host::PixelOrder order, std::uint8_t* target, std::size_t pitch) {
        ++writes;
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t x = 0; x < 2; ++x) {
                std::uint8_t* p = target + row * pitch + x * 4;
                p[0] = order == host::PixelOrder::Rgba ? 255 : 0;
                p[1] = 0;
                p[2] = order == host::PixelOrder::Rgba ? 0 : 255;
                p[3] = 255;
            }
        }
    };
    const Texture texture(Texture::OnDemand{}, 2, 2, redPixels(calls), writer);
    EXPECT_TRUE(texture.opaque());
    ASSERT_TRUE(texture.writesOpaqueInto());
    std::uint8_t memory[2 * 12] = {};
    EXPECT_TRUE(texture.writeOpaqueInto(host::PixelOrder::Bgra, memory, 12));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(memory[2], 255); // red, as BGRA
    EXPECT_EQ(memory[12 + 2], 255);
    EXPECT_EQ(memory[8], 0) << "the pitch's spare bytes untouched";
    EXPECT_EQ(texture.getPixel(0, 0), (host::Color{1, 0, 0, 1}));
    EXPECT_FALSE(texture.writesOpaqueInto()) << "made now: the pixels are the way";
    EXPECT_FALSE(texture.writeOpaqueInto(host::PixelOrder::Bgra, memory, 12));

    host::LogCapture log;
    Texture failing(
        Texture::OnDemand{}, 2, 2, redPixels(calls),
        [](host::PixelOrder, std::uint8_t*, std::size_t) { throw std::runtime_error("damaged"); });
    failing.setName("ui/sky");
    EXPECT_FALSE(failing.writeOpaqueInto(host::PixelOrder::Rgba, memory, 12));
    EXPECT_FALSE(failing.opaque());
    EXPECT_EQ(failing.getPixel(0, 0), host::Color::clear());
    EXPECT_FALSE(failing.releasePixels());
    EXPECT_EQ(log.count(host::LogLevel::Error, "texture 'ui/sky': damaged"), 1);
}

} // namespace
