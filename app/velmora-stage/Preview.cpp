// `velmora-stage preview ORIGIN COVER -o PREVIEW.png`: the changed picture with every region's
// box and number, in the order a hint reveals them, for a person to check by eye.
#include "app/velmora-stage/StageMaker.h"
#include "game/puzzle/DiffRegions.h"

#include <algorithm>
#include <cstdio>

namespace velmora::stage {

namespace {

// Blends the cover over the origin, finds the regions in the cover alone, and draws a numbered box
// around each one before saving the result. runPreview does the work in that order, because Canvas
// paints straight into the blended picture. Picture rows and region coordinates count from the
// bottom, while Canvas counts from the top, so y values are flipped between them. Bad arguments,
// unreadable files, pictures of different sizes and a failed save are all reported on stderr and
// return kRejected.
constexpr const char* kPreviewUsage = "usage: velmora-stage preview ORIGIN COVER -o PREVIEW.png";

// Digits 0-9 as 3 x 5 bitmaps, one row of three bits a number, top row first.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Holds a reference, not a copy: each call changes the caller's picture, which must outlive the
// canvas.
struct Canvas {
    Picture& p;
    // x from the left, y from the top (as a person reads the picture).
    void set(int x, int y, const std::uint8_t (&c)[3]) {
        // Pixels outside the picture are dropped, so frames and labels may run over an edge
        // without any check by the caller.
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) {
            return;
        }
        // Rows are stored bottom first, four bytes a pixel. In a picture 100 high, y 0 is stored
        // row 99.
        std::uint8_t* px = p.rgba.data() + (static_cast<std::size_t>(p.height - 1 - y) *
                                                static_cast<std::size_t>(p.width) +
                                            static_cast<std::size_t>(x)) *
                                               4;
        px[0] = c[0];
        px[1] = c[1];
        px[2] = c[2];
        px[3] = 255;
    }
    // Both ends are included, so callers subtract 1 when they work from a width.
    void fill(int x0, int y0, int x1, int y1, const std::uint8_t (&c)[3]) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, c);
            }
        }
    }
    // Paints only outside the box, so the region itself stays visible. Around x 10 to 20 a width
    // of 2 covers 8 to 9 and 21 to 22. The top and bottom bars include the corners; the side bars
    // fill the height between them.
    void frame(int x0, int y0, int x1, int y1, int width, const std::uint8_t (&c)[3]) {
        fill(x0 - width, y0 - width, x1 + width, y0 - 1, c);
        fill(x0 - width, y1 + 1, x1 + width, y1 + width, c);
        fill(x0 - width, y0, x0 - 1, y1, c);
        fill(x1 + 1, y0, x1 + width, y1, c);
    }
    // Each digit takes four columns, three for the glyph and one for the gap. The value must not
    // be negative, since a minus sign has no glyph.
    void number(int x, int y, int value, int scale, const std::uint8_t (&c)[3]) {
        const std::string text = std::to_string(value);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto& glyph = kDigits[text[i] - '0'];
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // The highest of the three bits is the left column: 5 is 101 in binary and
                    // lights the left and right ones.
                    if ((glyph[row] >> (2 - col)) & 1) {
                        fill(x + (static_cast<int>(i) * 4 + col) * scale, y + row * scale,
                             x + (static_cast<int>(i) * 4 + col + 1) * scale - 1,
                             y + (row + 1) * scale - 1, c);
                    }
                }
            }
        }
    }
};

} // namespace

