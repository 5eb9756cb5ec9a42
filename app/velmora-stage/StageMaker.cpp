// `velmora-stage make`: a cover from a picture pair, and the picture helpers the authoring
// commands share.
#include "app/velmora-stage/StageMaker.h"

#include "game/puzzle/DiffRegions.h"
#include "host/base/PictureDecoder.h"
#include "host/core/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <webp/encode.h>

namespace velmora::stage {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test comes first because std::equal walks text backwards for as many characters
    // as suffix has; a text shorter than the suffix would be read past its beginning.
    return text.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Top row first, as files and SDL surfaces hold pictures.
std::vector<std::uint8_t> topRowFirst(const Picture& p) {
    // A Picture keeps its bottom row first, so each row is copied whole to the mirrored place: in
    // a picture 3 rows high, row 0 lands in row 2, row 1 stays and row 2 lands in row 0. Pixels
    // within a row keep their order.
    const auto rowBytes = static_cast<std::size_t>(p.width) * 4;
    std::vector<std::uint8_t> out(p.rgba.size());
    for (int y = 0; y < p.height; ++y) {
        std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(p.height - 1 - y),
                    p.rgba.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    return out;
}

// Undoes the sRGB transfer curve for one channel, giving 0 to 1. The curve is a straight line near
// black and a power above it: 10 is 0.0392 of full scale and takes the line (about 0.0030), 11 is
// 0.0431 and takes the power.
float srgbToLinear(std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Square dilation by `radius` pixels in two passes: a pixel is set when the last set pixel at
// or before `radius` past it lies within 2 * radius, that is within `radius` on either side.
std::vector<std::uint8_t> dilate(const std::vector<std::uint8_t>& mask, int w, int h, int radius) {
    // Without a radius there is nothing to grow, so the mask comes back as it is, keeping its
    // values of 1 and 2; the passes below write only 0 and 1.
    if (radius <= 0) {
        return mask;
    }
    std::vector<std::uint8_t> rows(mask.size(), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = mask.data() + static_cast<std::size_t>(y) * w;
        std::uint8_t* out = rows.data() + static_cast<std::size_t>(y) * w;
        // Starts far enough left that no pixel is set before one has been seen: at x = radius, the
        // first column with a target, the distance is 2 * radius + 1, one more than the test
        // accepts.
        int last = -1 - radius; // column of the last set pixel seen
        // The scan runs radius columns past the row's end because the target trails x by radius.
        // With radius 2 and one set pixel at column 5, x from 5 to 9 passes the test and sets
        // targets 3 to 7.
        for (int x = 0; x < w + radius; ++x) {
            if (x < w && in[x] != 0) {
                last = x;
            }
            const int target = x - radius;
            if (target >= 0 && x - last <= 2 * radius) {
                out[target] = 1;
            }
        }
    }
    // The second pass reads the result of the first, not the mask, so a single pixel grows into a
    // full square with its corners instead of a cross.
    std::vector<std::uint8_t> out(mask.size(), 0);
    for (int x = 0; x < w; ++x) {
        int last = -1 - radius;
        for (int y = 0; y < h + radius; ++y) {
            if (y < h && rows[static_cast<std::size_t>(y) * w + x] != 0) {
                last = y;
            }
            const int target = y - radius;
            if (target >= 0 && y - last <= 2 * radius) {
                out[static_cast<std::size_t>(target) * w + x] = 1;
            }
        }
    }
    return out;
}

// What the labelling in makeCover gathers about one grown piece. The box covers all of its pixels,
// the grown rim included, while the counts and sums take in only pixels that differ. The means are
// made later by dividing the sums by changed.
struct Group {
    DiffArea area{0, 0, 0, 0, false};
    int changed = 0;
    int strong = 0;
    double sumLightness = 0;
    double sumColour = 0;
    bool first = true;
};

// Box edges are inclusive, so the + 1 makes neighbours without a gap count as touching, corner to
// corner as well. A box ending at column 9 touches one starting at column 10, but not one starting
// at 11.
bool boxesTouch(const DiffArea& a, const DiffArea& b) {
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.bottom <= b.top + 1 &&
           b.bottom <= a.top + 1;
}

// A box of `width` x `height` holding `inner`, inside the picture and touching none of
// `others`, as near as it can be to sharing inner's centre; false when there is none.
bool placeAround(const DiffArea& inner, int width, int height, int pictureWidth, int pictureHeight,
                 const std::vector<DiffArea>& others, DiffArea& out) {
    // The range of left edges that keeps inner inside the box and the box inside the picture. For
    // inner columns 10 to 14 and a width of 9 in a wide picture it is 6 to 10. A width smaller
    // than inner's, or one that does not fit the picture, leaves the range empty and the result
    // false.
    const int lowLeft = std::max(0, inner.right - width + 1);
    const int highLeft = std::min(inner.left, pictureWidth - width);
    const int lowBottom = std::max(0, inner.top - height + 1);
    const int highBottom = std::min(inner.bottom, pictureHeight - height);
    // Twice the offsets from the centred position, so that an odd slack is measured exactly.
    const int centreLeft = inner.left + inner.right + 1 - width;
    // Continuing the example of columns 10 to 14 and width 9, the doubled centred position is 16,
    // so left = 8 costs nothing. With width 8 it is 17, and left = 8 and left = 9 both miss it by
    // 1.
    const int centreBottom = inner.bottom + inner.top + 1 - height;
    bool found = false;
    long best = 0;
    for (int bottom = lowBottom; bottom <= highBottom; ++bottom) {
        for (int left = lowLeft; left <= highLeft; ++left) {
            // DiffArea takes left, top, right, bottom in that order, and top is the larger row
            // number since rows count upwards.
            const DiffArea box(left, bottom + height - 1, left + width - 1, bottom, false);
            const long dx = 2L * left - centreLeft;
            const long dy = 2L * bottom - centreBottom;
            const long cost = dx * dx + dy * dy;
            // The cheap comparison spares the walk over others for places that cannot win. Equal
            // costs are skipped too, so a tie goes to the lowest, then leftmost, place and the
            // same input gives the same box.
            if (found && cost >= best) {
                continue;
            }
            if (std::none_of(others.begin(), others.end(),
                             [&](const DiffArea& o) { return boxesTouch(box, o); })) {
                found = true;
                best = cost;
                out = box;
            }
        }
    }
    return found;
}

// Grows each region's box to at least `minSize` on a side (as far as the picture and the
// regions around allow, shrinking the padding a pixel at a time where they do not) and fills
// the new pixels with the origin's, so that the picture looks the same there.
void padRegions(std::vector<Region>& regions, const Picture& origin, int minSize, Picture& cover) {
    const int w = origin.width;
    const int h = origin.height;
    // Regions are padded one after another, and each sees the boxes of those before it already
    // grown and of those after it still unpadded. The order therefore decides who gets contested
    // room, but padding does not run into a later region that stood apart.
    for (std::size_t k = 0; k < regions.size(); ++k) {
        Region& r = regions[k];
        const DiffArea inner = r.area;
        const int innerW = inner.right - inner.left + 1;
        const int innerH = inner.top - inner.bottom + 1;
        // The wanted side is capped at the picture's own, as a small picture may have less than
        // minSize to give, and is never less than the region's, so padding does not cut changed
        // pixels off.
        const int wantW = std::max(innerW, std::min(minSize, w));
        const int wantH = std::max(innerH, std::min(minSize, h));
        if (wantW == innerW && wantH == innerH) {
            continue;
        }
        // Regions whose boxes touch this one already cannot be kept apart by placing it; they
        // are reported as touching.
        std::vector<DiffArea> others;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            // The test uses the changed boxes, so that padding given to an earlier region does not
            // alter which ones count as touching from the start. What has to be avoided is the
            // current box, padding included, hence area in the next line.
            if (j != k && !boxesTouch(regions[j].changedArea, inner)) {
                others.push_back(regions[j].area);
            }
        }
        // The full size, else the largest that fits: one side short by a pixel, then the
        // other, then both, then short by two pixels, and so on.
        DiffArea box = inner;
        // Enough steps to bring both sides back to the region's own size. From 10x20 towards 64x64
        // that is 54: the height is down to 20 after 44 steps and stays there while the width goes
        // on shrinking to 10.
        const int most = std::max(wantW - innerW, wantH - innerH);
        bool placed = false;
        // At step 0 the three sizes are the same, the full one. At step 1 of a 64x64 goal they are
        // 63x64, 64x63 and 63x63, so the first that fits loses as little area as possible.
        for (int step = 0; step <= most && !placed; ++step) {
            const int narrower = std::max(innerW, wantW - step);
            const int lower = std::max(innerH, wantH - step);
            const std::pair<int, int> sizes[3] = {
                {narrower, wantH}, {wantW, lower}, {narrower, lower}};
            // The inner loop runs through all three sizes even after a success; the test of placed
            // keeps the first fit from being overwritten by a later, smaller one.
            for (const auto& [sw, sh] : sizes) {
                if (!placed && placeAround(inner, sw, sh, w, h, others, box)) {
                    placed = true;
                }
            }
            // Set anew at each step, so the value that stays is that of the last one: false only
            // if the full size was placed at step 0.
            r.paddedShort = !placed || step > 0;
        }
        // Nothing was gained, so the cover stays untouched and padded is not set, though
        // paddedShort can be true here and tells that the minimum was missed.
        if (box == inner) {
            continue;
        }
        r.padded = true;
        r.area = box;
        for (int y = box.bottom; y <= box.top; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                // Only pixels still transparent are filled; opaque ones already hold the changed
                // picture and would lose the difference. The alpha of 255 is what makes the filled
                // pixel part of the region.
                if (cover.rgba[i + 3] == 0) {
                    std::memcpy(cover.rgba.data() + i, origin.rgba.data() + i, 3);
                    cover.rgba[i + 3] = 255;
                }
            }
        }
    }
}

} // namespace

