/*
 * Turns text into positioned runs, each with one font face and one bidi direction. A text is split
 * into explicit lines, each line is analysed for levels and faces, wrapped to the available width,
 * and cut into runs in visual order; the runs get their x positions once the widest line is known.
 * Wrapping and run building measure through the same cached function, so they agree on widths.
 * Nothing here locks the font cache, so the caller has to hold its mutex throughout.
 */
#include "host/text/TextLayout.h"

#include "host/text/Scripts.h"

#include <algorithm>
#include <cmath>
#include <fribidi.h>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace host::textinternal {

namespace {

constexpr FontFace kAllFaces[] = {
    FontFace::Latin,    FontFace::Arabic, FontFace::ChineseSimplified, FontFace::ChineseTraditional,
    FontFace::Japanese, FontFace::Korean};

// One explicit line of the text, with the bidi levels and the font of each character.
struct Paragraph {
    // The four vectors run in parallel: index i means the same character in each, and all have the
    // same length.
    std::u32string chars;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    std::vector<FontFace> faces;
};

// Serves one text in one style. It holds references to the style and the font cache, so both must
// outlive it.
class Layouter {
public:
    Layouter(const TextStyle& style, FontCache& fonts, FontFace cjkFace)
        : style_(style), fonts_(fonts), cjkFace_(cjkFace) {}

    TTF_Font* font(FontFace face, int outline = 0) const {
        return fonts_.font(face, style_.bold, style_.pixelSize, outline);
    }

    bool provides(FontFace face, char32_t c) const {
        TTF_Font* f = font(face);
        // A font that failed to open provides nothing, which sends fallback on to the next face.
        return f != nullptr && TTF_GlyphIsProvided32(f, c) != 0;
    }

    Paragraph analyse(std::u32string chars) const {
        Paragraph p;
        p.chars = std::move(chars);
        const auto n = static_cast<FriBidiStrIndex>(p.chars.size());
        p.types.resize(p.chars.size());
        p.levels.assign(p.chars.size(), 0);
        p.faces.assign(p.chars.size(), FontFace::Latin);
        // An empty line needs no bidi work, but it still goes through wrap and so keeps its place
        // in the layout.
        if (n == 0) {
            return p;
        }
        std::vector<FriBidiChar> str(p.chars.begin(), p.chars.end());
        std::vector<FriBidiBracketType> brackets(p.chars.size());
        fribidi_get_bidi_types(str.data(), n, p.types.data());
        fribidi_get_bracket_types(str.data(), n, p.types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON; // from the first strong character
        if (fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), n, &direction,
                                                p.levels.data()) == 0) {
            // Zero from fribidi means failure; the line is then laid out as plain left-to-right
            // text.
            std::fill(p.levels.begin(), p.levels.end(), FriBidiLevel{0});
        }
        // Invisible characters (direction marks and overrides among them) join the run beside
        // them instead of making runs of their own.
        const auto firstVisible = std::find_if_not(p.chars.begin(), p.chars.end(), isInvisible);
        if (firstVisible != p.chars.end()) {
            const auto first = static_cast<std::size_t>(firstVisible - p.chars.begin());
            // Going forwards matters: a chain of invisible characters passes on the level of the
            // last visible one. Visible levels 1 and 0 with two invisibles between them become 1,
            // 1, 1, 0. A line with nothing visible keeps the levels it has.
            for (std::size_t i = 0; i < p.chars.size(); ++i) {
                if (i < first) {
                    p.levels[i] = p.levels[first];
                } else if (i > first && isInvisible(p.chars[i])) {
                    p.levels[i] = p.levels[i - 1];
                }
            }
        }
        assignFaces(p);
        return p;
    }

    // The width of the characters [begin, end) as they will be drawn.
    int measure(const Paragraph& p, std::size_t begin, std::size_t end) {
        // Each segment is shaped alone and the widths are added, just as lineRuns does, so a line
        // that fits here also fits when built.
        int width = 0;
        forEachSegment(p, begin, end,
                       [&](std::size_t b, std::size_t e) { width += segmentWidth(p, b, e); });
        return width;
    }

