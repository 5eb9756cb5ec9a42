// Runs velmora-stage make, validate and preview on small pictures written here, and reads what
// they write back the way the game does.
#include "game/puzzle/DiffRegions.h"
#include "tests/game/StageToolFixture.h"
#include "tests/host/PictureTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = velmora::testing::ProgramResult;

// Copies the parts into one string before it returns. The hue warning check passes views of
// std::to_string temporaries, which live only until the end of the calling expression, so the
// result must not refer to them.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// Four bytes in the order r, g, b, a with no padding between them. Image::save copies whole rows
// of these straight into an RGBA32 surface, so a reordered or added field would corrupt each
// written picture.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A picture as a person draws it: x from the left, y from the top.
struct Image {
    // Pixels are stored row by row from the top: (x, y) is px[y * w + x]. The constructor fills
    // all of them with one colour.
    int w = 0;
    int h = 0;
    std::vector<Rgba> px;
    Image(int width, int height, Rgba fill) : w(width), h(height), px(width * height, fill) {}
    // Both corners are included, so rect(20, 10, 39, 29) fills 20 x 20 pixels. Nothing is clipped:
    // the caller keeps the corners inside the picture, since a column past w would land in the
    // next row.
    void rect(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                px[y * w + x] = c;
            }
        }
    }
    // Hard-edged, 2 * radius + 1 pixels across.
    void disc(int cx, int cy, int radius, Rgba c) {
        // Tests each pixel of the surrounding square by its squared distance from the centre, so
        // the outermost columns and rows are exactly radius away: disc(250, 70, 35) covers columns
        // 215..285 and rows 35..105 from the top. Like rect, it does not clip.
        for (int y = cy - radius; y <= cy + radius; ++y) {
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                    px[y * w + x] = c;
                }
            }
        }
    }
    // JPEG is lossy, so the pixels read back may differ a little from px. Tests that save this way
    // allow for a softened rim instead of comparing exact values.
    void saveJpeg(const fs::path& path) const {
        velmora::testing::RgbaPicture p{w, h, {}};
        for (const Rgba& c : px) {
            p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, c.a});
        }
        const velmora::testing::Bytes bytes = velmora::testing::encodeJpeg(p, 90);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the tool is started on it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Writes px losslessly, which lets tests compare colours exactly after a round trip. It
    // returns void because the ASSERT_ macros need that; when one fails, it leaves this function
    // only and the test records the failure.
    void save(const fs::path& path) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y) {
            // Copied a row at a time because the surface's pitch may be larger than w * 4 bytes.
            std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, &px[y * w], w * 4);
        }
        ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
};

