// `velmora-stage validate DIR`: every stage of an asset folder, checked the way the game reads it.
#include "app/velmora-stage/Difficulty.h"
#include "app/velmora-stage/StageMaker.h"
#include "app/velmora-stage/StageSummary.h"
#include "game/puzzle/DiffRegions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace velmora::stage {

namespace {

namespace fs = std::filesystem;

// Printed to stderr, with kRejected returned, for an unknown argument, an option left without its
// value, a second folder or no folder at all.
constexpr const char* kValidateUsage =
    "usage: velmora-stage validate DIR [--min N] [--max N] [--min-size N] [--rising N] [--json]"
    "   (DIR holds origin/ and diff/, or Pictures/ with them)";

// Compared byte for byte, so "1.PNG" does not count as a stage picture.
const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".webp"};
// Bounds the numbers taken from file names and the ones parseStageSummary accepts. Since
// runValidate makes a row for each number up to the highest found, it bounds the rows as well.
constexpr int kMaxStages = 100000;
// A pixel counts as changed when its largest difference in red, green or blue is above this; a
// difference of exactly 16 is still the same.
constexpr int kTolerance = 16;
// The mean lightness step, over a region's changed pixels, below which the change is reported as
// hue only.
constexpr float kHueOnlyL = 8.0f;
// The list of changes a generator may write beside the pictures, read when present.
constexpr const char* kSummaryName = "stages.json";
// A list of exactly this size (16777216 bytes) is still read. The message in readSummary spells
// the limit out as 16 MiB, so the two must change together.
constexpr std::uintmax_t kMostSummaryBytes = 16u << 20;
// A listed figure may differ from the measured one by this share (rounding, another decoder).
constexpr double kFigureTolerance = 0.01;

// The stage number of a file name "N<suffix><extension>", or 0.
int stageNumber(const std::string& name, const std::string& suffix) {
    // With suffix "_cover", "12_cover.png" ends in "_cover.png" and leaves "12", so the stage is
    // 12. With an empty suffix the same name leaves "12_cover", which is not all digits and gives
    // 0.
    for (const char* ext : kExtensions) {
        const std::string tail = suffix + ext;
        // The length test comes first: it keeps the subtraction below from wrapping and demands at
        // least one character before the tail.
        if (name.size() <= tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        const std::string digits = name.substr(0, name.size() - tail.size());
        // Refusing a leading zero means "01.png" cannot stand for stage 1 beside "1.png", and
        // keeps 0 free to mean "not a stage". Six digits at most keep std::stoi within an int, so
        // it cannot throw.
        if (digits.empty() || digits.size() > 6 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return 0;
        }
        return std::stoi(digits);
    }
    return 0;
}

// Stage number -> its files in a folder.
std::map<int, std::vector<fs::path>> stageFiles(const fs::path& dir, const std::string& suffix) {
    std::map<int, std::vector<fs::path>> files;
    std::error_code ec;
    // The error_code overloads keep a folder that cannot be opened from throwing: the loop ends
    // and whatever was gathered so far, perhaps nothing, is returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const int n = stageNumber(it->path().filename().string(), suffix);
        // stageNumber lets six digits through, so the upper limit is applied here. "3.png" and
        // "3.jpg" land in the same list, in whatever order the folder yields them; checkStage
        // reports such doubles.
        if (n > 0 && n <= kMaxStages) {
            files[n].push_back(it->path());
        }
    }
    return files;
}

// The defaults stand for a missing file or key, so a picture without settings equals one whose
// file spells out 0.5, 0.5 and 100. The comparison is exact, with no rounding margin.
struct SpriteSettings {
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;
    bool operator==(const SpriteSettings&) const = default;
};

