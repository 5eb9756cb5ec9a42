/*
 * Works out which texture pixels a drawable uses, and supplies the shared white pixel.
 */
#include "host/base/Drawable.h"

#include <cmath>
#include <memory>
#include <vector>

namespace host {

PixelRect wholeOf(const Texture& texture) {
    return {0, 0, texture.width(), texture.height()};
}

PixelRect sourceOf(const Sprite& sprite) {
    // Sprite rectangles count rows from the bottom; uploaded textures from the top.
    const int x0 = static_cast<int>(std::lround(sprite.rect.x));
    // Edges are rounded, not the width, so sprites sharing an edge at 10.6 both meet at pixel 11.
    const int x1 = static_cast<int>(std::lround(sprite.rect.xMax()));
    const int y0 = static_cast<int>(std::lround(sprite.rect.y));
    const int y1 = static_cast<int>(std::lround(sprite.rect.yMax()));
    const int h = sprite.texture ? sprite.texture->height() : 0;
    // The top edge becomes the first row: in a texture 100 high, y 10 to 30 gives row 70, height
    // 20.
    return {x0, h - y1, x1 - x0, y1 - y0};
}

const Texture& whiteTexture() {
    static const Texture white = [] {
        Texture t(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
        t.setName("white");
        return t;
    }();
    return white;
}

} // namespace host
