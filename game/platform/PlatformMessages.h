// The texts native services answer with, and the analytics text sent to them.
//
// Every answer is plain text; comparisons are exact and case-sensitive; splitting at a separator
// splits at every occurrence and keeps empty pieces. The texts come from outside the game: every
// input gives a result, none throws.
#pragma once

#include "game/platform/PurchasItem.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora::platform_messages {

// Waiting-task result: exactly "1" is success, every other text failure.
bool isWaitingTaskSuccess(const std::string& msg);

// Buy result: item identifier, ":", flag ("1" is success); pieces after a second ":" are
// ignored. Without any ":" the text is malformed: a failure whose identifier is the whole text.
struct BuyResult {
    std::string itemId;
    bool isSuccess = false;
    bool wellFormed = true;
};
BuyResult parseBuyResult(const std::string& msg);

// Picture chosen: flag ("1" is success), ":", path; pieces after a second ":" are dropped, so a
// path cannot hold ":". Without any ":" the text is malformed: a failure whose path is the
// whole text.
struct PicChosen {
    std::string path;
    bool isSuccess = false;
    bool wellFormed = true;
};
PicChosen parsePicChosen(const std::string& msg);

// Item list: records joined by "^", each four fields joined by "#" (identifier, title,
// description, price). Empty records and records of fewer than four fields are skipped, fields
// past the fourth ignored, and the first record of an identifier wins.
PurchasItems parseItemList(const std::string& msg);

// The parameters of one analytics event, in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

// "" without parameters; otherwise "{", then per entry a line feed and "key":"value" (copied as
// they are, no escaping) with a comma between entries, then a line feed and "}".
std::string buildAnalyticsText(const AnalyticsParams& params);

} // namespace velmora::platform_messages