// The settings the engine reads from NAME.sprite.json beside a picture; false when unreadable.
bool spriteSettings(const fs::path& picture, SpriteSettings& out, std::string& reason) {
    fs::path meta = picture;
    // Only the last extension is replaced: "3_cover.png" looks for "3_cover.sprite.json", so a
    // picture and its cover each have their own settings file.
    meta.replace_extension(".sprite.json");
    std::error_code ec;
    // Having no settings file is normal: `out` keeps the defaults it came with and the call
    // succeeds.
    if (!fs::is_regular_file(meta, ec)) {
        return true;
    }
    std::ifstream in(meta);
    // The false turns exceptions off: malformed or empty text yields a discarded value, which the
    // next test turns into a reason.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        reason = meta.filename().string() + " is not a JSON object";
        return false;
    }
    // `json` is const, and operator[] on a const object needs the key to be there, so contains()
    // has to come first.
    if (json.contains("pivot")) {
        const auto& p = json["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            reason = meta.filename().string() + ": \"pivot\" must be two numbers";
            return false;
        }
        out.pivotX = p[0].get<float>();
        out.pivotY = p[1].get<float>();
    }
    if (json.contains("pixelsPerUnit")) {
        const auto& v = json["pixelsPerUnit"];
        // The type is tested before get<float>(). The finite test is for a number such as 1e39,
        // which is valid JSON but too large for a float.
        if (!v.is_number() || !(v.get<float>() > 0.0f) || !std::isfinite(v.get<float>())) {
            reason = meta.filename().string() + ": \"pixelsPerUnit\" must be a positive number";
            return false;
        }
        out.pixelsPerUnit = v.get<float>();
    }
    return true;
}

// Writes the lower left corner, then the upper right, both inclusive: columns 10 to 73 and rows 20
// to 83 give "[10,20 - 73,83]".
std::string box(const DiffArea& a) {
    return "[" + std::to_string(a.left) + "," + std::to_string(a.bottom) + " - " +
           std::to_string(a.right) + "," + std::to_string(a.top) + "]";
}

// Boxes that overlap or share an edge: the game could not tell which one a tap meant.
bool touch(const DiffArea& a, const DiffArea& b) {
    // Edges are inclusive, hence the + 1: a box ending at column 10 touches one starting at 11 but
    // not one starting at 12. Both axes must meet, and boxes that meet only at a corner count too.
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.bottom <= b.top + 1 &&
           b.bottom <= a.top + 1;
}

