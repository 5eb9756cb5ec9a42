/*
 * Converts between the platform's delimited texts and the values the dispatcher works with,
 * keeping no state between calls. Buy and picture messages share firstTwoPieces and mark a text
 * without a colon through wellFormed, while the item list skips records it cannot use.
 */
#include "game/platform/PlatformMessages.h"

namespace velmora::platform_messages {

namespace {
// Every piece, empty ones included: "a::b" gives a, "", b.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t at = text.find(separator, begin);
        if (at == std::string::npos) {
            // The rest after the last separator is a piece too, so "a#" ends with an empty piece
            // and an empty text gives one.
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
}

// The first two pieces of "a:b[:...]", or nothing without a ":".
bool firstTwoPieces(const std::string& text, std::string& first, std::string& second) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    first = text.substr(0, colon);
    const std::size_t next = text.find(':', colon + 1);
    // For "coins:1:x" the colons are at 5 and 7, so the length is 7 - 5 - 1 = 1 and the piece is
    // "1".
    second =
        text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    return true;
}
} // namespace

bool isWaitingTaskSuccess(const std::string& msg) {
    // Exact match: "true" or "1 " counts as failure.
    return msg == "1";
}

BuyResult parseBuyResult(const std::string& msg) {
    BuyResult result;
    std::string flag;
    if (!firstTwoPieces(msg, result.itemId, flag)) {
        result.itemId = msg;
        result.wellFormed = false;
        return result;
    }
    result.isSuccess = flag == "1";
    return result;
}

PicChosen parsePicChosen(const std::string& msg) {
    PicChosen result;
    std::string flag;
    if (!firstTwoPieces(msg, flag, result.path)) {
        result.path = msg;
        result.wellFormed = false;
        return result;
    }
    result.isSuccess = flag == "1";
    return result;
}

PurchasItems parseItemList(const std::string& msg) {
    PurchasItems items;
    if (msg.empty()) {
        return items;
    }
    for (const std::string& record : split(msg, '^')) {
        if (record.empty()) {
            continue;
        }
        std::vector<std::string> fields = split(record, '#');
        // Four fields are required, though they may be empty; further ones are ignored.
        if (fields.size() < 4) {
            continue;
        }
        // emplace keeps an identifier already present: the first record wins.
        std::string id = fields[0];
        // The key is a separate copy because fields[0] is moved into the item in the same call.
        items.emplace(std::move(id), PurchasItem(std::move(fields[0]), std::move(fields[1]),
                                                 std::move(fields[2]), std::move(fields[3])));
    }
    return items;
}

std::string buildAnalyticsText(const AnalyticsParams& params) {
    // Returning here also guarantees that the pop_back below removes a comma and not the opening
    // brace.
    if (params.empty()) {
        return "";
    }
    std::string text = "{";
    for (const auto& [key, value] : params) {
        text += "\n\"" + key + "\":\"" + value + "\",";
    }
    text.pop_back(); // the last entry's comma
    text += "\n}";
    return text;
}

} // namespace velmora::platform_messages
