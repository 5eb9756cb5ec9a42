// `velmora-stage validate DIR`: every stage of an asset folder, checked the way the game reads it.
#include "app/velmora-stage/StageMaker.h"
#include "game/puzzle/DiffRegions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace velmora::stage {

namespace {

namespace fs = std::filesystem;

// Lists the numbered files of the two folders, then checks the stages from 1 up to the highest
// number found and prints a row for each, followed by its problems. stageFiles groups files by the
// number stageNumber reads from their names; checkStage compares a picture with its cover, runs
// the game's region search and fills a Row. One picture size is carried from call to call as the
// yardstick for later stages, so the order of the visits matters. Findings collect in the Row
// rather than stopping the run, and their total sets the exit code.
constexpr const char* kValidateUsage =
    "usage: velmora-stage validate DIR [--min N] [--max N]   (DIR holds origin/ and diff/, or "
    "Pictures/ with them)";

const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".webp"};
// Caps the numbers that stageFiles accepts. runValidate walks from 1 to the highest one, so a
// single stray file numbered 999999 would otherwise print close to a million rows.
constexpr int kMaxStages = 100000;
// Lower than make's default of 24, so a colour change large enough for make by default also counts
// here.
constexpr int kTolerance = 16;
constexpr float kHueOnlyL = 8.0f;

// The stage number of a file name "N<suffix><extension>", or 0.
int stageNumber(const std::string& name, const std::string& suffix) {
    // The name 12_cover.png with the suffix _cover leaves the digits 12. A leading zero gives 0,
    // so 012_cover.png is no stage, and the limit of six digits keeps std::stoi from throwing for
    // range.
    for (const char* ext : kExtensions) {
        const std::string tail = suffix + ext;
        if (name.size() <= tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        const std::string digits = name.substr(0, name.size() - tail.size());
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
    // The error code overloads report failures through ec instead of throwing. A failed status
    // check skips that entry, since increment then sets ec anew, while a failed increment ends the
    // walk with the files gathered so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const int n = stageNumber(it->path().filename().string(), suffix);
        if (n > 0 && n <= kMaxStages) {
            // Files that share a number, such as 3_cover.png and 3_cover.jpg, are kept together so
            // that checkStage can report the duplicate.
            files[n].push_back(it->path());
        }
    }
    return files;
}

// The defaults stand for a picture without a settings file, so such a picture equals one whose
// file spells out 0.5, 0.5 and 100. The comparison is exact, with no allowance for rounding.
struct SpriteSettings {
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;
    bool operator==(const SpriteSettings&) const = default;
};

// The settings the engine reads from NAME.sprite.json beside a picture; false when unreadable.
bool spriteSettings(const fs::path& picture, SpriteSettings& out, std::string& reason) {
    fs::path meta = picture;
    meta.replace_extension(".sprite.json");
    std::error_code ec;
    if (!fs::is_regular_file(meta, ec)) {
        return true;
    }
    std::ifstream in(meta);
    // The false turns a parse error into a discarded value instead of an exception; a file that
    // cannot be opened takes the same path as broken text.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        reason = meta.filename().string() + " is not a JSON object";
        return false;
    }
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
        if (!v.is_number() || !(v.get<float>() > 0.0f) || !std::isfinite(v.get<float>())) {
            reason = meta.filename().string() + ": \"pixelsPerUnit\" must be a positive number";
            return false;
        }
        out.pixelsPerUnit = v.get<float>();
    }
    return true;
}

std::string box(const DiffArea& a) {
    return "[" + std::to_string(a.left) + "," + std::to_string(a.bottom) + " - " +
           std::to_string(a.right) + "," + std::to_string(a.top) + "]";
}