// A written picture as the game holds it: RGBA, bottom row first.
struct Loaded {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads a picture the tool wrote and turns it upside down, so that its rows match the coordinates
// of the game and of the report. It returns a value and so cannot use ASSERT_: an unreadable file
// records a failure and gives a 0 x 0 picture, which callers should rule out before they index
// into rgba.
Loaded load(const fs::path& path) {
    Loaded l;
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (raw == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
        return l;
    }
    // Gives the bytes the order R, G, B, A whatever pixel format the file decoded to, so the
    // offsets 0 to 3 hold for PNG and WebP alike.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    l.w = s->w;
    l.h = s->h;
    l.rgba.resize(static_cast<std::size_t>(l.w) * l.h * 4);
    for (int y = 0; y < l.h; ++y) {
        // Row y from the top goes to row h - 1 - y: in a picture 64 high, the top row becomes row
        // 63 and the bottom one row 0.
        std::memcpy(&l.rgba[static_cast<std::size_t>(l.h - 1 - y) * l.w * 4],
                    static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, l.w * 4);
    }
    SDL_FreeSurface(s);
    return l;
}

constexpr Rgba kSky{120, 170, 230, 255};
constexpr Rgba kDark{40, 40, 60, 255};
constexpr Rgba kRed{200, 60, 60, 255};
constexpr Rgba kGreen{60, 125, 60, 255}; // the same lightness as kRed
// The picture size for the small cases. With 64 rows, a row y from the top is row 63 - y from the
// bottom, which is where the 63 in the expected boxes comes from.
constexpr int kW = 96;
constexpr int kH = 64;

class StageMakerToolTest : public velmora::testing::StageToolFixture {};

// A region as `make --json` reports it, in the game's coordinates (rows from the bottom).
struct Box {
    // All four edges are included and top is the larger row number, since rows count upwards. {16,
    // 57, 43, 30} is 43 - 16 + 1 = 28 wide and 57 - 30 + 1 = 28 high: a 20 x 20 square grown by 4
    // on each side.
    int left, top, right, bottom;
};

// One pair of pictures and what make must say about it. The change is drawn on a copy of the
// origin, so whatever it leaves alone is equal in both. The last two flags are compared only when
// a region is kept.
struct MakeCase {
    const char* name;
    std::function<void(Image&)> change; // applied to the changed picture
    const char* extension;
    int status;
    std::vector<Box> regions; // kept, in the game's order
    int dropped;              // regions reported too small
    bool hueOnly;             // reported for the first region
    bool overlaps;            // reported for the first region
};

// Each case is checked three ways: the JSON report against the expected boxes, the game's own
// reading of the written cover against the report, and the cover's pixels against the changed
// picture. For the first case, rows 10..29 from the top are 53..34 from the bottom, and growing by
// 4 gives top 57 and bottom 30.
TEST_F(StageMakerToolTest, MakeFindsEachDifferenceAsOneRegionTheGameReadsTheSame) {
    // Rows from the top in the drawings become rows from the bottom in the report: a box drawn
    // over lines y0..y1 reports top = 63 - y0, bottom = 63 - y1. Every box is grown by the
    // merge distance (4).
    const std::vector<MakeCase> cases = {
        {"one square",
         [](Image& i) { i.rect(20, 10, 39, 29, kDark); },
         ".png",
         0,
         {{16, 57, 43, 30}},
         0,
         false,
         false},
        {"written as lossless WebP",
         [](Image& i) { i.rect(20, 10, 39, 29, kDark); },
         ".webp",
         0,
         {{16, 57, 43, 30}},
         0,
         false,
         false},
        {"two pieces 3 pixels apart are one difference",
         [](Image& i) {
             // Columns 25..27 lie between the pieces. Growing both by 4 closes that gap, so one
             // box runs from 10 - 4 = 6 to 40 + 4 = 44.
             i.rect(10, 10, 24, 30, kDark);
             i.rect(28, 10, 40, 30, kDark);
         },
         ".png",
         0,
         {{6, 57, 44, 29}},
         0,
         false,
         false},
        {"two pieces 20 pixels apart are two, the lower one first",
         [](Image& i) {
             // Grown by 4, the pieces cover columns 6..28 and 46..74, so they stay apart although
             // their rows overlap. The second one drawn reaches down to row 9 from the bottom, the
             // first only to row 35, and so the second is reported first.
             i.rect(10, 6, 24, 24, kDark);
             i.rect(50, 30, 70, 50, kDark);
         },
         ".png",
         0,
         {{46, 37, 74, 9}, {6, 61, 28, 35}},
         0,
         false,
         false},
        {"a change smaller than the game's 12 x 12 is left out",
         [](Image& i) { i.rect(40, 30, 42, 34, kDark); },
         ".png",
         1,
         {},
         1,
         false,
         false},
        {"a change of hue alone is kept but reported",
         [](Image& i) { i.rect(20, 10, 39, 29, kGreen); },
         ".png",
         1,
         {{16, 57, 43, 30}},
         0,
         true,
         false},
        {"faint differences below the tolerance are no difference",
         [](Image& i) {
             // The sky moves by 20, 16 and 14 in its three channels, over a large area that stops
             // just above the ground. No region comes out of it, not even one reported as too
             // small, and finding no difference gives status 1.
             i.rect(0, 0, kW - 1, 49, Rgba{140, 186, 244, 255});
         },
         ".png",
         1,
         {},
         0,
         false,
         false},
        {"boxes of an L and a square beside it overlap",
         [](Image& i) {
             // The two bars make an L whose box, once grown, covers columns 0..64. The square,
             // grown to columns 26..54, stays clear of the bars themselves, which reach only to
             // column 18 and to row 18 from the top where they pass it. So there are two regions,
             // and the square's box lies inside the L's.
             i.rect(4, 4, 60, 14, kDark);
             i.rect(4, 4, 14, 58, kDark);
             i.rect(30, 30, 50, 50, kDark);
         },
         ".png",
         1,
         {{0, 63, 64, 1}, {26, 37, 54, 9}},
         0,
         false,
         true},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image origin(kW, kH, kSky);
        // Drawn before the copy is taken, so the ground is the same in both pictures and must not
        // show up as a difference.
        origin.rect(0, 50, kW - 1, kH - 1, Rgba{90, 160, 70, 255}); // some ground
        Image changed = origin;
        // The hue case needs red in the origin where the changed picture gets green of the same
        // lightness. It is picked by the word "hue" in its name, so renaming that case, or using
        // the word in another, changes what is drawn. The copy was taken earlier, so the red does
        // not reach the changed picture.
        if (std::string_view(c.name).find("hue") != std::string_view::npos) {
            origin.rect(20, 10, 39, 29, kRed);
        }
        c.change(changed);
        origin.save(path("origin.png"));
        changed.save(path("changed.png"));
        const std::string cover = path(std::string("cover") + c.extension);
        // With --min-size 0 the regions keep the size of the change grown by 4. Without it make
        // pads them to 64 x 64, and the expected boxes here would not hold.
        const Outcome o = run({"make", path("origin.png"), path("changed.png"), "-o", cover,
                               "--min-size", "0", "--json"});
        // Status 1 means that make found something to complain of, not that it stopped: the report
        // is still parsed and the cover still loaded below for those cases.
        ASSERT_EQ(o.status, c.status) << o.out << o.err;
        const auto report = nlohmann::json::parse(o.out);
        std::vector<Box> kept;
        int dropped = 0;
        for (const auto& r : report["regions"]) {
            // Regions too small for the game are listed in the report but are not in the cover, so
            // they are counted apart. The 3 x 5 change grows to 11 x 13, which is one column short
            // of 12.
            if (r["tooSmall"].get<bool>()) {
                ++dropped;
                continue;
            }
            kept.push_back({r["left"], r["top"], r["right"], r["bottom"]});
        }
        EXPECT_EQ(dropped, c.dropped);
        // Fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(kept.size(), c.regions.size()) << o.out;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].left, c.regions[i].left) << i;
            EXPECT_EQ(kept[i].top, c.regions[i].top) << i;
            EXPECT_EQ(kept[i].right, c.regions[i].right) << i;
            EXPECT_EQ(kept[i].bottom, c.regions[i].bottom) << i;
        }
        // The first entry of the report is also the first kept region here, since the one case
        // that drops a region keeps none.
        if (!kept.empty()) {
            EXPECT_EQ(report["regions"][0]["hueOnly"].get<bool>(), c.hueOnly);
            EXPECT_EQ(!report["regions"][0]["overlaps"].empty(), c.overlaps);
        }
        // The game's reading of the written cover is the report, and the cover's pixels are
        // the changed picture's (alpha 255) or fully transparent.
        const Loaded back = load(cover);
        // Also stops the test when load failed, as its empty picture has width 0.
        ASSERT_EQ(back.w, kW);
        const std::vector<velmora::DiffArea> game = velmora::findCoverComponents(
            back.rgba.data(), back.w, back.h, velmora::CoverLayout::Rgba8);
        ASSERT_EQ(game.size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(game[i], velmora::DiffArea(kept[i].left, kept[i].top, kept[i].right,
                                                 kept[i].bottom, false));
        }
        // y counts from the bottom, as in back, so the drawn picture is read at kH - 1 - y. Exact
        // equality is fair because both cover formats used here are lossless.
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = &back.rgba[(static_cast<std::size_t>(y) * kW + x) * 4];
                const Rgba want = changed.px[(kH - 1 - y) * kW + x];
                if (p[3] != 0) {
                    ASSERT_EQ(p[3], 255);
                    ASSERT_EQ(p[0], want.r);
                    ASSERT_EQ(p[1], want.g);
                    ASSERT_EQ(p[2], want.b);
                }
            }
        }
    }
}

