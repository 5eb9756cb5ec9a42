// velmora-stage: checks a stage's pictures the way the game reads them. `regions` prints the
// difference regions the game derives from a cover, so a stage author sees at once whether every
// change was found, merged with a neighbour or dropped as too small.
//
// Pictures are read by the game's own decoder (host/base/PictureDecoder.h): the same formats,
// told apart by the same rule, refused for the same reasons.
#include "app/velmora-stage/StageMaker.h"
#include "game/puzzle/DiffRegions.h"
#include "host/base/PictureDecoder.h"

#include <cstdio>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kRejected = 2; // bad usage, or a picture that cannot be used

using Args = std::vector<std::string_view>; // the command's own arguments
static_assert(kOk == velmora::stage::kOk && kRejected == velmora::stage::kRejected);

struct Command {
    const char* name;
    const char* operands;     // as the usage line shows them
    std::size_t operandCount; // kOwnOptions: the command reads its operands and options itself
    const char* help;         // lines of the command's description, each indented by the usage text
    int (*run)(const Args& args);
};

constexpr std::size_t kOwnOptions = static_cast<std::size_t>(-1);

int regions(const Args& args);

const Command kCommands[] = {
    {"regions", "COVER", 1,
     "the difference regions of a cover picture, as the game finds them:\n"
     "a JSON array of {left, top, right, bottom} in discovery order.\n"
     "The cover is a PNG or WebP picture with an alpha channel; pixels with\n"
     "alpha 0 are background, any other alpha is a change.\n"
     "Rows count from the bottom edge (row 0 is the picture's last line).\n"
     "Regions narrower or lower than 12 pixels are left out, as in the game.",
     regions},
    {"make", "ORIGIN CHANGED -o COVER [--tolerance N] [--merge N] [--min-size N] [--json]",
     kOwnOptions,
     "a cover (.png, or lossless .webp) from a picture pair: the pixels\n"
     "differing by more than the tolerance (24), less faint compression\n"
     "noise (no solid block of 12 x 12), grown by the merge distance (4) into\n"
     "one region per difference, filled from CHANGED. A change of hue alone\n"
     "is kept. Each region is padded with ORIGIN's own pixels to at least\n"
     "the minimum size (64 x 64; 0: no padding) so a finger can hit it,\n"
     "keeping clear of the others. Reports the regions as the game will read\n"
     "them and what was padded; warns about regions too small (left out),\n"
     "touching or overlapping, padded short of the minimum, or changing hue\n"
     "only.",
     velmora::stage::runMake},
    {"validate", "DIR [--min N] [--max N] [--min-size N] [--rising N] [--json]", kOwnOptions,
     "checks every stage of an asset folder (origin/N.*, diff/N_cover.*):\n"
     "both pictures, equal sizes and pivots, 5..7 regions, nothing dropped\n"
     "as noise, no touching boxes, every region at least 64 x 64, no\n"
     "hue-only change. Prints each stage's difficulty: the sum of its\n"
     "regions' figures (size, contrast in lightness and colour, clutter\n"
     "around, kind of change from DIR's stages.json when there is one).\n"
     "--rising N checks the figures rise in runs of N stages, each run\n"
     "starting easier than the last ended and harder than the last began.",
     velmora::stage::runValidate},
    {"preview", "ORIGIN COVER -o PREVIEW.png", kOwnOptions,
     "the changed picture with every region's box and number.", velmora::stage::runPreview},
};

void printUsage(std::FILE* out) {
    for (const Command& c : kCommands) {
        std::fprintf(out, "usage: velmora-stage %s %s\n", c.name, c.operands);
    }
    std::fputs("\ncommands:\n", out);
    for (const Command& c : kCommands) {
        const std::string head = std::string(c.name) + " " + c.operands;
        std::fprintf(out, "  %-18s", head.c_str());
        const std::string_view help = c.help;
        std::size_t start = 0;
        bool first = true;
        while (start <= help.size()) {
            const std::size_t end = std::min(help.find('\n', start), help.size());
            std::fprintf(out, "%s%.*s\n", first ? "  " : "                      ",
                         static_cast<int>(end - start), help.data() + start);
            first = false;
            start = end + 1;
        }
    }
    std::fputs("\nexit status: 0 done; 1 done with warnings or problems (make, validate); 2 bad "
               "usage, or a file that cannot be read or written\n",
               out);
}

void fail(const std::string& line) {
    std::fprintf(stderr, "velmora-stage: %s\n", line.c_str());
}

struct Cover {
    host::Picture picture;
    bool ok = false;
};

// Reads a cover, or says on one line naming the file why it cannot be one.
Cover loadCover(const std::string& path) {
    Cover cover;
    try {
        const std::vector<std::uint8_t> bytes = host::readPictureFile(path);
        // The header first: a picture without transparency is refused before it is decoded.
        const host::PictureHeader header = host::readPictureHeader(bytes, {});
        if (!header.hasAlpha) {
            fail(path + " is not a cover: the " + host::toString(header.format) +
                 " picture has no alpha channel, so all of it would be one difference (a cover "
                 "keeps its background at alpha 0)");
            return cover;
        }
        cover.picture = host::decodePicture(bytes);
        cover.ok = true;
    } catch (const host::PictureError& e) {
        fail("cannot read " + path + ": " + e.what());
    } catch (const std::bad_alloc&) {
        fail("cannot read " + path + ": out of memory");
    }
    return cover;
}

int regions(const Args& args) {
    const std::string path(args[0]);
    const Cover cover = loadCover(path);
    if (!cover.ok) {
        return kRejected;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const velmora::DiffArea& area : velmora::extractDiffAreas(
             cover.picture.rgba.data(), cover.picture.width(), cover.picture.height())) {
        out.push_back({{"left", area.left},
                       {"top", area.top},
                       {"right", area.right},
                       {"bottom", area.bottom}});
    }
    const std::string text = out.dump(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? kOk : kRejected;
}

} // namespace

int main(int argc, char** argv) {
    const Args args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(stdout);
        return kOk;
    }
    if (args.empty()) {
        fail("missing command (see --help)");
        return kRejected;
    }
    for (const Command& c : kCommands) {
        if (args[0] != c.name) {
            continue;
        }
        if (c.operandCount == kOwnOptions) {
            try {
                return c.run(args); // with the command's name first, as its parser expects
            } catch (const std::exception& e) {
                fail(std::string(c.name) + ": " + e.what());
                return kRejected;
            }
        }
        const Args operands(args.begin() + 1, args.end());
        if (operands.size() != c.operandCount) {
            const std::string usage =
                std::string("(usage: velmora-stage ") + c.name + " " + c.operands + ")";
            fail(operands.size() < c.operandCount
                     ? "missing " + std::string(c.operands) + " " + usage
                     : "too many arguments " + usage);
            return kRejected;
        }
        try {
            return c.run(operands);
        } catch (const std::exception& e) {
            fail(std::string(c.name) + ": " + e.what());
            return kRejected;
        }
    }
    fail("unknown command '" + std::string(args[0]) + "' (see --help)");
    return kRejected;
}