// CIE L* of an sRGB pixel, from 0 for black to 100 for white. It reads three bytes, so alpha has
// no influence. The luminance is weighted from linear channels, then goes through a cube root, or
// through a straight line below 216/24389, where the root would be too steep near black.
float lightness(const std::uint8_t* rgb) {
    const float y = 0.2126f * srgbToLinear(rgb[0]) + 0.7152f * srgbToLinear(rgb[1]) +
                    0.0722f * srgbToLinear(rgb[2]);
    const float f = y > 216.0f / 24389.0f ? std::cbrt(y) : (24389.0f / 27.0f * y + 16.0f) / 116.0f;
    return 116.0f * f - 16.0f;
}

// Failures to decode and to find memory become a reason and std::nullopt; other exceptions pass
// through to the caller. The rows are taken in the decoder's order, and the rest of the code
// counts on row 0 being the bottom one.
std::optional<Picture> loadPicture(const std::filesystem::path& path, std::string& reason) {
    try {
        host::Picture decoded = host::decodePicture(host::readPictureFile(path));
        Picture p;
        p.width = decoded.width();
        p.height = decoded.height();
        p.rgba.assign(decoded.rgba.data(), decoded.rgba.data() + decoded.rgba.size());
        return p;
    } catch (const host::PictureError& e) {
        reason = e.what();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        return std::nullopt;
    }
}