    // Lines of a paragraph as [begin, end) ranges, wrapped to the available width: as many
    // words as fit, and a word wider than the whole line cut where it stops fitting. The spaces
    // at a wrap are dropped.
    std::vector<std::pair<std::size_t, std::size_t>> wrap(const Paragraph& p, int available) {
        const std::size_t n = p.chars.size();
        // Zero means no wrapping. An empty paragraph gives the one range {0, 0}, so a blank line
        // still takes up height.
        if (available <= 0 || n == 0) {
            return {{0, n}};
        }
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        std::size_t start = 0;
        while (start < n) {
            std::size_t end = start;  // of the line's text
            std::size_t next = start; // where the next line starts
            std::size_t checkAt = start + 16;
            // Tries each break place in turn and remembers the last one that fitted. For "ab cd"
            // the break before "c" is b = 3; the space is stripped, so end is 2 and next is 3. If
            // "ab cd" then proves too wide, the line is [0, 2) and the next starts at 3.
            for (std::size_t b = start + 1; b <= n; ++b) {
                if (b < n && !canBreakBefore(p, b)) {
                    // A long stretch without a break is measured now and then on the way, so
                    // that a line ends once it overflows instead of after measuring all the
                    // rest of the stretch: a long word cost the square of its length.
                    if (b < checkAt) {
                        continue;
                    }
                    // The distance from the start doubles with each check: 16, 32, 64 characters
                    // and so on, so a long stretch is measured only a few times.
                    checkAt = start + 2 * (b - start);
                    std::size_t e = b;
                    while (e > start && isBreakingSpace(p.chars[e - 1])) {
                        --e;
                    }
                    // Fitting here must not move end, since b is not a place where the line may
                    // break.
                    if (e == start || measure(p, start, e) <= available) {
                        continue;
                    }
                    // With an earlier break that fitted, the line ends there. Only a first piece
                    // that overflows by itself is cut.
                    if (end == start) {
                        std::tie(end, next) = cutPoint(p, start, e, available);
                    }
                    break;
                }
                std::size_t e = b;
                // At the very end of the paragraph the trailing spaces stay in the measured text;
                // elsewhere they would be dropped at the wrap.
                while (b < n && e > start && isBreakingSpace(p.chars[e - 1])) {
                    --e;
                }
                if (e == start) {
                    continue; // only spaces so far
                }
                if (measure(p, start, e) <= available) {
                    end = e;
                    next = b;
                    continue;
                }
                if (end == start) {
                    std::tie(end, next) = cutPoint(p, start, e, available);
                }
                break;
            }
            if (end == start) { // nothing but spaces left
                if (lines.empty()) {
                    lines.emplace_back(start, n);
                }
                break;
            }
            lines.emplace_back(start, end);
            start = next;
            // Drops spaces still left after a cut. If only spaces remain, start reaches n and no
            // extra blank line is added.
            while (start < n && isBreakingSpace(p.chars[start])) {
                ++start;
            }
        }
        return lines;
    }

    // Where to cut a piece [begin, end) that is wider than the line: at a space inside it if
    // there is one, else after the last character that still fits (at least one), never
    // between a character and its marks. Returns the end of the line and the next line's start.
    std::pair<std::size_t, std::size_t> cutPoint(const Paragraph& p, std::size_t begin,
                                                 std::size_t end, int available) {
        auto joined = [&](std::size_t i) {
            return i < p.chars.size() && (isMark(p.types[i]) || p.chars[i] == 0x200D);
        };
        // One character is taken without measuring, along with its marks and zero-width joiners.
        // This guarantees progress in wrap even when a single character is wider than the line.
        std::size_t cut = begin + 1;
        while (joined(cut)) {
            ++cut;
        }
        for (std::size_t k = cut + 1; k < end; ++k) {
            if (joined(k)) {
                continue;
            }
            if (measure(p, begin, k) > available) {
                break;
            }
            cut = k;
        }
        // Looks back for the last space within the part that fits. Such spaces exist because
        // canBreakBefore refuses some, as in "« word"; there the cut gives {1, 2}, leaving "«" on
        // this line. Spaces with nothing before them are no use, as the line would be empty, so
        // the character cut is used instead.
        for (std::size_t k = cut; k > begin + 1; --k) {
            if (isBreakingSpace(p.chars[k - 1])) {
                std::size_t e = k - 1;
                while (e > begin && isBreakingSpace(p.chars[e - 1])) {
                    --e;
                }
                if (e > begin) {
                    return {e, k};
                }
                break;
            }
        }
        return {cut, cut};
    }

