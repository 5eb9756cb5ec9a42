// Pictures and pixel checks shared by the drawing and UI tests.
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/render/Camera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace rendertest {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};

inline constexpr host::Color kRedColor{1, 0, 0, 1};
inline constexpr host::Color kGreenColor{0, 1, 0, 1};
inline constexpr host::Color kBlueColor{0, 0, 1, 1};

// The main camera of a 200 × 100 picture that shows 2 × 1 world units, on black: one world unit
// is 100 pixels and the world origin is pixel (100, 50), so a sprite at 100 pixels per unit lands
// pixel for pixel.
inline host::Camera& twoByOneCamera(host::Engine& engine) {
    host::SceneObject& eye = engine.createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.setLocalPosition({0, 0, -10});
    auto& camera = eye.addComponent<host::Camera>();
    camera.setOrthographicSize(0.5f);
    camera.setBackgroundColor(host::Color::black());
    return camera;
}

inline int byteOf(float v) {
    return static_cast<int>(std::lround(v * 255.0f));
}

// The colour of screen pixel (x, y), counted from the bottom-left corner; alpha is ignored.
inline Rgb rgbAt(const host::Texture& shot, int x, int y) {
    const host::Color c = shot.getPixel(x, y);
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b)};
}

inline std::shared_ptr<host::Sprite> solidSprite(int w, int h, host::Color color,
                                                 host::Vec2 pivot = {0.5f, 0.5f}) {
    auto texture = std::make_shared<host::Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texture->setPixel(x, y, color);
        }
    }
    return host::Sprite::ofTexture(texture, pivot);
}

// Left half one colour, right half the other.
inline std::shared_ptr<host::Sprite> halvesSprite(int w, int h, host::Color left,
                                                  host::Color right) {
    auto texture = std::make_shared<host::Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texture->setPixel(x, y, x < w / 2 ? left : right);
        }
    }
    return host::Sprite::ofTexture(texture);
}

// The colour fills exactly the pixel box [x0, x1) × [y0, y1): its four corner pixels have it,
// and the pixels just outside the middle of each edge do not.
inline void expectBox(const host::Texture& shot, int x0, int y0, int x1, int y1, Rgb inside) {
    SCOPED_TRACE("box [" + std::to_string(x0) + ", " + std::to_string(x1) + ") x [" +
                 std::to_string(y0) + ", " + std::to_string(y1) + ")");
    EXPECT_EQ(rgbAt(shot, x0, y0), inside);
    EXPECT_EQ(rgbAt(shot, x1 - 1, y0), inside);
    EXPECT_EQ(rgbAt(shot, x0, y1 - 1), inside);
    EXPECT_EQ(rgbAt(shot, x1 - 1, y1 - 1), inside);
    const int mx = (x0 + x1) / 2;
    const int my = (y0 + y1) / 2;
    EXPECT_NE(rgbAt(shot, x0 - 1, my), inside);
    EXPECT_NE(rgbAt(shot, x1, my), inside);
    EXPECT_NE(rgbAt(shot, mx, y0 - 1), inside);
    EXPECT_NE(rgbAt(shot, mx, y1), inside);
}

} // namespace rendertest