// Runs make twice for each file format, once with --json to find which region is marked as hue
// alone, and once as text to see that the warning names the same region by number and box. The
// JPEG round repeats this with inputs whose colours have shifted slightly.
TEST_F(StageMakerToolTest, MakeKeepsAChangeOfHueAloneAmongOthersAndNamesItInAWarning) {
    // Five ordinary changes, and a disc 71 pixels across on a grey wall turned a warm hue of
    // nearly the same lightness (62.1 and 63.3 L*): no channel differs by more than 56, so no
    // pixel of it differs clearly, yet it is a change as big as any. A patch of the same hue
    // 8 x 8 pixels, smaller than the game plays, is left out as noise.
    constexpr int w = 320;
    // Rows from the bottom are 199 - y, so the disc's rows 35..105 from the top become 164..94.
    constexpr int h = 200;
    Image origin(w, h, kSky);
    origin.rect(0, 150, w - 1, h - 1, Rgba{90, 160, 70, 255});
    // The wall is large enough to surround both the disc and the 8 x 8 patch, so each is seen
    // against grey alone.
    origin.rect(200, 20, 300, 120, Rgba{150, 150, 150, 255});
    Image changed = origin;
    changed.rect(10, 10, 40, 40, kDark);
    changed.rect(60, 60, 90, 80, kRed);
    changed.disc(115, 175, 15, Rgba{240, 220, 80, 255});
    changed.rect(140, 20, 170, 50, kDark);
    changed.rect(20, 100, 50, 130, Rgba{250, 250, 250, 255});
    changed.disc(250, 70, 35, Rgba{196, 140, 124, 255});
    changed.rect(290, 110, 297, 117, Rgba{196, 140, 124, 255});
    // The disc spans columns 215..285 and rows 94..164 from the bottom. Its region is that
    // grown by 4 when lossless; the JPEG softens its rim, which may then fall within the
    // tolerance.
    const velmora::DiffArea disc(215, 164, 285, 94, false);
    // The disc's box moved out by the merge distance on each side: 215 - 4 = 211, 164 + 4 = 168,
    // 285 + 4 = 289 and 94 - 4 = 90.
    const velmora::DiffArea grownDisc(211, 168, 289, 90, false);
    // True when inner lies within outer, edges included, so a box holds itself. Since rows count
    // upwards, the outer box has the larger top and the smaller bottom.
    const auto holds = [](const velmora::DiffArea& outer, const velmora::DiffArea& inner) {
        return outer.left <= inner.left && outer.right >= inner.right &&
               outer.bottom <= inner.bottom && outer.top >= inner.top;
    };
    for (const char* extension : {".png", ".jpg"}) {
        SCOPED_TRACE(extension);
        const std::string originFile = path(std::string("origin") + extension);
        const std::string changedFile = path(std::string("changed") + extension);
        if (std::string_view(extension) == ".png") {
            origin.save(originFile);
            changed.save(changedFile);
        } else {
            origin.saveJpeg(originFile);
            changed.saveJpeg(changedFile);
        }
        const std::vector<std::string> make = {
            "make", originFile, changedFile, "-o", path("cover.png"), "--min-size", "0"};
        // Copied from the plain command so that both runs have the same inputs and options and
        // differ only in how they report.
        std::vector<std::string> asJson = make;
        asJson.push_back("--json");
        const Outcome report = run(asJson);
        ASSERT_EQ(report.status, 1) << report.out << report.err;
        const auto j = nlohmann::json::parse(report.out);
        ASSERT_EQ(j["regions"].size(), 6u) << report.out;
        // Counts from 1, as the text output does, which leaves 0 to mean that no such region has
        // been found. It is turned back into an index with - 1 when the game's list is read.
        int hueRegion = 0;
        velmora::DiffArea hueBox;
        for (std::size_t i = 0; i < j["regions"].size(); ++i) {
            const auto& r = j["regions"][i];
            EXPECT_FALSE(r["tooSmall"].get<bool>()) << i;
            if (r["hueOnly"].get<bool>()) {
                EXPECT_EQ(hueRegion, 0) << "more than one region of hue alone";
                hueRegion = static_cast<int>(i) + 1;
                hueBox = velmora::DiffArea(r["left"], r["top"], r["right"], r["bottom"], false);
                // Bounds the box from both sides: it must cover the whole disc and may not reach
                // past the disc grown by 4. For JPEG any box between the two passes; for PNG the
                // next check asks for the exact one.
                EXPECT_TRUE(holds(hueBox, disc) && holds(grownDisc, hueBox)) << r.dump();
                if (std::string_view(extension) == ".png") {
                    EXPECT_EQ(hueBox, grownDisc);
                }
                // A disc of radius 35 has an area of about 3848 pixels (pi * 35 * 35). Asking for
                // more than 3700 proves that its inside was counted, not just an outline, and
                // leaves room for rim pixels lost to JPEG.
                EXPECT_GT(r["changedPixels"].get<int>(), 3700);
            }
        }
        ASSERT_NE(hueRegion, 0) << report.out;
        // The patch is the only noise in the lossless pair: one group of 8 * 8 = 64 pixels. JPEG
        // can change which faint pixels are counted, so the exact numbers are checked for PNG
        // alone.
        if (std::string_view(extension) == ".png") {
            EXPECT_EQ(j["noiseGroups"], 1);
            EXPECT_EQ(j["noisePixels"], 64);
        }
        // What the game reads from the cover: the six regions, the disc among them.
        const Loaded back = load(path("cover.png"));
        // Read before the second run of make, which writes to the same cover file.
        const std::vector<velmora::DiffArea> game =
            velmora::extractDiffAreas(back.rgba.data(), back.w, back.h);
        ASSERT_EQ(game.size(), 6u);
        // The game's list must be in the order of the report, or the region number in the warning
        // would point to another box.
        EXPECT_EQ(game[static_cast<std::size_t>(hueRegion - 1)], hueBox);

        const Outcome text = run(make);
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.out.find("6 regions"), std::string::npos) << text.out;
        EXPECT_NE(
            text.out.find(join({"warning: region ", std::to_string(hueRegion), " (left ",
                                std::to_string(hueBox.left), ", top ", std::to_string(hueBox.top),
                                ", right ", std::to_string(hueBox.right), ", bottom ",
                                std::to_string(hueBox.bottom), ") changes hue alone"})),
            std::string::npos)
            << text.out;
        EXPECT_NE(text.out.find("colour-blind players"), std::string::npos) << text.out;
    }
}

