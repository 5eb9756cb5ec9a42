/*
 * Turns the JSON text of a stage list into a map from stage number to its difficulty and changes.
 * Parsing goes from the whole document down to each stage, change and box, and the first thing
 * that does not fit ends it with nullopt and a reason, so a caller gets either the full map or
 * nothing. Keys it does not look for are ignored.
 */
#include "app/velmora-stage/StageSummary.h"

#include "app/velmora-stage/Difficulty.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

namespace velmora::stage {

std::optional<std::map<int, ListedStage>> parseStageSummary(std::string_view text, int maxStages,
                                                            std::string& why) {
    std::map<int, ListedStage> out;
    // Sets `why` and yields the empty result in one step; on success `why` is left untouched.
    const auto fail = [&](const std::string& reason) -> std::optional<std::map<int, ListedStage>> {
        why = reason;
        return std::nullopt;
    };
    // The final `false` turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("stages") ||
        !json["stages"].is_array()) {
        return fail("not a JSON object with a \"stages\" array");
    }
    // Both bounds are inclusive, and the range is tested in 64 bits before narrowing, so
    // 4294967297 is refused rather than wrapping to 1. A value written 3.0 is a float and fails
    // too.
    const auto integer = [](const nlohmann::json& v, int low, int high, int& into) {
        if (!v.is_number_integer() || v.get<std::int64_t>() < low || v.get<std::int64_t>() > high) {
            return false;
        }
        into = static_cast<int>(v.get<std::int64_t>());
        return true;
    };
    for (const auto& entry : json["stages"]) {
        int n = 0;
        if (!entry.is_object() || !entry.contains("stage") ||
            !integer(entry["stage"], 1, maxStages, n) || !entry.contains("changes") ||
            !entry["changes"].is_array()) {
            return fail("each stage needs a \"stage\" number and a \"changes\" array");
        }
        ListedStage stage;
        // Optional: without it the stage keeps the default of `ListedStage`. Zero passes, a
        // negative number does not.
        if (entry.contains("difficulty")) {
            if (!entry["difficulty"].is_number() || !(entry["difficulty"].get<double>() >= 0)) {
                return fail("stage " + std::to_string(n) + ": \"difficulty\" must be a number");
            }
            stage.difficulty = entry["difficulty"].get<double>();
        }
        for (const auto& c : entry["changes"]) {
            ListedChange change;
            const bool named = c.is_object() && c.contains("what") && c["what"].is_string();
            // `named` is tested first, so the string is read only when there is one; a negative
            // weight rejects the kind.
            if (!named || kindWeight(c["what"].get<std::string>()) < 0) {
                return fail("stage " + std::to_string(n) +
                            ": each change needs a \"what\": add, remove, recolor, part, resize, "
                            "move or mirror");
            }
            change.what = c["what"].get<std::string>();
            const auto& b = c.contains("box") ? c["box"] : nlohmann::json();
            if (!b.is_object() || !b.contains("left") || !b.contains("top") ||
                !b.contains("right") || !b.contains("bottom") ||
                !integer(b["left"], 0, 1 << 20, change.box.left) ||
                !integer(b["top"], 0, 1 << 20, change.box.top) ||
                !integer(b["right"], 0, 1 << 20, change.box.right) ||
                !integer(b["bottom"], 0, 1 << 20, change.box.bottom)) {
                return fail("stage " + std::to_string(n) +
                            ": each change needs a \"box\" of left, top, right and bottom");
            }
            stage.changes.push_back(change);
        }
        // `emplace` never overwrites, so a repeated stage number shows up as a failed insertion.
        if (!out.emplace(n, std::move(stage)).second) {
            return fail("stage " + std::to_string(n) + " is listed twice");
        }
    }
    return out;
}

} // namespace velmora::stage