// For messages and the table; the JSON output carries the unrounded numbers. Comparisons are made
// on unrounded values too, so two figures that print alike can still differ.
std::string figureText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The changes listed in DIR/stages.json by stage number; a problem names the file and what is
// wrong, and the list is then not used at all.
std::map<int, ListedStage> readSummary(const fs::path& file, std::string& problem) {
    std::error_code ec;
    // No list is not a problem: the map is empty and `problem` stays untouched, which is how the
    // caller tells this from a list that was refused.
    if (!fs::is_regular_file(file, ec)) {
        return {};
    }
    // The size is checked before anything is read, so an oversized file never gets into memory.
    const std::uintmax_t bytes = fs::file_size(file, ec);
    if (ec || bytes > kMostSummaryBytes) {
        problem = file.filename().string() + ": larger than 16 MiB or unreadable";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    std::optional<std::map<int, ListedStage>> listed = parseStageSummary(text, kMaxStages, why);
    if (!listed) {
        problem = file.filename().string() + ": " + why;
        return {};
    }
    // The move is needed because *listed is an lvalue; without it the whole map would be copied.
    return std::move(*listed);
}

// One line of the report, filled by checkStage. `areas`, `figures` and `whats` are parallel, with
// index i meaning region i + 1 of the messages, and the JSON output relies on that. When
// checkStage stops early they stay empty and `measured` stays false, so a difficulty of 0 there is
// not a result.
struct Row {
    int stage = 0;
    std::string size = "-";
    int regions = 0;
    int dropped = 0;
    std::vector<DiffArea> areas;
    std::vector<DifferenceFigure> figures;
    std::vector<std::string> whats;
    bool measured = false; // the pictures were read and measured
    double difficulty = 0; // the sum of the figures
    std::vector<std::string> problems;
};

// The limits that the command line may replace. Both ends of the region range are allowed, and a
// minSize of 0 turns the size check off because a box is at least one pixel wide.
struct Limits {
    int minRegions = 5;
    int maxRegions = 7;
    int minSize = 64;
};

// Adds its findings to `row` and goes on where it can; it returns early only when a picture is
// missing or unreadable or the two sizes differ, as nothing can be measured then. Null pointers
// mean that the stage has no such files or no list entry. `firstSize` is carried from call to
// call, so stages must be passed in ascending order for "the first stage" to hold.
void checkStage(int n, const std::vector<fs::path>* origins, const std::vector<fs::path>* covers,
                const Limits& limits, const ListedStage* listedStage,
                std::optional<std::pair<int, int>>& firstSize, Row& row) {
    const int minRegions = limits.minRegions;
    const int maxRegions = limits.maxRegions;
    if (origins == nullptr) {
        row.problems.push_back("no origin picture origin/" + std::to_string(n) + ".*");
    } else if (origins->size() > 1) {
        row.problems.push_back("more than one origin picture: the game would take one of them");
    }
    if (covers == nullptr) {
        row.problems.push_back("no cover diff/" + std::to_string(n) + "_cover.*");
    } else if (covers->size() > 1) {
        row.problems.push_back("more than one cover: the game would take one of them");
    }
    // Tested after both blocks above, so a stage lacking both pictures gets both messages. Doubles
    // do not stop the check; the first file of each list is used.
    if (origins == nullptr || covers == nullptr) {
        return;
    }
    const fs::path& originFile = origins->front();
    const fs::path& coverFile = covers->front();
    std::string reason;
    const std::optional<Picture> origin = loadPicture(originFile, reason);
    if (!origin) {
        row.problems.push_back("cannot read " + originFile.filename().string() + ": " + reason);
        return;
    }
    const std::optional<Picture> cover = loadPicture(coverFile, reason);
    if (!cover) {
        row.problems.push_back("cannot read " + coverFile.filename().string() + ": " + reason);
        return;
    }
    row.size = std::to_string(origin->width) + "x" + std::to_string(origin->height);
    // The pixel loop below reads both pictures at the same x and y, with boxes taken from the
    // cover, so equal sizes are a precondition for everything that follows.
    if (cover->width != origin->width || cover->height != origin->height) {
        row.problems.push_back("the cover is " + std::to_string(cover->width) + "x" +
                               std::to_string(cover->height) + ", the picture " + row.size);
        return;
    }
    // Set by the first stage whose two pictures were read and agree in size, which need not be
    // stage 1. A differing size is reported, but the stage is still measured.
    if (!firstSize) {
        firstSize = std::make_pair(origin->width, origin->height);
    } else if (firstSize->first != origin->width || firstSize->second != origin->height) {
        row.problems.push_back("size differs from the first stage's " +
                               std::to_string(firstSize->first) + "x" +
                               std::to_string(firstSize->second));
    }
    SpriteSettings a;
    SpriteSettings b;
    // The || stops at the first unreadable settings file, so `reason` names that one, and the
    // comparison is made only when both were read.
    if (!spriteSettings(originFile, a, reason) || !spriteSettings(coverFile, b, reason)) {
        row.problems.push_back(reason);
    } else if (!(a == b)) {
        row.problems.push_back("the picture and its cover have different pivots or scales");
    }

    const std::vector<DiffArea> regions =
        extractDiffAreas(cover->rgba.data(), cover->width, cover->height);
    // The same cover is split a second time with the small groups still included; the surplus over
    // `regions` is what the game leaves out.
    const std::vector<DiffArea> all =
        findCoverComponents(cover->rgba.data(), cover->width, cover->height, CoverLayout::Rgba8);
    row.regions = static_cast<int>(regions.size());
    row.dropped = static_cast<int>(all.size() - regions.size());
    if (row.dropped > 0) {
        std::string where;
        int listed = 0;
        // Names at most three of the dropped groups. With five of them the text ends " at [..],
        // [..], [..], ...".
        for (const DiffArea& c : all) {
            if (!c.isCorrect() && listed < 3) {
                where += (listed++ == 0 ? " at " : ", ") + box(c);
            }
        }
        row.problems.push_back(std::to_string(row.dropped) +
                               " pixel groups dropped as noise (under 12 x 12)" + where +
                               (row.dropped > 3 ? ", ..." : ""));
    }
    if (row.regions < minRegions || row.regions > maxRegions) {
        row.problems.push_back(std::to_string(row.regions) + " regions, outside " +
                               std::to_string(minRegions) + ".." + std::to_string(maxRegions));
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a region with itself.
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            if (touch(regions[i], regions[j])) {
                row.problems.push_back("the boxes of regions " + std::to_string(i + 1) + " and " +
                                       std::to_string(j + 1) + " overlap or touch");
            }
        }
        // What the cover shows over the picture inside the region.
        const DiffArea& r = regions[i];
        // Both edges belong to the box, hence the + 1: left 10 and right 73 make a width of 64,
        // which just meets the default minimum.
        const int w = r.right - r.left + 1;
        const int h = r.top - r.bottom + 1;
        if (w < limits.minSize || h < limits.minSize) {
            row.problems.push_back("region " + std::to_string(i + 1) + " " + box(r) + " is " +
                                   std::to_string(w) + "x" + std::to_string(h) + ", smaller than " +
                                   std::to_string(limits.minSize) + "x" +
                                   std::to_string(limits.minSize) +
                                   ": a finger may miss it (pad it with unchanged pixels)");
        }
        int changed = 0;
        double sumL = 0;
        for (int y = r.bottom; y <= r.top; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                const std::uint8_t* c = cover->at(x, y);
                const std::uint8_t* o = origin->at(x, y);
                // Alpha 0 lets the picture show through, so such a pixel is no change even though
                // it lies inside the box.
                if (c[3] == 0) {
                    continue;
                }
                // The largest channel difference decides, not the sum: steps of 0, 16 and 10 leave
                // the pixel unchanged, while 0, 17 and 10 count as a change.
                int most = 0;
                for (int k = 0; k < 3; ++k) {
                    most =
                        std::max(most, std::abs(static_cast<int>(c[k]) - static_cast<int>(o[k])));
                }
                if (most > kTolerance) {
                    ++changed;
                    // Absolute steps are summed so that lighter and darker pixels do not cancel
                    // each other out.
                    sumL += std::fabs(lightness(c) - lightness(o));
                }
            }
        }
        // Handling zero first also guards the division below. For 200 changed pixels a sum of 1500
        // averages 7.5 and is reported as hue only; a sum of 1600 averages 8.0 and passes.
        if (changed == 0) {
            row.problems.push_back("region " + std::to_string(i + 1) + " " + box(r) +
                                   " looks the same as the picture under it");
        } else if (sumL / changed < kHueOnlyL) {
            row.problems.push_back("region " + std::to_string(i + 1) + " " + box(r) +
                                   " changes hue only: colour-blind players may not see it");
        }
    }
    // The kind of each change, from the list beside the pictures.
    row.whats.assign(regions.size(), "");
    if (listedStage != nullptr) {
        const ListedStage* listed = listedStage;
        // Marks list entries already claimed by a region, so an entry serves one region at most
        // and the leftovers can be reported afterwards.
        std::vector<char> matched(listed->changes.size(), 0);
        for (std::size_t i = 0; i < regions.size(); ++i) {
            bool found = false;
            for (std::size_t c = 0; c < listed->changes.size() && !found; ++c) {
                const DiffArea& at = listed->changes[c].box;
                // All four edges must be equal. A box that is off by a single pixel therefore
                // yields two problems: a region the list does not know, and a listed change the
                // cover lacks.
                if (matched[c] == 0 && at.left == regions[i].left && at.top == regions[i].top &&
                    at.right == regions[i].right && at.bottom == regions[i].bottom) {
                    matched[c] = 1;
                    row.whats[i] = listed->changes[c].what;
                    found = true;
                }
            }
            // The region keeps its empty kind and is still measured below.
            if (!found) {
                row.problems.push_back("region " + std::to_string(i + 1) + " " + box(regions[i]) +
                                       " is not among the changes " + kSummaryName + " lists");
            }
        }
        for (std::size_t c = 0; c < listed->changes.size(); ++c) {
            if (matched[c] == 0) {
                row.problems.push_back(std::string(kSummaryName) + " lists a change at " +
                                       box(listed->changes[c].box) + " that the cover lacks");
            }
        }
    }
    row.areas = regions;
    // row.whats has an entry for each region by now, empty where no kind is known, so it lines up
    // with `regions` whether or not there is a list.
    row.figures = differenceFigures(*origin, *cover, regions, row.whats);
    row.measured = true;
    for (const DifferenceFigure& f : row.figures) {
        row.difficulty += f.figure;
    }
    // A negative listed figure means none was given. The margin is one percent plus 0.005: for a
    // listed 20.00 it is 0.205, so 20.20 passes and 20.21 is reported. The fixed part keeps a
    // margin when the listed figure is 0.
    if (listedStage != nullptr && listedStage->difficulty >= 0 &&
        std::fabs(row.difficulty - listedStage->difficulty) >
            kFigureTolerance * listedStage->difficulty + 0.005) {
        row.problems.push_back("the difficulty measures " + figureText(row.difficulty) + " but " +
                               kSummaryName + " gives " + figureText(listedStage->difficulty));
    }
}