// The counterpart of the test before it: the same faint colour against the same grey, but as thin
// lines instead of a filled disc. Width and height of the box alone must therefore not be enough
// to make a region.
TEST_F(StageMakerToolTest, MakeLeavesOutFaintNoiseTracingALongEdge) {
    // Heavy recompression rings along the edges of a big shape: faint lines two pixels thick
    // that span a wide box but fill no block. Only the real change is a region.
    constexpr int w = 320;
    constexpr int h = 200;
    Image origin(w, h, kSky);
    origin.rect(150, 20, 310, 190, Rgba{150, 150, 150, 255});
    Image changed = origin;
    changed.rect(10, 10, 40, 40, kDark);
    const Rgba faint{196, 140, 124, 255}; // 46 at most from the grey, at nearly its lightness
    changed.rect(160, 30, 300, 31, faint);
    changed.rect(160, 178, 300, 179, faint);
    // The upright lines cover rows 32..177 only, between the two level ones, so no pixel belongs
    // to two lines. They meet the level lines at the corners, which makes the four a single ring.
    changed.rect(160, 32, 161, 177, faint);
    changed.rect(299, 32, 300, 177, faint);
    origin.save(path("origin.png"));
    changed.save(path("changed.png"));
    const Outcome report =
        run({"make", path("origin.png"), path("changed.png"), "-o", path("cover.png"), "--json"});
    // Noise that was left out is reported but does not raise the status by itself.
    ASSERT_EQ(report.status, 0) << report.out << report.err;
    const auto j = nlohmann::json::parse(report.out);
    ASSERT_EQ(j["regions"].size(), 1u) << report.out;
    EXPECT_FALSE(j["regions"][0]["hueOnly"].get<bool>());
    // One group, since the ring is connected. The level lines have 141 columns (160..300) and the
    // upright ones 146 rows (32..177), each two pixels thick and two of each: 564 + 584 = 1148
    // pixels.
    EXPECT_EQ(j["noiseGroups"], 1);
    EXPECT_EQ(j["noisePixels"], 2 * 141 * 2 + 2 * 146 * 2);
}

TEST_F(StageMakerToolTest, MakeRefusesPicturesOfDifferentSizesAndWritesNothing) {
    Image(kW, kH, kSky).save(path("origin.png"));
    Image(kW, kH + 1, kSky).save(path("changed.png"));
    const Outcome o =
        run({"make", path("origin.png"), path("changed.png"), "-o", path("cover.png")});
    // Status 2 stands for a command or input that cannot be used, as against 1 for pictures that
    // were compared and found wanting.
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("have one size"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(path("cover.png")));
    // A missing second picture is refused in the same way. The last call passes two readable
    // pictures of one size, so the .gif ending of the output is what is left to refuse; two equal
    // pictures alone would give status 1.
    EXPECT_EQ(run({"make", path("origin.png"), "-o", path("cover.png")}).status, 2);
    EXPECT_EQ(run({"make", path("origin.png"), path("origin.png"), "-o", path("cover.gif")}).status,
              2);
}

// One stage folder: origin/1.png and diff/1_cover.png, changed as each case needs.
struct ValidateCase {
    // The edit may draw on the two pictures, which are saved after it, or change files in the
    // folder directly. The args are split into words and added to the end of the command.
    const char* name;
    std::function<void(Image& origin, Image& cover, const fs::path& dir)> edit;
    const char* args;
    int status;
    const char* message; // part of the problem line, or "" for a clean folder
};

