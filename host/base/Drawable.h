// Drawables and the painter they draw with: the one interface between what is drawn and the
// renderer that draws it.
//
// The renderer collects the drawables of a frame (the world's by sorting order under their masks,
// then the screen layers such as the UI), and each one draws itself through the painter, which
// knows nothing of sprites, texts or particles. Coordinates: a drawable's local units, mapped to
// target pixels (y up, origin at the bottom-left corner) by the map it is given.
#pragma once

#include "host/base/Affine.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"

namespace host {

// A rectangle of texture pixels, rows counted from the top of the picture as uploaded.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The whole texture, and a sprite's part of it.
PixelRect wholeOf(const Texture& texture);
PixelRect sourceOf(const Sprite& sprite);
// One opaque white pixel: what plain colours are drawn with.
const Texture& whiteTexture();

class Painter {
public:
    virtual ~Painter() = default;
    // Draws the part src of the texture over a local rectangle that toPixels maps to the target,
    // tinted (alpha included), mirrored about the rectangle's origin on request.
    virtual void drawQuad(const Texture& texture, const PixelRect& src, const Rect& local,
                          const Affine& toPixels, Color tint, bool flipX = false,
                          bool flipY = false) = 0;
};

// The maps a drawable is drawn with: from world units (world drawables; the screen for screen
// ones) and from its own object's local units to target pixels.
struct DrawMaps {
    Affine worldToPixels;
    Affine localToPixels;
};

class Drawable {
public:
    virtual ~Drawable() = default;
    // World drawables are drawn in increasing sorting order (hierarchy order where equal).
    virtual int sortingOrder() const { return 0; }
    // Drawn with the world (true), or by a screen layer that draws its own (the UI's elements).
    virtual bool drawnInWorld() const { return true; }
    virtual void draw(Painter& painter, const DrawMaps& maps) = 0;
};

} // namespace host
