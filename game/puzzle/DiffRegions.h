// Difference regions of a cover picture: the 4-connected groups of non-transparent pixels.
#pragma once

#include "game/puzzle/DiffArea.h"

#include <cstdint>
#include <vector>

namespace velmora {

enum class CoverLayout {
    Rgba8,  // four bytes per pixel, alpha last (R, G, B, A)
    Alpha8, // one alpha byte per pixel
};

// Bounding boxes of every 4-connected component of pixels whose alpha is not 0, in discovery
// order: by the component's first pixel met scanning rows upwards from row 0, each row left to
// right. `pixels` holds `height` tightly packed rows, row 0 first (the bottom row of the
// picture). Nothing is filtered out, so a noisy cover can give up to width * height / 2 entries.
std::vector<DiffArea> findCoverComponents(const std::uint8_t* pixels, int width, int height,
                                          CoverLayout layout);

// The regions a stage plays with: the components above that pass DiffArea::isCorrect, still in
// discovery order. Small components are dropped as they complete, so the working memory stays
// proportional to one row whatever the cover holds.
std::vector<DiffArea> extractDiffAreas(const std::uint8_t* rgba, int width, int height);
std::vector<DiffArea> extractDiffAreasFromAlpha(const std::uint8_t* alpha, int width, int height);

} // namespace velmora