TEST_F(StageMakerToolTest, ValidateReportsEveryKindOfProblemAndExitsNonZero) {
    // Five regions of 14 x 14, apart from each other.
    const auto fiveRegions = [](Image& cover) {
        // Square k covers columns 4 + 18k to 17 + 18k, so four empty columns separate neighbours
        // and the last one ends at column 89 of 95. Rows 20..33 from the top are 30..43 from the
        // bottom, as in the text "[4,30 - 17,43]" expected below.
        for (int k = 0; k < 5; ++k) {
            cover.rect(4 + k * 18, 20, 17 + k * 18, 33, kDark);
        }
    };
    const std::vector<ValidateCase> cases = {
        {"a good stage", [](Image&, Image&, const fs::path&) {}, "", 0, ""},
        {"a missing cover",
         [](Image&, Image&, const fs::path& d) { fs::remove(d / "diff" / "1_cover.png"); }, "", 1,
         "no cover"},
        {"a missing stage between two others",
         [](Image& o, Image&, const fs::path& d) { o.save(d / "origin" / "3.png"); }, "", 1,
         "stage 2: no origin picture"},
        {"a cover of another size",
         [](Image&, Image& c, const fs::path&) {
             c = Image(kW + 2, kH, Rgba{0, 0, 0, 0});
         },
         "", 1, "the cover is 98x64"},
        {"different pivots",
         [](Image&, Image&, const fs::path& d) {
             // Only the cover gets a pivot file. The origin has none, and that alone makes the two
             // differ.
             std::ofstream(d / "diff" / "1_cover.sprite.json") << R"({"pivot": [0.5, 0]})";
         },
         "", 1, "different pivots"},
        {"a speck dropped as noise",
         [](Image&, Image& c, const fs::path&) { c.rect(90, 2, 91, 3, kDark); }, "", 1,
         "dropped as noise"},
        {"too few regions", [](Image&, Image&, const fs::path&) {}, "--min 6", 1,
         "5 regions, outside 6..7"},
        {"regions under the minimum size", [](Image&, Image&, const fs::path&) {}, "--min-size 15",
         1, "region 1 [4,30 - 17,43] is 14x14, smaller than 15x15"},
        {"boxes touching at a corner",
         [](Image&, Image& c, const fs::path&) {
             // The two squares take columns 30..43 and 44..57, and rows 27..14 and 13..0 from the
             // bottom. They lie below the row of five, which is why the message calls them regions
             // 1 and 2. Touching diagonally does not join them into one region.
             c.rect(30, 36, 43, 49, kDark);
             c.rect(44, 50, 57, 63, kDark); // meets the one above at a corner only
         },
         "--max 8", 1, "the boxes of regions 1 and 2 overlap or touch"},
        {"overlapping boxes",
         [](Image&, Image& c, const fs::path&) {
             // An L and a square within its box but clear of its bars, so the pixels stay apart
             // while the boxes overlap.
             c.rect(4, 40, 60, 44, kDark);
             c.rect(4, 40, 8, 62, kDark);
             c.rect(20, 50, 34, 62, kDark);
         },
         "--max 8", 1, "overlap"},
        {"a change of hue alone",
         [](Image& o, Image& c, const fs::path&) {
             // Both rectangles lie exactly on the first of the five squares: the origin shows red
             // where the cover now shows green of the same lightness.
             o.rect(4, 20, 17, 33, kRed);
             c.rect(4, 20, 17, 33, kGreen);
         },
         "", 1, "hue only"},
        {"a region showing what the picture already shows",
         [](Image& o, Image&, const fs::path&) { o.rect(4, 20, 17, 33, kDark); }, "", 1,
         "looks the same"},
    };
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path d = dir_ / "assets" / "Pictures";
        // Each case starts from an empty folder. Otherwise the third origin or the pivot file left
        // by an earlier case would add its own problem to the later ones.
        fs::remove_all(dir_ / "assets");
        fs::create_directories(d / "origin");
        fs::create_directories(d / "diff");
        Image origin(kW, kH, kSky);
        Image cover(kW, kH, Rgba{0, 0, 0, 0});
        fiveRegions(cover);
        // Saved before the edit so that there are files for it to remove or add to, and again
        // afterwards to store what it drew.
        origin.save(d / "origin" / "1.png");
        cover.save(d / "diff" / "1_cover.png");
        c.edit(origin, cover, d);
        // An edit that deleted the cover must not have it written back, or the missing cover would
        // never be seen.
        if (fs::exists(d / "diff" / "1_cover.png")) {
            origin.save(d / "origin" / "1.png");
            cover.save(d / "diff" / "1_cover.png");
        }
        std::vector<std::string> args = {"validate", (dir_ / "assets").string(), "--min-size",
                                         "12"};
        // The case's words come after the default --min-size 12, and the later value is the one
        // that counts: the case with --min-size 15 is told "smaller than 15x15".
        for (const std::string& word : words(c.args)) {
            args.push_back(word);
        }
        const Outcome o = run(args);
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        // An empty message is found in any text, so a clean folder is recognised by "all ok"
        // instead.
        if (*c.message == '\0') {
            EXPECT_NE(o.out.find("all ok"), std::string::npos) << o.out;
        } else {
            EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        }
    }
    // A folder that does not exist cannot be examined at all, hence status 2 and not 1.
    EXPECT_EQ(run({"validate", path("nowhere")}).status, 2);
}

// Checks one pixel for each of the three layers in the preview: the cover's change, the origin
// away from it, and the outline drawn around the region. Neither input has the outline's red, so
// finding it proves that the box was drawn.
TEST_F(StageMakerToolTest, PreviewDrawsEachRegionsBoxOverTheChangedPicture) {
    Image origin(kW, kH, kSky);
    Image cover(kW, kH, Rgba{0, 0, 0, 0});
    cover.rect(40, 30, 59, 49, kDark);
    origin.save(path("origin.png"));
    cover.save(path("cover.png"));
    const Outcome o =
        run({"preview", path("origin.png"), path("cover.png"), "-o", path("preview.png")});
    ASSERT_EQ(o.status, 0) << o.err;
    const Loaded p = load(path("preview.png"));
    ASSERT_EQ(p.w, kW);
    ASSERT_EQ(p.h, kH);
    // Takes coordinates as they were drawn, from the top, and turns the row into the bottom-first
    // order in which load stores it.
    const auto at = [&](int x, int yFromTop) {
        const std::uint8_t* q = &p.rgba[(static_cast<std::size_t>(kH - 1 - yFromTop) * kW + x) * 4];
        return Rgba{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(at(50, 40).r, kDark.r); // the cover's pixels inside the box
    EXPECT_EQ(at(5, 5).b, kSky.b);    // the origin far from it
    // Column 38 is two to the left of the region, which starts at column 40, and row 40 is within
    // its rows 30..49.
    const Rgba frame = at(38, 40);    // the box's outline just left of the region
    EXPECT_EQ(frame.r, 255);
    EXPECT_EQ(frame.g, 0);
    EXPECT_EQ(run({"preview", path("origin.png"), "-o", path("p.png")}).status, 2);
}

// A picture with detail everywhere, so that a padded region shows whose pixels fill it.
Image checkered(int w, int h) {
    // Tiles of 4 x 4 in two colours, the tile at the top left being the greener one. Padding
    // copied from the wrong place then gives wrong colours, which a plain picture would hide.
    Image i(w, h, Rgba{200, 210, 220, 255});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x / 4 + y / 4) % 2 == 0) {
                i.px[y * w + x] = Rgba{180, 200, 160, 255};
            }
        }
    }
    return i;
}

// The entries of squares, regions and short_ belong together by index, so the squares must be
// listed in the order in which the game reports their regions. All squares of a case share the
// same rows here, and that order is from left to right.
struct PadCase {
    const char* name;
    std::vector<std::array<int, 4>> squares; // x0, y0, x1, y1 from the top, drawn dark
    std::vector<Box> regions;                // as the game reads them, in its order
    std::vector<bool> short_;                // padded short of 64 x 64
    int status;
};

