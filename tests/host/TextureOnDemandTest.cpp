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

} // namespace