    // The runs of one line in visual order, with their widths (x still 0).
    std::vector<TextRun> lineRuns(const Paragraph& p, std::size_t begin, std::size_t end,
                                  int lineIndex) {
        std::vector<TextRun> runs;
        forEachSegment(p, begin, end, [&](std::size_t b, std::size_t e) {
            TextRun run;
            // The text stays in logical order; only the order of the runs changes below, and the
            // direction is left to shaping.
            run.text = toUtf8(p.chars, b, e);
            run.face = p.faces[b];
            run.level = p.levels[b];
            run.rightToLeft = (run.level % 2) != 0;
            run.line = lineIndex;
            run.width = segmentWidth(p, b, e);
            runs.push_back(std::move(run));
        });
        // Reverse every sequence at or above each level, from the highest level down to the
        // lowest odd one.
        int highest = 0;
        // Lies above the levels in use, so a line with only even levels skips the reversal.
        int lowestOdd = 127;
        for (const TextRun& r : runs) {
            highest = std::max(highest, r.level);
            if (r.level % 2 != 0) {
                lowestOdd = std::min(lowestOdd, r.level);
            }
        }
        // Runs A B C D E with levels 0 1 2 1 0 show the effect: level 2 reverses C alone, then
        // level 1 reverses B C D, which gives A D C B E.
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            std::size_t i = 0;
            while (i < runs.size()) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < runs.size() && runs[j].level >= level) {
                    ++j;
                }
                std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                             runs.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }
        return runs;
    }

    // All characters of a segment share a face and a level, so those at begin speak for the whole.
    // Direction is part of the key because it changes the shaping; weight and size are not,
    // because the style is fixed for this object.
    int segmentWidth(const Paragraph& p, std::size_t begin, std::size_t end) {
        TTF_Font* f = font(p.faces[begin]);
        if (f == nullptr) {
            return 0;
        }
        const std::string text = toUtf8(p.chars, begin, end);
        const auto key = std::make_tuple(p.faces[begin], (p.levels[begin] % 2) != 0, text);
        if (auto it = widths_.find(key); it != widths_.end()) {
            return it->second;
        }
        prepareShaping(f, p.faces[begin], std::get<1>(key));
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
            // A failed measurement counts as zero width and is cached like the others.
            w = 0;
        }
        widths_.emplace(key, w);
        return w;
    }

