// What an upload writes into a renderer's texture: the picture's rows in the renderer's top-first
// order and pixel format (RGBA32, or ARGB8888 / XRGB8888 for the software renderer), and in every
// fully transparent pixel beside a visible one that neighbour's colour, its alpha still 0.
//
// Linear filtering mixes a texel with its neighbours whatever their alpha, so a transparent texel
// left black draws a dark seam along every edge of a picture with holes (a cover's changed places
// would show as outlined boxes on a GPU). One pixel is enough: a linear sample reaches one texel
// beyond the edge, scaled up or down.
#pragma once

#include "host/base/Texture.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>

namespace host {

void writeUploadPixels(const Texture& texture, Uint32 format, std::uint8_t* target,
                       std::size_t pitch);

// What the renderer may know of a picture's pixels to draw it for less: every alpha 255 (drawn
// without blending whatever the texture promised), or every pixel the same (drawn as a filled
// rectangle of that colour). Both looks stop at the first pixel that says otherwise.
struct PixelSummary {
    bool opaque = false;
    bool uniform = false;
    std::uint8_t rgba[4] = {0, 0, 0, 0}; // the colour of a uniform picture
};
PixelSummary summarizePixels(const Texture& texture);

} // namespace host