// In the first case columns 100..119 grow to 96..123, 28 wide, and the 36 still needed are split
// into 18 on each side: 78..141. In the corner case growing stops at the picture's edge, columns
// 0..25, so all further padding goes to the right and ends at 63. No --min-size is given, which is
// what makes make pad to 64.
TEST_F(StageMakerToolTest, MakePadsEachRegionTo64WithTheOriginsPixelsAndKeepsThemApart) {
    // 320 x 200: a box from the top y0..y1 is rows 199 - y1 .. 199 - y0 from the bottom. Each
    // square is grown by the merge distance (4) before it is padded.
    const std::vector<PadCase> cases = {
        {"a small change in the open is centred in its 64 x 64",
         {{100, 80, 119, 99}},
         {{78, 141, 141, 78}},
         {false},
         0},
        {"one in the corner keeps inside the picture",
         {{2, 2, 21, 21}},
         {{0, 199, 63, 136}},
         {false},
         0},
        {"two close ones: the second moves aside rather than touch the first",
         {{150, 100, 169, 119}, {200, 100, 219, 119}},
         {{128, 121, 191, 58}, {193, 121, 256, 58}},
         {false, false},
         0},
        {"against the edge with a neighbour 4 pixels away, one pads short and is reported",
         {{4, 60, 19, 79}, {32, 60, 47, 79}},
         {{0, 161, 26, 98}, {28, 161, 91, 98}},
         {true, false},
         1},
    };
    constexpr int w = 320;
    constexpr int h = 200;
    // In the third case the second region would be centred on columns 178..241, across the first
    // one's 128..191, so it moves to 193..256 and leaves column 192 free. In the last, the second
    // change starts at column 28 once grown and cannot give way, so the first has only columns
    // 0..26 between the edge and the free column 27.
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image origin = checkered(w, h);
        Image changed = origin;
        for (const auto& q : c.squares) {
            changed.rect(q[0], q[1], q[2], q[3], kDark);
        }
        origin.save(path("origin.png"));
        changed.save(path("changed.png"));
        const std::string cover = path("cover.png");
        const Outcome o =
            run({"make", path("origin.png"), path("changed.png"), "-o", cover, "--json"});
        ASSERT_EQ(o.status, c.status) << o.out << o.err;
        const auto report = nlohmann::json::parse(o.out);
        ASSERT_EQ(report["regions"].size(), c.regions.size()) << o.out;
        const Loaded back = load(cover);
        const std::vector<velmora::DiffArea> game =
            velmora::extractDiffAreas(back.rgba.data(), back.w, back.h);
        ASSERT_EQ(game.size(), c.regions.size());
        for (std::size_t i = 0; i < c.regions.size(); ++i) {
            const auto& r = report["regions"][i];
            const Box& want = c.regions[i];
            EXPECT_EQ(game[i],
                      velmora::DiffArea(want.left, want.top, want.right, want.bottom, false))
                << i;
            EXPECT_EQ(r["left"], want.left) << i;
            EXPECT_EQ(r["top"], want.top) << i;
            EXPECT_TRUE(r["padded"].get<bool>()) << i;
            EXPECT_EQ(r["paddedShort"].get<bool>(), c.short_[i]) << i;
            // The change itself, before padding: the square grown by 4.
            const auto& q = c.squares[i];
            // The report also gives the change before padding, cut off at the picture's edge: a
            // square starting at column 2 gives 0, not -2. For a last row of 99 from the top, the
            // bottom is 199 - 103 = 96.
            EXPECT_EQ(r["changed"]["left"], std::max(0, q[0] - 4)) << i;
            EXPECT_EQ(r["changed"]["bottom"], h - 1 - std::min(h - 1, q[3] + 4)) << i;
        }
        // Written as i + 1 < size so that an empty list does not wrap around. The strict
        // comparison asks for at least one free column between neighbours, since boxes that merely
        // touch would also be a problem: 191 + 1 < 193 holds.
        for (std::size_t i = 0; i + 1 < game.size(); ++i) {
            EXPECT_LT(game[i].right + 1, game[i + 1].left) << "boxes touch";
        }
        // Inside the boxes, the square shows the change and the padding shows the origin.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &back.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                if (p[3] == 0) {
                    continue;
                }
                // Outside the squares the changed picture is a plain copy of the origin, so this
                // one comparison covers both the change and the padding.
                const Rgba want = changed.px[(h - 1 - y) * w + x];
                ASSERT_EQ(p[0], want.r) << x << "," << y;
                ASSERT_EQ(p[1], want.g) << x << "," << y;
                ASSERT_EQ(p[2], want.b) << x << "," << y;
            }
        }
        const Outcome text = run({"make", path("origin.png"), path("changed.png"), "-o", cover});
        EXPECT_NE(text.out.find("padded with unchanged pixels to at least 64x64"),
                  std::string::npos)
            << text.out;
        // The note must appear in the case that fails and in no other. Columns 0..26 are 27 wide,
        // and the height still reaches 64.
        EXPECT_EQ(text.out.find("padded only to 27x64") != std::string::npos, c.status == 1)
            << text.out;
    }
    // Uses the pictures left by the last case, which are valid, so the negative size is the reason
    // for status 2.
    const Outcome bad = run(
        {"make", path("origin.png"), path("changed.png"), "-o", path("c.png"), "--min-size", "-3"});
    EXPECT_EQ(bad.status, 2);
}