bool savePicture(const Picture& picture, const std::filesystem::path& path, std::string& reason) {
    std::vector<std::uint8_t> top = topRowFirst(picture);
    const std::string name = path.string();
    if (endsWith(name, ".webp")) {
        // Lossless and exact: the encoder would otherwise rewrite the colour of transparent
        // pixels to compress better, and the file would not read back as the cover made here.
        WebPConfig config;
        WebPPicture pic;
        if (WebPConfigInit(&config) == 0 || WebPPictureInit(&pic) == 0) {
            reason = "the WebP encoder is not usable";
            return false;
        }
        config.lossless = 1;
        config.exact = 1;
        // In lossless mode quality and method set how hard the encoder works on the size, not how
        // much of the picture is lost.
        config.quality = 100;
        config.method = 4;
        // Has to be set before the import: without it the library converts the pixels to YUV with
        // less colour resolution, and the round trip would no longer be exact.
        pic.use_argb = 1;
        pic.width = picture.width;
        pic.height = picture.height;
        // The encoder writes to memory first, so the target file is opened only once there is a
        // complete result, and a failed encoding leaves an existing file alone.
        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        pic.writer = WebPMemoryWrite;
        pic.custom_ptr = &writer;
        const bool encoded = WebPPictureImportRGBA(&pic, top.data(), picture.width * 4) != 0 &&
                             WebPEncode(&config, &pic) != 0;
        // Frees the picture's own buffers, not those of the writer, which is why the writer is
        // cleared separately on both the failing and the succeeding path.
        WebPPictureFree(&pic);
        if (!encoded) {
            WebPMemoryWriterClear(&writer);
            reason = "the WebP encoder failed";
            return false;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(writer.mem),
                  static_cast<std::streamsize>(writer.size));
        WebPMemoryWriterClear(&writer);
        // Closing flushes what is still buffered, so the check after it also catches errors that
        // show only then, such as a full disk.
        out.close();
        if (!out) {
            reason = "cannot write the file";
            return false;
        }
        return true;
    }
    if (!endsWith(name, ".png")) {
        reason = "the name must end in .png or .webp";
        return false;
    }
    // The surface borrows the pixels of top instead of copying them, so top must live until the
    // surface is freed. RGBA32 names the byte order R, G, B, A on machines of either endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        top.data(), picture.width, picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    const int status = IMG_SavePNG(surface, name.c_str());
    // The surface is freed before the status is looked at, so that both outcomes release it.
    SDL_FreeSurface(surface);
    if (status != 0) {
        reason = IMG_GetError();
        return false;
    }
    return true;
}