// The order of the stages' figures in runs of `run` stages: each stage harder than the one
// before within a run; each run starting easier than the one before ended, yet harder than the
// one before started; and each run harder on average than the one before.
std::vector<std::string> checkRising(const std::vector<Row>& rows, int run) {
    // `run` must be at least 1, or the loop would not advance. `rows` must hold stages 1, 2, 3...
    // without gaps, as a stage is looked up at index stage - 1, and all of them must be measured;
    // runValidate checks this before calling.
    std::vector<std::string> problems;
    const int count = static_cast<int>(rows.size());
    const auto f = [&](int stage) { return rows[static_cast<std::size_t>(stage - 1)].difficulty; };
    const auto named = [&](int stage) {
        return "stage " + std::to_string(stage) + " (" + figureText(f(stage)) + ")";
    };
    double previousMean = 0;
    for (int first = 1; first <= count; first += run) {
        // The last run may be short: seven stages in runs of three are 1-3, 4-6 and 7 alone.
        const int last = std::min(count, first + run - 1);
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            sum += f(s);
            // Written as a negated "greater", so equal figures are a problem too.
            if (s > first && !(f(s) > f(s - 1))) {
                problems.push_back(named(s) + " is not harder than " + named(s - 1));
            }
        }
        // Divided by the actual length, so a short last run can be compared with a full one.
        const double mean = sum / (last - first + 1);
        // The first run has nothing before it. With runs of three, stage 4 must measure below
        // stage 3 and above stage 1.
        if (first > 1) {
            if (!(f(first) < f(first - 1))) {
                problems.push_back(named(first) + " does not start easier than " +
                                   named(first - 1) + " ended");
            }
            if (!(f(first) > f(first - run))) {
                problems.push_back(named(first) + " is not harder than " + named(first - run) +
                                   ", where the run before started");
            }
            // Runs of 10, 20, 30 and 15, 20, 31 pass: the means are 20 and 22.
            if (!(mean > previousMean)) {
                problems.push_back("stages " + std::to_string(first) + "-" + std::to_string(last) +
                                   " average " + figureText(mean) + ", not above the " +
                                   figureText(previousMean) + " of the run before");
            }
        }
        previousMean = mean;
    }
    return problems;
}

} // namespace

