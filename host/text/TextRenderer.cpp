#include "host/text/TextRenderer.h"

#include "host/base/Log.h"
#include "host/base/Utf8.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fribidi.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace host {

namespace {

constexpr FontFace kAllFaces[] = {
    FontFace::Latin,    FontFace::Arabic, FontFace::ChineseSimplified, FontFace::ChineseTraditional,
    FontFace::Japanese, FontFace::Korean};

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

std::u32string decodeUtf8(const std::string& s) {
    return utf8::decode(s);
}

std::string toUtf8(const std::u32string& text, std::size_t begin, std::size_t end) {
    return utf8::encode(std::u32string_view(text).substr(begin, end - begin));
}

// --- Character classes ---------------------------------------------------------------------------
// The ranges below match content/fonts/make_fonts.py, which decides what each subset keeps.

bool isArabicScript(char32_t c) {
    return in(c, 0x600, 0x8FF) || in(c, 0xFB50, 0xFDFF) || in(c, 0xFE70, 0xFEFF);
}

bool isCjkScript(char32_t c) {
    return in(c, 0x1100, 0x11FF) || in(c, 0x2E80, 0x2FDF) || in(c, 0x3000, 0x9FFF) ||
           in(c, 0xA960, 0xA97F) || in(c, 0xAC00, 0xD7FF) || in(c, 0xF900, 0xFAFF) ||
           in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFFEF) || in(c, 0x20000, 0x3FFFF);
}

bool isKana(char32_t c) {
    return in(c, 0x3040, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F);
}

bool isHangul(char32_t c) {
    return in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xA960, 0xA97F) ||
           in(c, 0xAC00, 0xD7FF) || in(c, 0xFFA0, 0xFFDC);
}

// Characters that draw nothing; they never need a glyph and never pick a font.
bool isInvisible(char32_t c) {
    return c < 0x20 || in(c, 0x7F, 0x9F) || c == 0xAD || in(c, 0x200B, 0x200F) ||
           in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x206F) || in(c, 0xFE00, 0xFE0F) || c == 0xFEFF;
}

// --- Line breaking -------------------------------------------------------------------------------
// Breaks go at spaces, and between the characters of Chinese and Japanese text, which has no
// spaces, except before closing punctuation and after opening punctuation.

bool isBreakingSpace(char32_t c) {
    return c == 0x20 || c == 0x3000 || in(c, 0x2000, 0x200B);
}

bool isIdeographic(char32_t c) {
    return in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) ||
           in(c, 0x20000, 0x3FFFF) || in(c, 0x3041, 0x30FF);
}

bool isCjkPunctuation(char32_t c) {
    return in(c, 0x3000, 0x303F) || in(c, 0xFF01, 0xFF65);
}

bool noBreakBefore(char32_t c) {
    static const std::u32string closing = U"、。，．：；！？）」』】〕〉》〗〙〟・ー゛゜ゝゞヽヾ"
                                          U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ％］｝"
                                          U")]},.!?:;%’”»…—–";
    return closing.find(c) != std::u32string::npos;
}

bool noBreakAfter(char32_t c) {
    static const std::u32string opening = U"（「『【〔〈《〖〘〝［｛([{‘“«";
    return opening.find(c) != std::u32string::npos;
}

bool isMark(FriBidiCharType type) {
    return type == FRIBIDI_TYPE_NSM;
}

// --- Fonts ---------------------------------------------------------------------------------------

struct FontKey {
    FontFace face;
    bool bold;
    int pixelSize;
    int outline;
    auto operator<=>(const FontKey&) const = default;
};