// Marks differing pixels, drops faint noise, grows and labels what is left, then copies the kept
// pieces from changed into a transparent cover, pads them and lists them in the game's order. Both
// pictures must have the same size, since one index serves both; runMake checks that beforehand.
MakeResult makeCover(const Picture& origin, const Picture& changed, const MakeOptions& options) {
    const int w = origin.width;
    const int h = origin.height;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    MakeResult result;
    // 1: differs beyond the tolerance; 2: differs clearly (in lightness, or by much more), or
    // belongs to a faint piece too big to be noise (below).
    std::vector<std::uint8_t> differs(n, 0);
    // From a tolerance of 85 up this is 255 or more, which no channel difference exceeds, so there
    // lightness alone decides whether a pixel differs clearly.
    const int strongTolerance = 3 * options.tolerance;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* a = origin.rgba.data() + 4 * i;
        const std::uint8_t* b = changed.rgba.data() + 4 * i;
        int most = 0;
        // Alpha counts as a channel here. Lightness does not see it, so a pixel that differs in
        // alpha alone is strong only by the threefold tolerance.
        for (int c = 0; c < 4; ++c) {
            most = std::max(most, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
        }
        if (most > options.tolerance) {
            const bool strong =
                most > strongTolerance || std::fabs(lightness(a) - lightness(b)) > options.strongL;
            differs[i] = strong ? 2 : 1;
        }
    }
    // Compression leaves faint differences along the edges of a picture saved twice: specks, and
    // lines a few pixels thick that may trace a long edge and so span a wide box, but never hold
    // a solid block of 12 x 12. A 4-connected piece of differing pixels where none differs
    // clearly is noise unless it holds such a block, the smallest region the game plays. A
    // faint piece that does is a change, a new hue at about the same lightness (it differs
    // little in every channel and in L*), and all of its pixels count as clearly differing
    // below, so no noise test can drop it.
    constexpr int kSolid = 12;
    // Differing pixels in the rectangle [0, x) x [0, y), at index y * (w + 1) + x.
    std::vector<std::uint32_t> below(
        (static_cast<std::size_t>(w) + 1) * (static_cast<std::size_t>(h) + 1), 0);
    const auto at = [w](int x, int y) {
        return static_cast<std::size_t>(y) * (static_cast<std::size_t>(w) + 1) +
               static_cast<std::size_t>(x);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x);
            // Each entry adds the counts to its left and below and takes away the corner both
            // contain. Row 0 and column 0 stay zero, which saves special cases at the picture's
            // edge.
            below[at(x + 1, y + 1)] =
                below[at(x, y + 1)] + below[at(x + 1, y)] - below[at(x, y)] + (differs[i] ? 1 : 0);
        }
    }
    // Whether the block of kSolid x kSolid from (x, y) up and right differs in every pixel.
    const auto solidFrom = [&](int x, int y) {
        // A block reaching out of the picture cannot be solid, and its corners would lie outside
        // the table.
        if (x + kSolid > w || y + kSolid > h) {
            return false;
        }
        // Four lookups give the count of the block, whatever its size. The unsigned arithmetic may
        // wrap on the way, but the sum comes out right, from 0 to 144.
        const std::uint32_t count = below[at(x + kSolid, y + kSolid)] - below[at(x, y + kSolid)] -
                                    below[at(x + kSolid, y)] + below[at(x, y)];
        return count == static_cast<std::uint32_t>(kSolid * kSolid);
    };
    {
        std::vector<std::size_t> members;
        std::vector<std::size_t> todo;
        std::vector<std::uint8_t> seen(n, 0);
        for (std::size_t start = 0; start < n; ++start) {
            if (differs[start] == 0 || seen[start] != 0) {
                continue;
            }
            bool strong = false;
            bool solid = false; // a solid block lies wholly in the piece: it is 4-connected
            members.clear();
            seen[start] = 1;
            todo.push_back(start);
            while (!todo.empty()) {
                const std::size_t i = todo.back();
                todo.pop_back();
                members.push_back(i);
                strong = strong || differs[i] == 2;
                const int x = static_cast<int>(i % static_cast<std::size_t>(w));
                const int y = static_cast<int>(i / static_cast<std::size_t>(w));
                // Each pixel of the piece is tried as the lower left corner of a block. The table
                // still counts pixels of pieces dropped earlier, which does no harm: a solid block
                // hangs together, so all of it belongs to this piece.
                solid = solid || solidFrom(x, y);
                // The index n stands for a neighbour outside the picture and is refused by j < n
                // below. Testing x also keeps the last pixel of one row from being joined to the
                // first of the next.
                const std::size_t next[4] = {x > 0 ? i - 1 : n, x + 1 < w ? i + 1 : n,
                                             y > 0 ? i - static_cast<std::size_t>(w) : n,
                                             y + 1 < h ? i + static_cast<std::size_t>(w) : n};
                for (const std::size_t j : next) {
                    if (j < n && differs[j] != 0 && seen[j] == 0) {
                        // Marked when pushed, not when popped, so that a pixel with several
                        // neighbours in the piece enters the list, and later the pixel count,
                        // once.
                        seen[j] = 1;
                        todo.push_back(j);
                    }
                }
            }
            // One clearly differing pixel is enough to keep the whole piece for now. Its faint
            // pixels stay 1, so the later test against noisePixels still counts just the clear
            // ones.
            if (strong) {
                continue;
            }
            const bool speck = !solid;
            for (const std::size_t i : members) {
                differs[i] = speck ? 0 : 2;
            }
            if (speck) {
                ++result.noiseGroups;
                result.noisePixels += static_cast<int>(members.size());
            }
        }
    }
    // Pieces of one change (an object split by a thin line in front of it, the anti-aliased rim
    // of a shape) are joined by growing them; what is still apart afterwards is apart.
    const std::vector<std::uint8_t> grown = dilate(differs, w, h, options.merge);

    // The index into groups of the piece a grown pixel belongs to, or -1 for a pixel in none. It
    // also serves as the visited mark of the fill below.
    std::vector<std::int32_t> label(n, -1);
    std::vector<Group> groups;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < n; ++start) {
        if (grown[start] == 0 || label[start] >= 0) {
            continue;
        }
        const auto id = static_cast<std::int32_t>(groups.size());
        groups.emplace_back();
        // The reference holds through the fill because groups gets no new element until the next
        // piece starts.
        Group& g = groups.back();
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % static_cast<std::size_t>(w));
            const int y = static_cast<int>(i / static_cast<std::size_t>(w));
            // The first pixel sets the box outright; taking minima from the initial zeros would
            // stretch every box to the picture's lower left corner.
            if (g.first) {
                g.area = DiffArea(x, y, x, y, false);
                g.first = false;
            } else {
                g.area.left = std::min(g.area.left, x);
                g.area.right = std::max(g.area.right, x);
                g.area.bottom = std::min(g.area.bottom, y);
                g.area.top = std::max(g.area.top, y);
            }
            // Pixels set only by the growing widen the box but add nothing to the counts and sums,
            // so the means are not diluted by unchanged surroundings.
            if (differs[i] != 0) {
                ++g.changed;
                g.strong += differs[i] == 2 ? 1 : 0;
                const std::uint8_t* a = origin.rgba.data() + 4 * i;
                const std::uint8_t* b = changed.rgba.data() + 4 * i;
                g.sumLightness += std::fabs(lightness(a) - lightness(b));
                int most = 0;
                for (int c = 0; c < 3; ++c) {
                    most =
                        std::max(most, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
                }
                g.sumColour += most;
            }
            const std::size_t next[4] = {x > 0 ? i - 1 : n, x + 1 < w ? i + 1 : n,
                                         y > 0 ? i - static_cast<std::size_t>(w) : n,
                                         y + 1 < h ? i + static_cast<std::size_t>(w) : n};
            for (const std::size_t j : next) {
                if (j < n && grown[j] != 0 && label[j] < 0) {
                    label[j] = id;
                    stack.push_back(j);
                }
            }
        }
    }

    result.cover.width = w;
    result.cover.height = h;
    // Starts fully transparent; alpha 0 means no difference at that pixel, and only kept regions
    // and their padding become opaque.
    result.cover.rgba.assign(n * 4, 0);
    std::vector<char> kept(groups.size(), 0);
    std::vector<Region> dropped;
    std::vector<Region> keptRegions;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const Group& g = groups[k];
        // Compares clear pixels, not all differing ones, so a large faint spread around a few
        // clear pixels does not pass on its size.
        if (g.strong < options.noisePixels) {
            ++result.noiseGroups;
            result.noisePixels += g.changed;
            continue;
        }
        Region r;
        r.area = g.area;
        r.changedArea = g.area;
        r.changedPixels = g.changed;
        // The division needs no check: every grown piece contains at least one differing pixel,
        // the one it grew from.
        r.meanLightness = static_cast<float>(g.sumLightness / g.changed);
        r.meanColour = static_cast<float>(g.sumColour / g.changed);
        r.hueOnly = r.meanLightness < options.hueOnlyL;
        // Judged on the box before padding, so minSize cannot rescue a change the game would
        // ignore; the margin added by merge does count towards the size.
        r.tooSmall = !r.area.isCorrect();
        if (r.tooSmall) {
            dropped.push_back(r);
        } else {
            kept[k] = 1;
            keptRegions.push_back(r);
        }
    }
    // Takes every pixel of a kept piece, grown rim included, from changed, and makes it opaque
    // whatever alpha it had there.
    for (std::size_t i = 0; i < n; ++i) {
        if (label[i] >= 0 && kept[static_cast<std::size_t>(label[i])] != 0) {
            std::memcpy(result.cover.rgba.data() + 4 * i, changed.rgba.data() + 4 * i, 3);
            result.cover.rgba[4 * i + 3] = 255;
        }
    }
    // Comes before the areas are extracted, because padding alters the cover and the boxes
    // together and the two are compared next.
    if (options.minSize > 0) {
        padRegions(keptRegions, origin, options.minSize, result.cover);
    }
    // The regions in the order the game finds them, matched by their boxes.
    for (const DiffArea& area : extractDiffAreas(result.cover.rgba.data(), w, h)) {
        const auto it = std::find_if(keptRegions.begin(), keptRegions.end(),
                                     [&](const Region& r) { return r.area == area; });
        if (it != keptRegions.end()) {
            result.regions.push_back(*it);
        } else {
            Region unexpected; // reported as a mismatch by the caller
            unexpected.area = area;
            result.regions.push_back(unexpected);
        }
    }
    // The numbers stored are positions counted from 1, the same ones runMake prints. Each touching
    // pair is noted on both of its regions.
    for (std::size_t a = 0; a < result.regions.size(); ++a) {
        for (std::size_t b = 0; b < result.regions.size(); ++b) {
            if (a != b && boxesTouch(result.regions[a].area, result.regions[b].area)) {
                result.regions[a].overlaps.push_back(static_cast<int>(b) + 1);
            }
        }
    }
    // The dropped regions go last, after the overlaps are worked out, so they do not shift the
    // numbers of the playable ones.
    result.regions.insert(result.regions.end(), dropped.begin(), dropped.end());
    return result;
}