// Edges are inclusive: boxes spanning columns 0..10 and 10..20 share column 10 and can overlap,
// 0..10 and 11..20 cannot. The make command is stricter and also notes boxes that merely touch.
bool overlap(const DiffArea& a, const DiffArea& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

struct Row {
    int stage = 0;
    std::string size = "-";
    int regions = 0;
    int dropped = 0;
    std::vector<std::string> problems;
};

// Goes from cheap checks to costly ones and returns as soon as the next would have nothing to work
// on. A duplicate is reported but does not stop the check, which goes on with the front file of
// the list.
void checkStage(int n, const std::vector<fs::path>* origins, const std::vector<fs::path>* covers,
                int minRegions, int maxRegions, std::optional<std::pair<int, int>>& firstSize,
                Row& row) {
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
    if (cover->width != origin->width || cover->height != origin->height) {
        row.problems.push_back("the cover is " + std::to_string(cover->width) + "x" +
                               std::to_string(cover->height) + ", the picture " + row.size);
        return;
    }
    // Set by the first stage that gets this far, which need not be stage 1: one with a missing or
    // unreadable picture, or with a cover of another size, leaves it open.
    if (!firstSize) {
        firstSize = std::make_pair(origin->width, origin->height);
    } else if (firstSize->first != origin->width || firstSize->second != origin->height) {
        row.problems.push_back("size differs from the first stage's " +
                               std::to_string(firstSize->first) + "x" +
                               std::to_string(firstSize->second));
    }
    SpriteSettings a;
    SpriteSettings b;
    if (!spriteSettings(originFile, a, reason) || !spriteSettings(coverFile, b, reason)) {
        row.problems.push_back(reason);
    } else if (!(a == b)) {
        row.problems.push_back("the picture and its cover have different pivots or scales");
    }

    const std::vector<DiffArea> regions =
        extractDiffAreas(cover->rgba.data(), cover->width, cover->height);
    const std::vector<DiffArea> all =
        findCoverComponents(cover->rgba.data(), cover->width, cover->height, CoverLayout::Rgba8);
    row.regions = static_cast<int>(regions.size());
    // The first list holds the components before the size rule and the second those the game
    // keeps, so 9 found and 7 kept make 2 dropped.
    row.dropped = static_cast<int>(all.size() - regions.size());
    if (row.dropped > 0) {
        std::string where;
        int listed = 0;
        for (const DiffArea& c : all) {
            // Names at most three boxes: with 5 dropped, the message lists three and ends in an
            // ellipsis.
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
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            if (overlap(regions[i], regions[j])) {
                row.problems.push_back("the boxes of regions " + std::to_string(i + 1) + " and " +
                                       std::to_string(j + 1) + " overlap");
            }
        }
        // What the cover shows over the picture inside the region.
        const DiffArea& r = regions[i];
        int changed = 0;
        double sumL = 0;
        // Both bounds are inclusive, and rows count from the bottom as they do in memory. The
        // sizes were found equal above, so one x and y address the same spot in both pictures.
        for (int y = r.bottom; y <= r.top; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                const std::uint8_t* c = cover->at(x, y);
                const std::uint8_t* o = origin->at(x, y);
                if (c[3] == 0) {
                    continue;
                }
                int most = 0;
                for (int k = 0; k < 3; ++k) {
                    most =
                        std::max(most, std::abs(static_cast<int>(c[k]) - static_cast<int>(o[k])));
                }
                if (most > kTolerance) {
                    ++changed;
                    sumL += std::fabs(lightness(c) - lightness(o));
                }
            }
        }
        // Tested first because changed is the divisor of the mean below. Lightness shifts of 6, 7
        // and 8 average 7, which is under the limit of 8 and gives the hue message.
        if (changed == 0) {
            row.problems.push_back("region " + std::to_string(i + 1) + " " + box(r) +
                                   " looks the same as the picture under it");
        } else if (sumL / changed < kHueOnlyL) {
            row.problems.push_back("region " + std::to_string(i + 1) + " " + box(r) +
                                   " changes hue only: colour-blind players may not see it");
        }
    }
}

} // namespace

int runValidate(const std::vector<std::string_view>& args) {
    std::string dirArg;
    int minRegions = 5;
    int maxRegions = 7;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if ((a == "--min" || a == "--max") && i + 1 < args.size()) {
            const std::string v(args[++i]);
            char* end = nullptr;
            // strtol stops at the first character it cannot use, so 7x leaves end on the x and is
            // refused; an empty value needs its own test because end then points at the
            // terminator. A number too large for long comes back as its limit and fails the range
            // test.
            const long value = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || value < 0 || value > 1000) {
                std::fprintf(stderr, "velmora-stage: %.*s takes a whole number 0..1000\n",
                             static_cast<int>(a.size()), a.data());
                return kRejected;
            }
            (a == "--min" ? minRegions : maxRegions) = static_cast<int>(value);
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
    // Pictures is tried first, so when it exists the folders directly under DIR are not looked at.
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
    // The highest number in either folder counts, so gaps are reported instead of skipped: origins
    // 1, 2 and 5 with covers 1 to 4 give five rows, and row 3 lacks an origin. The maps are sorted
    // by number, which puts the highest last.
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
    std::printf("stage  size        regions  dropped  status\n");
    std::optional<std::pair<int, int>> firstSize;
    int problems = 0;
    int failed = 0;
    for (int n = 1; n <= count; ++n) {
        Row row;
        row.stage = n;
        const auto o = origins.find(n);
        const auto c = covers.find(n);
        checkStage(n, o == origins.end() ? nullptr : &o->second,
                   c == covers.end() ? nullptr : &c->second, minRegions, maxRegions, firstSize,
                   row);
        std::printf("%5d  %-10s  %7d  %7d  %s\n", n, row.size.c_str(), row.regions, row.dropped,
                    row.problems.empty() ? "ok" : "PROBLEM");
        for (const std::string& p : row.problems) {
            std::printf("       stage %d: %s\n", n, p.c_str());
        }
        // A stage with three findings adds 3 to problems and 1 to failed; the summary prints both.
        problems += static_cast<int>(row.problems.size());
        failed += row.problems.empty() ? 0 : 1;
    }
    // The temporary string behind c_str lives until the whole printf statement ends, so it can be
    // built right in the argument list.
    std::printf("%d stages in %s: %s\n", count, dir.string().c_str(),
                problems == 0 ? "all ok"
                              : (std::to_string(failed) + " with problems (" +
                                 std::to_string(problems) + " in all)")
                                    .c_str());
    return problems == 0 ? kOk : kProblems;
}

} // namespace velmora::stage
