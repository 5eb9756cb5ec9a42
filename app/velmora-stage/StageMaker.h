// Stage authoring commands of velmora-stage: making a cover from a picture pair, checking a
// whole asset folder, and drawing a preview of the regions for a person to check by eye.
//
// Pictures are held as the game holds them: RGBA, 4 bytes a pixel, row 0 the bottom row.
#pragma once

#include "game/puzzle/DiffArea.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::stage {

constexpr int kOk = 0;
constexpr int kProblems = 1; // done, but something needs the author's attention
constexpr int kRejected = 2; // bad usage, or a file that cannot be read or written

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 is the bottom row

    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

// Reads a picture file with the engine's picture loader (PNG, JPEG or WebP, told by contents).
std::optional<Picture> loadPicture(const std::filesystem::path& path, std::string& reason);
// Writes a PNG, or a lossless WebP when the name ends in ".webp".
bool savePicture(const Picture& picture, const std::filesystem::path& path, std::string& reason);

// CIE L* (0 black .. 100 white) of an sRGB colour.
float lightness(const std::uint8_t* rgb);

// Settings of `make`.
struct MakeOptions {
    int tolerance = 24;    // a pixel differs when a channel differs by more than this
    float strongL = 10.0f; // it differs clearly beyond this |delta L*| or 3 x the tolerance
    int merge = 4;         // changed pixels this close (in pixels) belong to one difference
    int noisePixels = 12;  // merged groups with fewer clearly differing pixels are noise, left
                           // out; a faint piece holding a solid 12 x 12 block counts as
                           // differing clearly
    float hueOnlyL = 8.0f; // below this mean |delta L*| a visible change is one of hue only
    int minSize = 64;      // each region is padded with unchanged pixels to at least this many
                           // columns and rows (0: no padding), as far as its neighbours allow
};

struct Region {
    DiffArea area;           // as the game will read it from the cover
    int changedPixels = 0;   // pixels beyond the tolerance
    float meanLightness = 0; // mean |delta L*| over the changed pixels
    float meanColour = 0;    // mean of the largest channel difference, 0..255
    bool tooSmall = false;   // the game would drop it: left out of the cover
    bool hueOnly = false;
    DiffArea changedArea;      // the box of the difference itself, before any padding
    bool padded = false;       // area is larger than changedArea, filled with the origin's pixels
    bool paddedShort = false;  // neighbours left too little room to pad it to the minimum
    std::vector<int> overlaps; // 1-based numbers of other regions whose boxes overlap this one's
};

struct MakeResult {
    Picture cover;
    std::vector<Region> regions; // kept regions in the game's discovery order, then dropped ones
    int noiseGroups = 0;
    int noisePixels = 0;
};

// The cover of a picture pair: every group of differing pixels, grown by `merge` so that it is
// one 4-connected region, filled with the changed picture's pixels; everything else alpha 0.
// Groups the game would drop as too small are left out. A region narrower or lower than
// `minSize` is then padded to a box of that size around it, filled with the origin's own
// pixels (so it looks the same but a finger can hit it), placed so that its box touches no
// other region's. Sizes must match (checked by caller).
MakeResult makeCover(const Picture& origin, const Picture& changed, const MakeOptions& options);

int runMake(const std::vector<std::string_view>& args);
int runValidate(const std::vector<std::string_view>& args);
int runPreview(const std::vector<std::string_view>& args);

} // namespace velmora::stage