// Stages of one region each in a folder, with the list of their changes beside them.
class StageFolder {
public:
    // Deletes everything under root first. Making a second StageFolder on the same root therefore
    // starts afresh, which the tests rely on when they build one for each case.
    StageFolder(const fs::path& root, int w, int h) : dir_(root / "Pictures"), w_(w), h_(h) {
        fs::remove_all(root);
        fs::create_directories(dir_ / "origin");
        fs::create_directories(dir_ / "diff");
    }
    // Stage n: `origin`, and a cover holding `change` drawn over a rectangle from the top.
    void add(int n, const Image& origin, std::array<int, 4> rect, Rgba change,
             const char* what = nullptr) {
        // Transparent but for the rectangle, so the cover holds exactly one region.
        Image cover(w_, h_, Rgba{0, 0, 0, 0});
        cover.rect(rect[0], rect[1], rect[2], rect[3], change);
        origin.save(dir_ / "origin" / (std::to_string(n) + ".png"));
        cover.save(dir_ / "diff" / (std::to_string(n) + "_cover.png"));
        if (what != nullptr) {
            list_["stages"].push_back({{"stage", n},
                                       {"changes",
                                        {{{"what", what},
                                          {"box",
                                           {{"left", rect[0]},
                                            {"top", h_ - 1 - rect[1]},
                                            {"right", rect[2]},
                                            {"bottom", h_ - 1 - rect[3]}}}}}}});
        }
    }
    // Nothing is written to stages.json until this is called, so a folder can also be tested
    // without a list. It works on a copy and leaves list_ as it was.
    void writeList(const nlohmann::json& extra = {}) const {
        nlohmann::json list = list_;
        // The default argument is a JSON null, which as a merge patch would replace the whole list
        // with null. A patch merges objects key by key but replaces arrays whole, so an extra
        // "stages" must repeat each field of the stage that it wants to keep.
        if (!extra.is_null()) {
            list.merge_patch(extra);
        }
        std::ofstream(dir_ / "stages.json") << list.dump();
    }
    nlohmann::json list_ = {{"stages", nlohmann::json::array()}};

private:
    fs::path dir_;
    int w_;
    int h_;
};

