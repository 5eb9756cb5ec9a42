// The list of stages the stage generator writes beside the pictures (stages.json): each
// stage's changes (what kind, and the box of the change) and its difficulty figure.
#pragma once

#include "game/puzzle/DiffArea.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::stage {

// One change as the list gives it.
struct ListedChange {
    std::string what;
    DiffArea box;
};

struct ListedStage {
    std::vector<ListedChange> changes;
    double difficulty = -1; // negative: not given
};

// The stages of a list, by number (1 to maxStages); nothing and the reason in `why` when the
// text is not such a list, whatever it holds.
std::optional<std::map<int, ListedStage>> parseStageSummary(std::string_view text, int maxStages,
                                                            std::string& why);

} // namespace velmora::stage