class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    ~FontCache() {
        closeAll();
        if (initialised_) {
            TTF_Quit();
        }
    }

    std::mutex& mutex() { return mutex_; }

    TTF_Font* font(FontFace face, bool bold, int pixelSize, int outline = 0) {
        const FontKey key{face, bold, std::clamp(pixelSize, 1, 2048), std::max(outline, 0)};
        if (auto it = fonts_.find(key); it != fonts_.end()) {
            return it->second;
        }
        TTF_Font* font = open(key);
        fonts_.emplace(key, font); // a failure is remembered too: no retry on every call
        return font;
    }

    void closeAll() {
        for (auto& [key, font] : fonts_) {
            if (font != nullptr) {
                TTF_CloseFont(font);
            }
        }
        fonts_.clear();
    }

    void setDirectory(std::string directory) {
        if (!directory.empty() && directory.back() != '/') {
            directory.push_back('/');
        }
        closeAll();
        reported_.clear();
        directory_ = std::move(directory);
    }
    const std::string& directory() const { return directory_; }

private:
#ifdef HOST_FONT_FOLDER
    FontCache() : directory_(HOST_FONT_FOLDER) {}
#else
    FontCache() = default;
#endif

    bool ready() {
        if (!initialised_ && !initFailed_) {
            if (TTF_Init() == 0) {
                initialised_ = true;
            } else {
                initFailed_ = true;
                log::error("text: TTF_Init failed: ", TTF_GetError());
            }
        }
        return initialised_;
    }

    TTF_Font* openFile(const std::string& name, int pixelSize) {
        const std::string path = directory_ + name;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (font == nullptr && reported_.insert(path).second) {
            log::error("text: cannot open font ", path, ": ", TTF_GetError());
        }
        return font;
    }

    TTF_Font* open(const FontKey& key) {
        if (!ready()) {
            return nullptr;
        }
        TTF_Font* font = openFile(TextRenderer::fontFileName(key.face, key.bold), key.pixelSize);
        if (font == nullptr && key.bold) {
            // Without the bold file, embolden the regular one.
            font = openFile(TextRenderer::fontFileName(key.face, false), key.pixelSize);
            if (font != nullptr) {
                TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            }
        }
        if (font != nullptr && key.outline > 0) {
            TTF_SetFontOutline(font, key.outline);
        }
        return font;
    }

    std::mutex mutex_;
    std::map<FontKey, TTF_Font*> fonts_;
    std::set<std::string> reported_;
    std::string directory_;
    bool initialised_ = false;
    bool initFailed_ = false;
};

// Sets the shaping state of a shared font for one run: HarfBuzz joins Arabic only when it is
// told the script and direction, and sets any run right to left when its bidi level is odd.
void prepareShaping(TTF_Font* font, FontFace face, bool rightToLeft) {
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, face == FontFace::Arabic && rightToLeft ? "Arab" : "Zzzz");
}

FontFace cjkFaceFor(const std::string& language, const std::u32string& text) {
    if (language == "ChineseSimplified") {
        return FontFace::ChineseSimplified;
    }
    if (language == "ChineseTraditional") {
        return FontFace::ChineseTraditional;
    }
    if (language == "Japanese") {
        return FontFace::Japanese;
    }
    if (language == "Korean") {
        return FontFace::Korean;
    }
    if (std::any_of(text.begin(), text.end(), isKana)) {
        return FontFace::Japanese;
    }
    if (std::any_of(text.begin(), text.end(), isHangul)) {
        return FontFace::Korean;
    }
    return FontFace::ChineseSimplified;
}

// --- Layout --------------------------------------------------------------------------------------

// One explicit line of the text, with the bidi levels and the font of each character.
struct Paragraph {
    std::u32string chars;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    std::vector<FontFace> faces;
};

class Layouter {
public:
    Layouter(const TextStyle& style, FontCache& fonts, FontFace cjkFace)
        : style_(style), fonts_(fonts), cjkFace_(cjkFace) {}

    TTF_Font* font(FontFace face, int outline = 0) const {
        return fonts_.font(face, style_.bold, style_.pixelSize, outline);
    }

    bool provides(FontFace face, char32_t c) const {
        TTF_Font* f = font(face);
        return f != nullptr && TTF_GlyphIsProvided32(f, c) != 0;
    }

