/*
 * Writes points as text and reads them back, dropping damaged pieces one by one so that the rest
 * of the text still counts.
 */
#include "game/puzzle/FinishedDiffPositions.h"

#include "game/saved_state/NumberText.h"

namespace velmora::finished_diff_positions {

std::string format(const std::vector<host::Vec2>& points) {
    std::string text;
    for (const host::Vec2& p : points) {
        text += number_text::formatFloat(p.x) + "," + number_text::formatFloat(p.y) + ";";
    }
    return text;
}

std::vector<host::Vec2> parse(std::string_view text) {
    std::vector<host::Vec2> points;
    // "1,2" has 3 characters and gives no point, while "1,2;" has 4 and gives one.
    if (text.size() <= 3) {
        return points;
    }
    std::size_t begin = 0;
    // With "1,2;" begin reaches 4, the text's size, and one more pass reads an empty piece, which
    // is skipped for lack of a comma.
    while (begin <= text.size() && points.size() < kMostPoints) {
        const std::size_t end = std::min(text.find(';', begin), text.size());
        const std::string_view piece = text.substr(begin, end - begin);
        // Moved on before any continue, so a skipped piece cannot be read again forever.
        begin = end + 1;
        const std::size_t comma = piece.find(',');
        if (comma == std::string_view::npos) {
            continue;
        }
        // Text after a second comma is ignored: "1,2,3" gives x 1 and y 2.
        const std::size_t second = piece.find(',', comma + 1);
        const auto x = number_text::parseFloat(piece.substr(0, comma));
        const auto y = number_text::parseFloat(
            piece.substr(comma + 1, second == std::string_view::npos ? std::string_view::npos
                                                                     : second - comma - 1));
        if (x && y) {
            points.push_back({*x, *y});
        }
    }
    return points;
}

} // namespace velmora::finished_diff_positions