namespace {

constexpr const char* kMakeUsage = "usage: velmora-stage make ORIGIN CHANGED -o COVER "
                                   "[--tolerance N] [--merge N] [--min-size N] [--json]";

// Accepts digits only, so signs and spaces are refused. At most six of them keeps the value at
// 999999 or less, which cannot overflow an int. On failure out keeps its former value, here the
// option's default.
bool parseInt(std::string_view text, int low, int high, int& out) {
    if (text.empty() || text.size() > 6) {
        return false;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Joins the remarks on a region with semicolons. An empty result has a meaning of its own: runMake
// counts a region with any note as one warning. Padding that reached the full minimum is not
// remarked on.
std::string notesOf(const Region& r) {
    std::string notes;
    const auto add = [&](const std::string& note) { notes += notes.empty() ? note : "; " + note; };
    if (r.tooSmall) {
        add("too small: the game ignores regions under 12 x 12 pixels, left out of the cover");
    }
    if (r.hueOnly) {
        add("hue only: the lightness hardly changes, colour-blind players may not see it");
    }
    if (r.paddedShort) {
        add("padded only to " + std::to_string(r.area.right - r.area.left + 1) + "x" +
            std::to_string(r.area.top - r.area.bottom + 1) +
            ": another region is too close for the minimum");
    }
    if (!r.overlaps.empty()) {
        std::string list;
        for (const int o : r.overlaps) {
            list += (list.empty() ? "" : ", ") + std::to_string(o);
        }
        add("box touches or overlaps region " + list);
    }
    return notes;
}

} // namespace

// Returns kRejected for bad arguments or when no usable cover could be written, kProblems when the
// cover is written but something deserves a look, and kOk otherwise.
int runMake(const std::vector<std::string_view>& args) {
    std::vector<std::string> files;
    std::string out;
    MakeOptions options;
    bool json = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An option that needs a value but stands last matches none of the first branches and ends
        // up reported as an unknown option, together with the usage.
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" && hasValue) {
            out = std::string(args[++i]);
        } else if (a == "--tolerance" && hasValue) {
            // 254 is the highest useful tolerance: two channel values differ by 255 at most, so a
            // higher one would find no difference at all.
            if (!parseInt(args[++i], 0, 254, options.tolerance)) {
                std::fprintf(stderr, "velmora-stage: --tolerance takes a whole number 0..254\n");
                return kRejected;
            }
        } else if (a == "--merge" && hasValue) {
            if (!parseInt(args[++i], 0, 64, options.merge)) {
                std::fprintf(stderr, "velmora-stage: --merge takes a whole number 0..64\n");
                return kRejected;
            }
        } else if (a == "--min-size" && hasValue) {
            if (!parseInt(args[++i], 0, 1024, options.minSize)) {
                std::fprintf(stderr, "velmora-stage: --min-size takes a whole number 0..1024\n");
                return kRejected;
            }
        } else if (a == "--json") {
            json = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "velmora-stage: unknown option '%.*s' (%s)\n",
                         static_cast<int>(a.size()), a.data(), kMakeUsage);
            return kRejected;
        } else {
            files.emplace_back(a);
        }
    }
    if (files.size() != 2 || out.empty()) {
        std::fprintf(stderr, "velmora-stage: %s\n", kMakeUsage);
        return kRejected;
    }
    std::string reason;
    const std::optional<Picture> origin = loadPicture(files[0], reason);
    if (!origin) {
        std::fprintf(stderr, "velmora-stage: cannot read %s: %s\n", files[0].c_str(),
                     reason.c_str());
        return kRejected;
    }
    const std::optional<Picture> changed = loadPicture(files[1], reason);
    if (!changed) {
        std::fprintf(stderr, "velmora-stage: cannot read %s: %s\n", files[1].c_str(),
                     reason.c_str());
        return kRejected;
    }
    if (origin->width != changed->width || origin->height != changed->height) {
        std::fprintf(stderr,
                     "velmora-stage: %s is %dx%d but %s is %dx%d: the pictures of a stage "
                     "have one size\n",
                     files[0].c_str(), origin->width, origin->height, files[1].c_str(),
                     changed->width, changed->height);
        return kRejected;
    }
    const MakeResult made = makeCover(*origin, *changed, options);
    int kept = 0;
    int warnings = 0;
    for (const Region& r : made.regions) {
        // Regions made from a group have at least one changed pixel, so zero marks a box that
        // makeCover could not match. The check stands before the save, so that nothing is written
        // then.
        if (r.changedPixels == 0) {
            std::fprintf(stderr, "velmora-stage: internal error: the cover's regions do not match "
                                 "the differences found; nothing written\n");
            return kRejected;
        }
        kept += r.tooSmall ? 0 : 1;
        // A region counts once however many notes it has, and too small ones count as well.
        warnings += notesOf(r).empty() ? 0 : 1;
    }
    if (kept == 0) {
        ++warnings;
    }
    if (!savePicture(made.cover, out, reason)) {
        std::fprintf(stderr, "velmora-stage: cannot write %s: %s\n", out.c_str(), reason.c_str());
        return kRejected;
    }
    // What the game will read is the written file: it must hold exactly the cover made here.
    const std::optional<Picture> back = loadPicture(out, reason);
    // The comparison covers all four channels, also the colour of transparent pixels. The error
    // code passed to remove keeps a failed removal from throwing, so the message below is still
    // printed.
    if (!back || back->rgba != made.cover.rgba) {
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        std::fprintf(stderr, "velmora-stage: %s does not read back as written; removed\n",
                     out.c_str());
        return kRejected;
    }
    if (json) {
        // The ordered variant writes the keys in the order they are set here. Too small regions
        // are listed as well, at the end, so an overlap number n refers to the nth entry.
        nlohmann::ordered_json j;
        j["cover"] = out;
        j["regions"] = nlohmann::ordered_json::array();
        for (const Region& r : made.regions) {
            j["regions"].push_back({{"left", r.area.left},
                                    {"top", r.area.top},
                                    {"right", r.area.right},
                                    {"bottom", r.area.bottom},
                                    {"changedPixels", r.changedPixels},
                                    {"lightness", std::round(r.meanLightness * 10.0f) / 10.0f},
                                    {"tooSmall", r.tooSmall},
                                    {"padded", r.padded},
                                    {"paddedShort", r.paddedShort},
                                    {"changed",
                                     {{"left", r.changedArea.left},
                                      {"top", r.changedArea.top},
                                      {"right", r.changedArea.right},
                                      {"bottom", r.changedArea.bottom}}},
                                    {"hueOnly", r.hueOnly},
                                    {"overlaps", r.overlaps}});
        }
        j["noiseGroups"] = made.noiseGroups;
        j["noisePixels"] = made.noisePixels;
        j["warnings"] = warnings;
        const std::string text = j.dump(1);
        std::printf("%s\n", text.c_str());
    } else {
        std::printf("%s: %d regions (rows counted from the bottom of the picture)\n", out.c_str(),
                    kept);
        std::printf("  #   left   top right bottom   size     padded from  changed  dL*  notes\n");
        int number = 0;
        for (const Region& r : made.regions) {
            // Too small regions get a dash and use up no number, which keeps the numbers in step
            // with those in the overlap notes.
            const std::string label = r.tooSmall ? std::string("-") : std::to_string(++number);
            const std::string size = std::to_string(r.area.right - r.area.left + 1) + "x" +
                                     std::to_string(r.area.top - r.area.bottom + 1);
            const std::string from =
                r.padded ? std::to_string(r.changedArea.right - r.changedArea.left + 1) + "x" +
                               std::to_string(r.changedArea.top - r.changedArea.bottom + 1)
                         : std::string("-");
            std::printf("%3s %6d %5d %5d %6d  %-9s %-11s %7d %5.1f  %s\n", label.c_str(),
                        r.area.left, r.area.top, r.area.right, r.area.bottom, size.c_str(),
                        from.c_str(), r.changedPixels, static_cast<double>(r.meanLightness),
                        notesOf(r).c_str());
        }
        // The second pass numbers the regions just as the table did. These warnings are already in
        // the total through the notes, so they are not counted again.
        number = 0;
        for (const Region& r : made.regions) {
            if (r.tooSmall) {
                continue;
            }
            ++number;
            if (r.hueOnly) {
                std::printf("warning: region %d (left %d, top %d, right %d, bottom %d) changes "
                            "hue alone, at nearly the same lightness: it may be hard to see for "
                            "colour-blind players\n",
                            number, r.area.left, r.area.top, r.area.right, r.area.bottom);
            }
        }
        int padded = 0;
        for (const Region& r : made.regions) {
            padded += r.padded ? 1 : 0;
        }
        if (padded > 0) {
            std::printf("padded with unchanged pixels to at least %dx%d: %d %s\n", options.minSize,
                        options.minSize, padded, padded == 1 ? "region" : "regions");
        }
        if (made.noiseGroups > 0) {
            std::printf("noise left out: %d %s of %d pixels in all\n", made.noiseGroups,
                        made.noiseGroups == 1 ? "speck" : "specks", made.noisePixels);
        }
        if (kept == 0) {
            std::printf("warning: no region the game can play with\n");
        }
    }
    // The cover stays in place even when warnings make the status kProblems.
    return warnings == 0 ? kOk : kProblems;
}

} // namespace velmora::stage