private:
    // Works in two passes: characters that decide a face by themselves first, then the neutral
    // ones that borrow from neighbours. The levels have no part in it.
    void assignFaces(Paragraph& p) const {
        const std::size_t n = p.chars.size();
        std::vector<bool> strong(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = p.chars[i];
            if (isInvisible(c)) {
                continue;
            }
            // Script is tested before the bidi type, so Arabic digits and CJK punctuation choose
            // their own face although fribidi does not call them strong.
            if (isArabicScript(c)) {
                p.faces[i] = fallback(FontFace::Arabic, c);
            } else if (isCjkScript(c)) {
                p.faces[i] = fallback(cjkFace_, c);
            } else if (FRIBIDI_IS_STRONG(p.types[i])) {
                p.faces[i] = fallback(FontFace::Latin, c);
            } else {
                continue;
            }
            strong[i] = true;
        }
        // Digits, spaces, punctuation and marks take the font of the text before them (else
        // after them), so that a word and its punctuation are shaped as one run.
        std::optional<FontFace> previous;
        std::vector<std::optional<FontFace>> before(n);
        for (std::size_t i = 0; i < n; ++i) {
            before[i] = previous;
            if (strong[i]) {
                previous = p.faces[i];
            }
        }
        std::optional<FontFace> next;
        // The index is tested before it is decreased, so the unsigned count stops cleanly after 0.
        // Going backwards keeps the nearest deciding face after i in next.
        for (std::size_t i = n; i-- > 0;) {
            if (strong[i]) {
                next = p.faces[i];
                continue;
            }
            const FontFace inherited = before[i].value_or(next.value_or(FontFace::Latin));
            // An invisible character is not looked up in the font, since a missing glyph would
            // split the run for something that draws nothing.
            p.faces[i] = isInvisible(p.chars[i]) ? inherited : fallback(inherited, p.chars[i]);
        }
    }

    // Tries the preferred face, then Latin, Arabic and the text's CJK face, and the other CJK
    // faces last. Asking a face opens its font, so this order leaves the less likely ones closed.
    // If none has the glyph, the preferred face is returned, and missingGlyphsOf can then report
    // the character.
    FontFace fallback(FontFace preferred, char32_t c) const {
        if (provides(preferred, c)) {
            return preferred;
        }
        const FontFace order[] = {FontFace::Latin, FontFace::Arabic, cjkFace_};
        for (FontFace face : order) {
            if (face != preferred && provides(face, c)) {
                return face;
            }
        }
        for (FontFace face : kAllFaces) {
            if (face != preferred && provides(face, c)) {
                return face;
            }
        }
        return preferred;
    }

    // Needs 0 < i < the paragraph's length, as it reads the characters on both sides.
    bool canBreakBefore(const Paragraph& p, std::size_t i) const {
        const char32_t prev = p.chars[i - 1];
        const char32_t cur = p.chars[i];
        // A break comes after the whole stretch of spaces, never inside it, so wrap can strip them
        // all together.
        if (isBreakingSpace(cur)) {
            return false;
        }
        if (isBreakingSpace(prev)) {
            // Not even at a space before "!" or "»" (French spacing), nor after "« ".
            std::size_t before = i - 1;
            while (before > 0 && isBreakingSpace(p.chars[before])) {
                --before;
            }
            return !noBreakBefore(cur) && !noBreakAfter(p.chars[before]);
        }
        // Splitting here would part a mark from its base or break a joined sequence.
        if (isMark(p.types[i]) || cur == 0x200D || prev == 0x200D) {
            return false;
        }
        // Without a space, one side has to be ideographic or the left one CJK punctuation. So "漢a"
        // may break, "ab" may not, and "漢。" is held together by noBreakBefore. Hangul is not
        // counted as ideographic, so Korean words break at spaces.
        return (isIdeographic(prev) || isIdeographic(cur) || isCjkPunctuation(prev)) &&
               !noBreakBefore(cur) && !noBreakAfter(prev);
    }

    // Calls f for each longest stretch with one face and one level. The test for i == end comes
    // first because end may be one past the last character. An empty range makes no call.
    template <class F>
    void forEachSegment(const Paragraph& p, std::size_t begin, std::size_t end, F&& f) {
        std::size_t b = begin;
        for (std::size_t i = begin + 1; i <= end; ++i) {
            if (i == end || p.faces[i] != p.faces[b] || p.levels[i] != p.levels[b]) {
                if (i > b) {
                    f(b, i);
                }
                b = i;
            }
        }
    }

    const TextStyle& style_;
    FontCache& fonts_;
    FontFace cjkFace_;
    std::map<std::tuple<FontFace, bool, std::string>, int> widths_;
};

} // namespace

// Turns "a\r\nb\rc\td" into "a\nb\nc d". It belongs before splitLines, which does not treat a
// carriage return as a line end.
std::u32string normalised(const std::string& utf8) {
    std::u32string text = decodeUtf8(utf8);
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            out.push_back('\n');
        } else if (c == '\t') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The explicit lines of a text.