int runPreview(const std::vector<std::string_view>& args) {
    std::vector<std::string> files;
    std::string out;
    // Starts at 1 because args[0] is the command word.
    for (std::size_t i = 1; i < args.size(); ++i) {
        // A trailing -o with no value fails this test and ends in the usage message.
        if (args[i] == "-o" && i + 1 < args.size()) {
            out = std::string(args[++i]);
        } else if (!args[i].empty() && args[i][0] != '-') {
            files.emplace_back(args[i]);
        } else {
            std::fprintf(stderr, "velmora-stage: %s\n", kPreviewUsage);
            return kRejected;
        }
    }
    if (files.size() != 2 || out.empty()) {
        std::fprintf(stderr, "velmora-stage: %s\n", kPreviewUsage);
        return kRejected;
    }
    std::string reason;
    std::optional<Picture> picture = loadPicture(files[0], reason);
    if (!picture) {
        std::fprintf(stderr, "velmora-stage: cannot read %s: %s\n", files[0].c_str(),
                     reason.c_str());
        return kRejected;
    }
    const std::optional<Picture> cover = loadPicture(files[1], reason);
    if (!cover) {
        std::fprintf(stderr, "velmora-stage: cannot read %s: %s\n", files[1].c_str(),
                     reason.c_str());
        return kRejected;
    }
    // The blend below uses one index for both pictures, so they must match in size.
    if (cover->width != picture->width || cover->height != picture->height) {
        std::fprintf(stderr, "velmora-stage: %s and %s differ in size\n", files[0].c_str(),
                     files[1].c_str());
        return kRejected;
    }
    // The changed picture: the cover laid over the origin, as the game shows it.
    for (std::size_t i = 0; i < picture->rgba.size(); i += 4) {
        const unsigned a = cover->rgba[i + 3];
        for (std::size_t k = 0; k < 3; ++k) {
            // Adding 127 rounds to the nearest value. Cover 200 over origin 100 at alpha 128 gives
            // (25600 + 12700 + 127) / 255 = 150. Alpha 0 leaves the origin as it was.
            picture->rgba[i + k] = static_cast<std::uint8_t>(
                (cover->rgba[i + k] * a + picture->rgba[i + k] * (255u - a) + 127u) / 255u);
        }
        picture->rgba[i + 3] = 255;
    }
    const std::vector<DiffArea> regions =
        extractDiffAreas(cover->rgba.data(), cover->width, cover->height);
    Canvas canvas{*picture};
    const std::uint8_t dark[3] = {20, 20, 30};
    const std::uint8_t colours[2][3] = {{255, 0, 200}, {255, 220, 0}};
    // Labels grow with the picture: a width of 960 gives 3, and 2 is the least.
    const int scale = std::max(2, picture->width / 320);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const DiffArea& r = regions[i];
        const int x0 = r.left;
        const int x1 = r.right;
        // The flip swaps the ends: a region's top becomes the smaller y.
        const int y0 = picture->height - 1 - r.top; // rows from the top
        const int y1 = picture->height - 1 - r.bottom;
        canvas.frame(x0, y0, x1, y1, 3, dark);
        // Covers the inner two pixels of the dark frame and leaves one dark pixel as an outline,
        // which keeps the box visible on any background.
        canvas.frame(x0, y0, x1, y1, 2, colours[i % 2]);
        const int number = static_cast<int>(i) + 1;
        const int digits = static_cast<int>(std::to_string(number).size());
        // Drops the gap after the last digit and adds one scale of padding on each side. "12" at
        // scale 3 is 7 * 3 + 6 = 27 pixels wide.
        const int labelW = (digits * 4 - 1) * scale + 2 * scale;
        const int labelH = 7 * scale;
        const int lx = x0;
        // Sits just above the frame; near the top edge it is held at 0 and may cover part of the
        // region.
        const int ly = std::max(0, y0 - labelH - 3);
        canvas.fill(lx, ly, lx + labelW - 1, ly + labelH - 1, dark);
        canvas.number(lx + scale, ly + scale, number, scale, colours[i % 2]);
    }
    if (!savePicture(*picture, out, reason)) {
        std::fprintf(stderr, "velmora-stage: cannot write %s: %s\n", out.c_str(), reason.c_str());
        return kRejected;
    }
    std::printf("%s: %zu regions drawn\n", out.c_str(), regions.size());
    return kOk;
}

} // namespace velmora::stage