// First compares stages in pairs, where only the order of the figures matters, then pins the exact
// figures of one known square. The pairs still hold if the weights are tuned; the last part does
// not.
TEST_F(StageMakerToolTest, ValidateFiguresEachRegionHarderTheHarderItIsToSee) {
    // Pairs of stages alike but for one thing; the second of each pair must be the harder.
    constexpr int w = 200;
    constexpr int h = 160;
    const Image plain(w, h, kSky);
    // The area of the change is cleared back to sky afterwards, so the change covers the same
    // pixels in both stages and only its surroundings differ.
    Image busy = plain; // stripes two pixels wide around the change: edges everywhere
    for (int x = 0; x < w; x += 4) {
        busy.rect(x, 0, x + 1, h - 1, Rgba{60, 100, 170, 255});
    }
    busy.rect(70, 50, 129, 109, kSky);
    const Rgba grey{150, 150, 150, 255};
    Image greyWall = plain;
    // The grey reaches 10 pixels past the change on each side, so the change is seen against grey
    // and not against the sky.
    greyWall.rect(60, 40, 139, 119, grey);
    // Index 0 is the easier stage and index 1 the harder. The origins are pointers to the pictures
    // above, which must outlive the table.
    struct Pair {
        const char* name;
        const char* term; // the term that tells them apart
        const Image* origins[2];
        std::array<int, 4> rects[2];
        Rgba changes[2];
        const char* whats[2];
    };
    const std::vector<Pair> pairs = {
        {"smaller",
         "size",
         {&plain, &plain},
         {{{70, 50, 129, 109}}, {{90, 70, 109, 89}}},
         {kDark, kDark},
         {"add", "add"}},
        {"nearer the lightness around it",
         "light",
         {&plain, &plain},
         {{{70, 50, 129, 109}}, {{70, 50, 129, 109}}},
         {kDark, Rgba{200, 220, 250, 255}},
         {"add", "add"}},
        {"of a hue nearer the one around it",
         "colour",
         {&greyWall, &greyWall},
         {{{70, 50, 129, 109}}, {{70, 50, 129, 109}}},
         {Rgba{210, 90, 60, 255}, Rgba{95, 95, 95, 255}},
         {"recolor", "recolor"}},
        {"among clutter",
         "clutter",
         {&plain, &busy},
         {{{70, 50, 129, 109}}, {{70, 50, 129, 109}}},
         {kDark, kDark},
         {"add", "add"}},
        {"mirrored rather than removed",
         "kind",
         {&plain, &plain},
         {{{70, 50, 129, 109}}, {{70, 50, 129, 109}}},
         {kDark, kDark},
         {"remove", "mirror"}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        StageFolder folder(dir_ / "assets", w, h);
        for (int k = 0; k < 2; ++k) {
            folder.add(k + 1, *p.origins[k], p.rects[k], p.changes[k], p.whats[k]);
        }
        // The list tells validate what kind each change is, and the "kind" term depends on it.
        folder.writeList();
        // Each stage has a single region, fewer than validate accepts by default, hence --min 1.
        const Outcome o = run(
            {"validate", (dir_ / "assets").string(), "--min", "1", "--min-size", "12", "--json"});
        ASSERT_EQ(o.status, 0) << o.out;
        const auto j = nlohmann::json::parse(o.out);
        const auto& easier = j["stages"][0]["regions"][0];
        const auto& harder = j["stages"][1]["regions"][0];
        // The named term must rise, and so must the total. That way a term that rises but is
        // outweighed by the others also fails.
        EXPECT_GT(harder[p.term].get<double>(), easier[p.term].get<double>()) << o.out;
        EXPECT_GT(harder["difficulty"].get<double>(), easier["difficulty"].get<double>());
        for (const auto& r : {easier, harder}) {
            // The difficulty starts at 1 and adds the five terms, with nothing else in it. A new
            // term would have to be added here too.
            const double sum = 1.0 + r["size"].get<double>() + r["light"].get<double>() +
                               r["colour"].get<double>() + r["clutter"].get<double>() +
                               r["kind"].get<double>();
            EXPECT_NEAR(r["difficulty"].get<double>(), sum, 1e-9);
        }
        EXPECT_EQ(j["stages"][1]["difficulty"], harder["difficulty"]) << "one region each";
    }
    // The figures of a black 20 x 20 square moved onto the sky: 400 changed pixels, nothing
    // around, a lightness step (68.4 to 0 L*) beyond where it counts, a step in a*b* of 35.3.
    StageFolder folder(dir_ / "assets", w, h);
    folder.add(1, plain, {90, 70, 109, 89}, Rgba{0, 0, 0, 255}, "move");
    folder.writeList();
    const Outcome o =
        run({"validate", (dir_ / "assets").string(), "--min", "1", "--min-size", "12", "--json"});
    const auto r = nlohmann::json::parse(o.out)["stages"][0]["regions"][0];
    EXPECT_EQ(r["changedPixels"], 400);
    // Half the base-2 logarithm of 16384 / 400 = 40.96, which is about 2.68. Four times the pixels
    // would lower it by exactly 1.
    EXPECT_NEAR(r["size"].get<double>(), 0.5 * std::log2(16384.0 / 400.0), 1e-9);
    EXPECT_EQ(r["light"].get<double>(), 0.0);
    // (40 - 35.3) / 20 = 0.235. The tolerance is wider than for the size because 35.3 is itself a
    // rounded figure.
    EXPECT_NEAR(r["colour"].get<double>(), (40.0 - 35.3) / 20.0, 0.01);
    EXPECT_EQ(r["clutter"].get<double>(), 0.0);
    EXPECT_EQ(r["kind"].get<double>(), 1.0);
    EXPECT_EQ(r["what"], "move");
}

TEST_F(StageMakerToolTest, ValidateComparesTheListOfChangesWithTheCover) {
    constexpr int w = 200;
    constexpr int h = 160;
    const Image plain(w, h, kSky);
    // An extra left as {} is a JSON null, for which writeList writes the list unpatched.
    struct Case {
        const char* name;
        nlohmann::json extra; // merged into the list
        bool garble;          // the list is not JSON
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the list as measured", {}, false, ""},
        {"a figure other than measured",
         {{"stages",
           {{{"stage", 1},
             {"difficulty", 3.0},
             {"changes",
              {{{"what", "add"},
                {"box", {{"left", 70}, {"top", 109}, {"right", 129}, {"bottom", 50}}}}}}}}}},
         false,
         "gives 3.00"},
        {"a change the cover lacks",
         {{"stages",
           {{{"stage", 1},
             {"changes",
              {{{"what", "add"},
                {"box", {{"left", 1}, {"top", 20}, {"right", 20}, {"bottom", 1}}}}}}}}}},
         false,
         "not among the changes stages.json lists"},
        {"an unknown kind of change",
         {{"stages",
           {{{"stage", 1},
             {"changes",
              {{{"what", "paint"},
                {"box", {{"left", 70}, {"top", 109}, {"right", 129}, {"bottom", 50}}}}}}}}}},
         false,
         "stages.json: stage 1: each change needs a \"what\""},
        {"not JSON", {}, true, "stages.json: not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFolder folder(dir_ / "assets", w, h);
        folder.add(1, plain, {70, 50, 129, 109}, kDark, "add");
        folder.writeList(c.extra);
        // Done after writeList, so that the cut-off text replaces the good list.
        if (c.garble) {
            std::ofstream(dir_ / "assets" / "Pictures" / "stages.json") << "{\"stages\": [";
        }
        const Outcome o =
            run({"validate", (dir_ / "assets").string(), "--min", "1", "--min-size", "12"});
        if (*c.message == '\0') {
            EXPECT_EQ(o.status, 0) << o.out;
        } else {
            // Status 1 even when the list cannot be parsed: a bad list is a problem in the folder,
            // not a reason to refuse the command.
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        }
    }
}

// Each broken case violates one rule of the order and names the stages at fault. No list of
// changes is written, so the stages are told apart by what is measured from the pictures alone.
TEST_F(StageMakerToolTest, ValidateChecksTheFiguresRiseInRunsWithAFallBetween) {
    // One dark square a stage on a plain sky: the smaller the square, the harder the stage.
    // Runs of three: 60 44 32 | 50 36 24 rises within each run, falls between, and starts and
    // averages higher each time.
    constexpr int w = 160;
    constexpr int h = 100;
    struct Case {
        const char* name;
        std::vector<int> sides;
        std::vector<std::string> messages; // "" alone: the order is rising
    };
    // A larger square is easier. In the second case stage 3 (44) is larger than stage 2 (32), a
    // fall inside a run; in the third, stage 4 (30) is smaller than stage 3 (32), so there is no
    // fall. In the last, both runs are in order and stage 4 starts harder than stage 1, but 50 *
    // 40 * 30 = 60000 is more than 60 * 32 * 24 = 46080, so on a logarithmic scale of size the
    // second run is easier on average.
    const std::vector<Case> cases = {
        {"a rising saw-tooth", {60, 44, 32, 50, 36, 24}, {""}},
        {"a fall within a run",
         {60, 32, 44, 50, 36, 24},
         {"stage 3 (", "is not harder than stage 2"}},
        {"no fall between runs",
         {60, 44, 32, 30, 26, 24},
         {"stage 4 (", "does not start easier than stage 3"}},
        {"a run starting below the one before",
         {44, 36, 32, 60, 30, 24},
         {"stage 4 (", "is not harder than stage 1", "where the run before started"}},
        {"a run no harder on average", {60, 32, 24, 50, 40, 30}, {"stages 4-6 average"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFolder folder(dir_ / "assets", w, h);
        for (std::size_t k = 0; k < c.sides.size(); ++k) {
            const int side = c.sides[k];
            // The corners are included, so ending at 9 + side makes the square exactly side pixels
            // across: 60 gives 10..69.
            folder.add(static_cast<int>(k) + 1, Image(w, h, kSky), {10, 10, 9 + side, 9 + side},
                       kDark);
        }
        const Outcome o = run({"validate", (dir_ / "assets").string(), "--min", "1", "--min-size",
                               "12", "--rising", "3"});
        // An empty first message marks the rising case, which has no problem text to look for.
        if (c.messages.front().empty()) {
            EXPECT_EQ(o.status, 0) << o.out;
            EXPECT_NE(o.out.find("order of difficulty in runs of 3: rising"), std::string::npos)
                << o.out;
            continue;
        }
        EXPECT_EQ(o.status, 1) << o.out;
        // Each search starts where the last one matched, so the messages must appear in the listed
        // order after the PROBLEM heading. Once one is not found, at is npos and the messages
        // after it fail as well.
        std::size_t at = o.out.find("order of difficulty in runs of 3: PROBLEM");
        ASSERT_NE(at, std::string::npos) << o.out;
        for (const std::string& m : c.messages) {
            at = o.out.find(m, at);
            EXPECT_NE(at, std::string::npos) << m << "\n" << o.out;
        }
    }
}

} // namespace