// Settles arguments and folders first, returning kRejected before any picture is read; then checks
// the stages in order, then the rise across them, and reports as a table or as JSON. Anything
// found along the way makes the result kProblems.
int runValidate(const std::vector<std::string_view>& args) {
    std::string dirArg;
    Limits limits;
    int rising = 0;
    bool json = false;
    // args[0] is the command's own name, so the options start at 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An option that comes last, without a value, fails this test and ends in the usage
        // message below.
        if ((a == "--min" || a == "--max" || a == "--min-size" || a == "--rising") &&
            i + 1 < args.size()) {
            // Copied into a string because strtol needs a terminating zero, which a string_view
            // does not promise.
            const std::string v(args[++i]);
            char* end = nullptr;
            const long value = std::strtol(v.c_str(), &end, 10);
            // *end catches trailing text such as "5x". A number too large for a long comes back as
            // the largest long and fails the upper limit.
            if (v.empty() || *end != '\0' || value < 0 || value > 1000) {
                std::fprintf(stderr, "velmora-stage: %.*s takes a whole number 0..1000\n",
                             static_cast<int>(a.size()), a.data());
                return kRejected;
            }
            // The outer condition admits four options, so the last branch can only be --rising. A
            // value of 0 there leaves the order check off.
            int& into = a == "--min"        ? limits.minRegions
                        : a == "--max"      ? limits.maxRegions
                        : a == "--min-size" ? limits.minSize
                                            : rising;
            into = static_cast<int>(value);
        } else if (a == "--json") {
            json = true;
        } else if (dirArg.empty() && !a.empty() && a[0] != '-') {
            dirArg = std::string(a);
        } else {
            std::fprintf(stderr, "velmora-stage: %s\n", kValidateUsage);
            return kRejected;
        }
    }
    if (dirArg.empty()) {
        std::fprintf(stderr, "velmora-stage: %s\n", kValidateUsage);
        return kRejected;
    }
    fs::path dir(dirArg);
    std::error_code ec;
    // A Pictures folder inside DIR takes precedence, even when DIR has origin/ and diff/ of its
    // own.
    if (fs::is_directory(dir / "Pictures", ec)) {
        dir /= "Pictures";
    }
    if (!fs::is_directory(dir / "origin", ec) || !fs::is_directory(dir / "diff", ec)) {
        std::fprintf(stderr, "velmora-stage: %s has no origin/ and diff/ folders\n",
                     dirArg.c_str());
        return kRejected;
    }
    const auto origins = stageFiles(dir / "origin", "");
    const auto covers = stageFiles(dir / "diff", "_cover");
    // The highest stage number in either folder, found at the end of the sorted maps. Gaps count:
    // files for stages 1, 2 and 5 give five rows, with 3 and 4 reported as lacking both pictures.
    int count = 0;
    if (!origins.empty()) {
        count = origins.rbegin()->first;
    }
    if (!covers.empty()) {
        count = std::max(count, covers.rbegin()->first);
    }
    if (count == 0) {
        std::fprintf(stderr,
                     "velmora-stage: %s holds no stage (origin/1.png and "
                     "diff/1_cover.png, or .jpg, .webp)\n",
                     dir.string().c_str());
        return kRejected;
    }
    std::vector<std::string> general;
    std::string summaryProblem;
    // When the list is refused the map is empty, so the stages are checked as if there were none
    // and the fault is reported once, under `general`.
    const std::map<int, ListedStage> listed = readSummary(dir / kSummaryName, summaryProblem);
    if (!summaryProblem.empty()) {
        general.push_back(summaryProblem);
    }
    // With --json, stdout must hold nothing but the JSON document, so the table's prints are all
    // kept behind this test.
    if (!json) {
        std::printf("stage  size        regions  dropped  difficulty  status   (each region's "
                    "figure)\n");
    }
    std::optional<std::pair<int, int>> firstSize;
    std::vector<Row> rows;
    // Starts from the general problems, so an unusable list alone is enough for kProblems.
    // `failed` counts stages, `problems` counts messages.
    int problems = static_cast<int>(general.size());
    int failed = 0;
    for (int n = 1; n <= count; ++n) {
        // The reference is good until the next emplace_back, which may move the rows, so it must
        // not be kept beyond this pass.
        Row& row = rows.emplace_back();
        row.stage = n;
        const auto o = origins.find(n);
        const auto c = covers.find(n);
        const auto l = listed.find(n);
        checkStage(n, o == origins.end() ? nullptr : &o->second,
                   c == covers.end() ? nullptr : &c->second, limits,
                   l == listed.end() ? nullptr : &l->second, firstSize, row);
        if (!json) {
            std::string each;
            for (const DifferenceFigure& f : row.figures) {
                each += (each.empty() ? "" : " ") + figureText(f.figure);
            }
            // The temporary string behind c_str() lives until the end of the full expression,
            // which covers the printf call.
            std::printf("%5d  %-10s  %7d  %7d  %10s  %-7s  (%s)\n", n, row.size.c_str(),
                        row.regions, row.dropped,
                        row.measured ? figureText(row.difficulty).c_str() : "-",
                        row.problems.empty() ? "ok" : "PROBLEM", each.c_str());
            for (const std::string& p : row.problems) {
                std::printf("       stage %d: %s\n", n, p.c_str());
            }
        }
        problems += static_cast<int>(row.problems.size());
        failed += row.problems.empty() ? 0 : 1;
    }
    std::vector<std::string> order;
    if (rising > 0) {
        // An unmeasured stage has a difficulty of 0, which would make false breaks in the order,
        // so one such stage stops the comparison. The note saying so counts as a problem itself.
        if (std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.measured; })) {
            order = checkRising(rows, rising);
        } else {
            order.push_back("the order of difficulty is not checked: some stages cannot be read");
        }
        problems += static_cast<int>(order.size());
    }
    if (json) {
        // The ordered variant keeps the keys in the order they are added here.
        nlohmann::ordered_json out;
        out["stages"] = nlohmann::ordered_json::array();
        for (const Row& row : rows) {
            nlohmann::ordered_json r;
            r["stage"] = row.stage;
            // null sets a stage that could not be measured apart from one that measures 0.
            r["difficulty"] = row.measured ? nlohmann::ordered_json(row.difficulty) : nullptr;
            r["regions"] = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < row.figures.size(); ++i) {
                const DifferenceFigure& f = row.figures[i];
                const DiffArea& a = row.areas[i];
                r["regions"].push_back({{"left", a.left},
                                        {"top", a.top},
                                        {"right", a.right},
                                        {"bottom", a.bottom},
                                        {"what", row.whats[i]},
                                        {"difficulty", f.figure},
                                        {"size", f.size},
                                        {"light", f.light},
                                        {"colour", f.colour},
                                        {"clutter", f.clutter},
                                        {"kind", f.kind},
                                        {"changedPixels", f.changedPixels},
                                        {"lightStep", f.lightStep},
                                        {"colourStep", f.colourStep},
                                        {"clutterShare", f.clutterShare}});
            }
            r["problems"] = row.problems;
            out["stages"].push_back(r);
        }
        out["general"] = general;
        out["order"] = order;
        out["problems"] = problems;
        const std::string text = out.dump(1);
        std::printf("%s\n", text.c_str());
    } else {
        for (const std::string& p : general) {
            std::printf("       %s\n", p.c_str());
        }
        if (rising > 0) {
            std::printf("order of difficulty in runs of %d: %s\n", rising,
                        order.empty() ? "rising" : "PROBLEM");
            for (const std::string& p : order) {
                std::printf("       %s\n", p.c_str());
            }
        }
        // The total includes general and order problems, which belong to no single stage, so "0
        // with problems (1 in all)" is possible.
        std::printf("%d stages in %s: %s\n", count, dir.string().c_str(),
                    problems == 0 ? "all ok"
                                  : (std::to_string(failed) + " with problems (" +
                                     std::to_string(problems) + " in all)")
                                        .c_str());
    }
    return problems == 0 ? kOk : kProblems;
}

} // namespace velmora::stage