    Paragraph analyse(std::u32string chars) const {
        Paragraph p;
        p.chars = std::move(chars);
        const auto n = static_cast<FriBidiStrIndex>(p.chars.size());
        p.types.resize(p.chars.size());
        p.levels.assign(p.chars.size(), 0);
        p.faces.assign(p.chars.size(), FontFace::Latin);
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
            std::fill(p.levels.begin(), p.levels.end(), FriBidiLevel{0});
        }
        // Invisible characters (direction marks and overrides among them) join the run beside
        // them instead of making runs of their own.
        const auto firstVisible = std::find_if_not(p.chars.begin(), p.chars.end(), isInvisible);
        if (firstVisible != p.chars.end()) {
            const auto first = static_cast<std::size_t>(firstVisible - p.chars.begin());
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
        if (available <= 0 || n == 0) {
            return {{0, n}};
        }
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        std::size_t start = 0;
        while (start < n) {
            std::size_t end = start;  // of the line's text
            std::size_t next = start; // where the next line starts
            std::size_t checkAt = start + 16;
            for (std::size_t b = start + 1; b <= n; ++b) {
                if (b < n && !canBreakBefore(p, b)) {
                    // A long stretch without a break is measured now and then on the way, so
                    // that a line ends once it overflows instead of after measuring all the
                    // rest of the stretch: a long word cost the square of its length.
                    if (b < checkAt) {
                        continue;
                    }
                    checkAt = start + 2 * (b - start);
                    std::size_t e = b;
                    while (e > start && isBreakingSpace(p.chars[e - 1])) {
                        --e;
                    }
                    if (e == start || measure(p, start, e) <= available) {
                        continue;
                    }
                    if (end == start) {
                        std::tie(end, next) = cutPoint(p, start, e, available);
                    }
                    break;
                }
                std::size_t e = b;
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
        int lowestOdd = 127;
        for (const TextRun& r : runs) {
            highest = std::max(highest, r.level);
            if (r.level % 2 != 0) {
                lowestOdd = std::min(lowestOdd, r.level);
            }
        }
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
            w = 0;
        }
        widths_.emplace(key, w);
        return w;
    }

private:
    void assignFaces(Paragraph& p) const {
        const std::size_t n = p.chars.size();
        std::vector<bool> strong(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = p.chars[i];
            if (isInvisible(c)) {
                continue;
            }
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
        for (std::size_t i = n; i-- > 0;) {
            if (strong[i]) {
                next = p.faces[i];
                continue;
            }
            const FontFace inherited = before[i].value_or(next.value_or(FontFace::Latin));
            p.faces[i] = isInvisible(p.chars[i]) ? inherited : fallback(inherited, p.chars[i]);
        }
    }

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

    bool canBreakBefore(const Paragraph& p, std::size_t i) const {
        const char32_t prev = p.chars[i - 1];
        const char32_t cur = p.chars[i];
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
        if (isMark(p.types[i]) || cur == 0x200D || prev == 0x200D) {
            return false;
        }
        return (isIdeographic(prev) || isIdeographic(cur) || isCjkPunctuation(prev)) &&
               !noBreakBefore(cur) && !noBreakAfter(prev);
    }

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

struct Layout {
    std::vector<std::vector<TextRun>> lines;
    int ascent = 0;
    int descent = 0;
    int step = 0;
    int outline = 0;
    int width = 0;
    int height = 0;
};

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

std::vector<std::u32string> splitLines(const std::u32string& text) {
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
    const float width = std::isfinite(style.outlineWidth)
                            ? std::clamp(style.outlineWidth, 0.0f, kMostOutline)
                            : 0.0f;
    return static_cast<int>(std::lround(width));
}

Layout computeLayout(const std::u32string& text, const TextStyle& style, FontCache& fonts) {
    Layouter layouter(style, fonts, cjkFaceFor(style.language, text));
    Layout layout;
    layout.outline = outlinePixels(style);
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
    if (used.empty()) {
        used.insert(FontFace::Latin);
    }
    int lineSkip = 0;
    for (FontFace face : used) {
        if (TTF_Font* f = layouter.font(face)) {
            layout.ascent = std::max(layout.ascent, TTF_FontAscent(f));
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
    layout.height = layout.ascent + layout.descent + (lines - 1) * layout.step + 2 * layout.outline;
    return layout;
}

// --- Drawing -------------------------------------------------------------------------------------

// Coverage of a white rendering, accumulated into a top-down float buffer.
void accumulate(std::vector<float>& buffer, int width, int height, SDL_Surface* surface, int left,
                int top) {
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr) {
            return;
        }
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_LockSurface(argb);
    }
    const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
    for (int sy = 0; sy < argb->h; ++sy) {
        const int y = top + sy;
        if (y < 0 || y >= height) {
            continue;
        }
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + sy * argb->pitch);
        for (int sx = 0; sx < argb->w; ++sx) {
            const int x = left + sx;
            const std::uint32_t alpha = row[sx] >> 24;
            if (x < 0 || x >= width || alpha == 0) {
                continue;
            }
            float& cell = buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            cell = 1.0f - (1.0f - cell) * (1.0f - static_cast<float>(alpha) / 255.0f);
        }
    }
    if (SDL_MUSTLOCK(argb)) {
        SDL_UnlockSurface(argb);
    }
    if (argb != surface) {
        SDL_FreeSurface(argb);
    }
}

// How far the glyphs of a run reach above the font's ascent: SDL_ttf then grows its surface
// upwards and the baseline moves down by that much.
int overshootAbove(TTF_Font* font, const std::string& text, int surfaceHeight) {
    if (surfaceHeight <= TTF_FontHeight(font)) {
        return 0;
    }
    int top = 0;
    for (char32_t c : decodeUtf8(text)) {
        int minx = 0;
        int maxx = 0;
        int miny = 0;
        int maxy = 0;
        int advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
            top = std::max(top, maxy);
        }
    }
    return std::clamp(top - TTF_FontAscent(font), 0, surfaceHeight - TTF_FontHeight(font));
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Texture> emptyTexture() {
    return std::make_shared<Texture>(1, 1);
}

} // namespace

const char* toString(FontFace face) {
    switch (face) {
    case FontFace::Latin:
        return "Latin";
    case FontFace::Arabic:
        return "Arabic";
    case FontFace::ChineseSimplified:
        return "ChineseSimplified";
    case FontFace::ChineseTraditional:
        return "ChineseTraditional";
    case FontFace::Japanese:
        return "Japanese";
    case FontFace::Korean:
        return "Korean";
    }
    return "?";
}

std::string TextRenderer::fontFileName(FontFace face, bool bold) {
    const std::string weight = bold ? "Bold" : "Regular";
    switch (face) {
    case FontFace::Latin:
        return "NotoSans-" + weight + ".ttf";
    case FontFace::Arabic:
        return "NotoSansArabic-" + weight + ".ttf";
    case FontFace::ChineseSimplified:
        return "NotoSansCJKsc-" + weight + ".otf";
    case FontFace::ChineseTraditional:
        return "NotoSansCJKtc-" + weight + ".otf";
    case FontFace::Japanese:
        return "NotoSansCJKjp-" + weight + ".otf";
    case FontFace::Korean:
        return "NotoSansCJKkr-" + weight + ".otf";
    }
    return {};
}

void TextRenderer::setFontDirectory(const std::string& directory) {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    fonts.setDirectory(directory);
}

std::string TextRenderer::fontDirectory() {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    return fonts.directory();
}

void TextRenderer::closeFonts() {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    fonts.closeAll();
}

std::vector<TextRun> TextRenderer::layoutRuns(const std::string& utf8, const TextStyle& style) {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    std::vector<TextRun> out;
    for (auto& line : computeLayout(normalised(utf8), style, fonts).lines) {
        for (TextRun& run : line) {
            out.push_back(std::move(run));
        }
    }
    return out;
}

std::vector<char32_t> TextRenderer::missingGlyphs(const std::string& utf8, const TextStyle& style) {
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    const std::u32string text = normalised(utf8);
    Layouter layouter(style, fonts, cjkFaceFor(style.language, text));
    std::vector<char32_t> missing;
    for (std::u32string& line : splitLines(text)) {
        const Paragraph p = layouter.analyse(std::move(line));
        for (std::size_t i = 0; i < p.chars.size(); ++i) {
            const char32_t c = p.chars[i];
            if (!isInvisible(c) && !layouter.provides(p.faces[i], c) &&
                std::find(missing.begin(), missing.end(), c) == missing.end()) {
                missing.push_back(c);
            }
        }
    }
    return missing;
}

std::shared_ptr<Texture> TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) {
        return emptyTexture();
    }
    FontCache& fonts = FontCache::instance();
    std::lock_guard lock(fonts.mutex());
    const Layout layout = computeLayout(normalised(utf8), style, fonts);
    if (layout.width <= 0 || layout.height <= 0) {
        if (layout.height <= 0) {
            log::error("text: no font to draw \"", utf8, "\" with (font folder ", fonts.directory(),
                       ")");
        }
        return emptyTexture();
    }
    const int width = layout.width;
    const int height = layout.height;
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> fill(cells, 0.0f);
    std::vector<float> outline(layout.outline > 0 ? cells : 0, 0.0f);
    const SDL_Color white{255, 255, 255, 255};

    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const int baseline = layout.outline + layout.ascent + static_cast<int>(i) * layout.step;
        for (const TextRun& run : layout.lines[i]) {
            TTF_Font* font = fonts.font(run.face, style.bold, style.pixelSize);
            if (font == nullptr || run.text.empty()) {
                continue;
            }
            prepareShaping(font, run.face, run.rightToLeft);
            SDL_Surface* body = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
            if (body == nullptr) {
                continue;
            }
            const int top =
                baseline - TTF_FontAscent(font) - overshootAbove(font, run.text, body->h);
            if (layout.outline > 0) {
                if (TTF_Font* stroked =
                        fonts.font(run.face, style.bold, style.pixelSize, layout.outline)) {
                    prepareShaping(stroked, run.face, run.rightToLeft);
                    if (SDL_Surface* edge =
                            TTF_RenderUTF8_Blended(stroked, run.text.c_str(), white)) {
                        // The stroke grows the run equally on every side.
                        accumulate(outline, width, height, edge, run.x - (edge->w - body->w) / 2,
                                   top - (edge->h - body->h) / 2);
                        SDL_FreeSurface(edge);
                    }
                }
            }
            accumulate(fill, width, height, body, run.x, top);
            SDL_FreeSurface(body);
        }
    }

    // Straight alpha: the fill over the outline. Transparent pixels keep the colour of the
    // nearest ink so that filtering does not darken the edges.
    const Color ink = style.color;
    const Color edge = layout.outline > 0 ? style.outlineColor : style.color;
    const std::uint8_t clearPixel[4] = {toByte(edge.r), toByte(edge.g), toByte(edge.b), 0};
    const std::uint8_t inkPixel[3] = {toByte(ink.r), toByte(ink.g), toByte(ink.b)};
    std::vector<std::uint8_t> pixels(cells * 4);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y; // bottom row first
        std::uint8_t* out =
            &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4];
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::size_t i = first; i < first + static_cast<std::size_t>(width); ++i, out += 4) {
            const float af = fill[i] * ink.a;
            const float ao = outline.empty() ? 0.0f : outline[i] * edge.a;
            if (ao <= 0.0f) {
                if (af <= 0.0f) {
                    std::copy(clearPixel, clearPixel + 4, out);
                } else {
                    std::copy(inkPixel, inkPixel + 3, out);
                    out[3] = toByte(af);
                }
                continue;
            }
            const float wo = ao * (1.0f - af);
            const float a = af + wo;
            out[0] = toByte((ink.r * af + edge.r * wo) / a);
            out[1] = toByte((ink.g * af + edge.g * wo) / a);
            out[2] = toByte((ink.b * af + edge.b * wo) / a);
            out[3] = toByte(a);
        }
    }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

} // namespace host