std::vector<std::u32string> splitLines(const std::u32string& text) {
    // Starts with one line, so empty text gives one empty line and "a\n" gives two.
    std::vector<std::u32string> out(1);
    for (char32_t c : text) {
        if (c == '\n' || c == 0x2028 || c == 0x2029) {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

int outlinePixels(const TextStyle& style) {
    // NaN and absurd widths would overflow the picture's size: keep to what a font can outline.
    constexpr float kMostOutline = 256.0f;
    // Infinity fails the finite test and gives 0, not the maximum; 300 is held to 256, a negative
    // width becomes 0, and 2.5 rounds to 3.
    const float width = std::isfinite(style.outlineWidth)
                            ? std::clamp(style.outlineWidth, 0.0f, kMostOutline)
                            : 0.0f;
    return static_cast<int>(std::lround(width));
}

Layout computeLayout(const std::u32string& text, const TextStyle& style, FontCache& fonts) {
    // The CJK face is chosen from the whole text, so kana in one line also decides the face for
    // Han characters in the others.
    Layouter layouter(style, fonts, cjkFaceFor(style.language, text));
    Layout layout;
    layout.outline = outlinePixels(style);
    // The outline takes room on both sides. The result is kept at 1 or more because wrap reads 0
    // as no limit: a width of 10 with an outline of 6 gives -2, hence 1.
    const int available =
        style.wrapWidth > 0 ? std::max(1, style.wrapWidth - 2 * layout.outline) : 0;
    std::set<FontFace> used;
    for (std::u32string& line : splitLines(text)) {
        const Paragraph p = layouter.analyse(std::move(line));
        for (const auto& [begin, end] : layouter.wrap(p, available)) {
            layout.lines.push_back(
                layouter.lineRuns(p, begin, end, static_cast<int>(layout.lines.size())));
            for (const TextRun& run : layout.lines.back()) {
                used.insert(run.face);
            }
        }
    }
    // Text without runs still needs the metrics of some font to have a height.
    if (used.empty()) {
        used.insert(FontFace::Latin);
    }
    // Metrics are the largest over all faces used, so every line gets the same step whatever
    // scripts it holds. A font that did not open adds nothing.
    int lineSkip = 0;
    for (FontFace face : used) {
        if (TTF_Font* f = layouter.font(face)) {
            layout.ascent = std::max(layout.ascent, TTF_FontAscent(f));
            // SDL_ttf gives the descent as a negative number; the layout keeps it positive.
            layout.descent = std::max(layout.descent, -TTF_FontDescent(f));
            lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
        }
    }
    constexpr float kMostLineSpacing = 16.0f;
    const float spacing = std::isfinite(style.lineSpacing)
                              ? std::clamp(style.lineSpacing, 0.0f, kMostLineSpacing)
                              : 1.0f;
    layout.step = static_cast<int>(std::lround(lineSkip * spacing));
    int widest = 0;
    std::vector<int> widths;
    for (const auto& runs : layout.lines) {
        int w = 0;
        for (const TextRun& run : runs) {
            w += run.width;
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    // Lines are aligned within the widest line, not within the wrap width. With widest 100, a line
    // of 61 and an outline of 2, centring starts at 2 + 39 / 2 = 21.
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        int x = layout.outline;
        if (style.align == TextAlign::Center) {
            x += (widest - widths[i]) / 2;
        } else if (style.align == TextAlign::Right) {
            x += widest - widths[i];
        }
        for (TextRun& run : layout.lines[i]) {
            run.x = x;
            x += run.width;
        }
    }
    const int lines = static_cast<int>(layout.lines.size());
    layout.width = widest + 2 * layout.outline;
    // There is at least one line, so the step count is never negative. Ascent 20, descent 5, step
    // 30, three lines and an outline of 2 give 25 + 60 + 4 = 89.
    layout.height = layout.ascent + layout.descent + (lines - 1) * layout.step + 2 * layout.outline;
    return layout;
}

std::vector<char32_t> missingGlyphsOf(const std::u32string& text, const TextStyle& style,
                                      FontCache& fonts) {
    Layouter layouter(style, fonts, cjkFaceFor(style.language, text));
    std::vector<char32_t> missing;
    for (std::u32string& line : splitLines(text)) {
        const Paragraph p = layouter.analyse(std::move(line));
        for (std::size_t i = 0; i < p.chars.size(); ++i) {
            const char32_t c = p.chars[i];
            // The face has already been through fallback, so a character it lacks was found in no
            // face. Each is listed once, in order of first appearance.
            if (!isInvisible(c) && !layouter.provides(p.faces[i], c) &&
                std::find(missing.begin(), missing.end(), c) == missing.end()) {
                missing.push_back(c);
            }
        }
    }
    return missing;
}

} // namespace host::textinternal
