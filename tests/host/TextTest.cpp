#include "host/base/Log.h"
#include "host/text/Fonts.h"
#include "host/text/TextRenderer.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using host::FontFace;
using host::TextAlign;
using host::TextRenderer;
using host::TextRun;
using host::TextStyle;
using host::Texture;

namespace {

struct Sample {
    std::string language;
    std::string text;
};

std::vector<Sample> samples() {
    // From the source tree, not __FILE__: a compiler cache may make that relative.
    std::ifstream in(std::filesystem::path(VELMORA_TEST_DATA_DIR) /
                     "../../content/fonts/sample_texts.txt");
    std::vector<Sample> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) {
            continue;
        }
        out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

FontFace faceOfLanguage(const std::string& language) {
    static const std::map<std::string, FontFace> faces = {
        {"Arabic", FontFace::Arabic},
        {"ChineseSimplified", FontFace::ChineseSimplified},
        {"ChineseTraditional", FontFace::ChineseTraditional},
        {"Japanese", FontFace::Japanese},
        {"Korean", FontFace::Korean}};
    const auto it = faces.find(language);
    return it == faces.end() ? FontFace::Latin : it->second;
}

std::vector<std::string> runTexts(const std::vector<TextRun>& runs) {
    std::vector<std::string> out;
    for (const TextRun& run : runs) {
        out.push_back(run.text);
    }
    return out;
}

// The text of each line, its runs joined left to right (the logical order for LTR lines).
std::vector<std::string> lineTexts(const std::vector<TextRun>& runs) {
    std::vector<std::string> out;
    for (const TextRun& run : runs) {
        if (run.line >= static_cast<int>(out.size())) {
            out.resize(static_cast<std::size_t>(run.line) + 1);
        }
        out[static_cast<std::size_t>(run.line)] += run.text;
    }
    return out;
}

int inkedPixels(const Texture& t) {
    int n = 0;
    for (std::size_t i = 3; i < t.pixels().size(); i += 4) {
        n += t.pixels()[i] > 0 ? 1 : 0;
    }
    return n;
}

// Columns [x0, x1) of two textures hold the same pixels.
bool sameColumns(const Texture& a, const Texture& b, int x0, int x1) {
    if (a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Leftmost and rightmost inked columns within rows [y0, y1).
std::pair<int, int> inkSpan(const Texture& t, int y0, int y1) {
    int lo = t.width();
    int hi = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < t.width(); ++x) {
            if (t.getPixel(x, y).a > 0.0f) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    }
    return {lo, hi};
}

TextStyle style(int pixelSize = 32) {
    TextStyle s;
    s.pixelSize = pixelSize;
    return s;
}

} // namespace

TEST(TextTest, EverySampleSentenceHasAllItsGlyphsInItsLanguagesFont) {
    const auto all = samples();
    ASSERT_GE(all.size(), 12u) << "content/fonts/sample_texts.txt not found or short";
    std::map<std::string, int> perLanguage;
    for (const Sample& sample : all) {
        SCOPED_TRACE(sample.language + ": " + sample.text);
        ++perLanguage[sample.language];
        TextStyle s = style();
        s.language = sample.language;
        EXPECT_EQ(TextRenderer::missingGlyphs(sample.text, s), std::vector<char32_t>{});
        // Digits and punctuation go with the words around them, so every run of a sentence in
        // one language is set in that language's font; a run in another font means the subset
        // lacks a character and fell back.
        for (const TextRun& run : TextRenderer::layoutRuns(sample.text, s)) {
            EXPECT_EQ(run.face, faceOfLanguage(sample.language))
                << "run \"" << run.text << "\" set in " << host::toString(run.face);
        }
        EXPECT_GT(inkedPixels(*TextRenderer::render(sample.text, s)), 50);
    }
    EXPECT_EQ(perLanguage.size(), 12u) << "one sample per language of the game";
}

namespace {

// Every text of the localization tables: objects keyed by language name hold the texts.
void collectTexts(const nlohmann::json& node, const std::string& language,
                  std::vector<Sample>& out) {
    if (node.is_string() && !language.empty()) {
        out.push_back({language, node.get<std::string>()});
    } else if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            const bool isLanguage = key == "English" || key == "Spanish" || key == "German" ||
                                    key == "French" || key == "Russian" || key == "Italian" ||
                                    key == "Portuguese" || faceOfLanguage(key) != FontFace::Latin;
            collectTexts(value, isLanguage ? key : language, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) {
            collectTexts(value, language, out);
        }
    }
}

} // namespace

TEST(TextTest, EveryLocalizedTextHasAllItsGlyphs) {
    const std::filesystem::path folder =
        std::filesystem::path(velmora::build::kAssetsDir) / "localization";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no localization tables yet";
    }
    std::vector<Sample> texts;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            collectTexts(nlohmann::json::parse(in), "", texts);
        }
    }
    EXPECT_FALSE(texts.empty());
    for (const Sample& text : texts) {
        TextStyle s = style();
        s.language = text.language;
        EXPECT_EQ(TextRenderer::missingGlyphs(text.text, s), std::vector<char32_t>{})
            << text.language << ": " << text.text;
    }
}

TEST(TextTest, HanCharactersTakeTheFaceOfTheLanguageHint) {
    struct Case {
        std::string text;
        std::string language;
        FontFace face;
    };
    const std::vector<Case> cases = {
        {"第12关", "", FontFace::ChineseSimplified},
        {"第12关", "English", FontFace::ChineseSimplified},
        {"第12關", "ChineseTraditional", FontFace::ChineseTraditional},
        // 我 is in a text of the game's sources, so every CJK face has it.
        {"我", "", FontFace::ChineseSimplified},
        {"我", "Japanese", FontFace::Japanese},
        {"我", "Korean", FontFace::Korean},
        {"違いを見つけよう", "", FontFace::Japanese}, // kana: Japanese
        {"다른 그림", "", FontFace::Korean},
    };
    for (const Case& c : cases) {
        TextStyle s = style();
        s.language = c.language;
        const auto runs = TextRenderer::layoutRuns(c.text, s);
        ASSERT_FALSE(runs.empty()) << c.text;
        for (const TextRun& run : runs) {
            EXPECT_EQ(run.face, c.face)
                << c.text << " with hint \"" << c.language << "\" got " << host::toString(run.face);
        }
    }
    // Each face holds the characters of its own language's texts: a Han character no Korean text
    // uses comes, under a Korean hint, from a face that has it, never as a box.
    TextStyle korean = style();
    korean.language = "Korean";
    EXPECT_EQ(TextRenderer::missingGlyphs("第12关", korean), std::vector<char32_t>{});
}

TEST(TextTest, ACharacterMissingFromItsScriptsFontComesFromAnother) {
    // The Arabic font has no "?" or brackets: they come from the Latin one, still in the
    // right-to-left order of the sentence.
    const std::string text = "لعبتي (2)?";
    EXPECT_EQ(TextRenderer::missingGlyphs(text, style()), std::vector<char32_t>{});
    const auto runs = TextRenderer::layoutRuns(text, style());
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().text, ")?") << "the end of the sentence is at the left";
    EXPECT_EQ(runs.front().face, FontFace::Latin);
    EXPECT_TRUE(runs.front().rightToLeft) << "so that the bracket is mirrored";
    EXPECT_EQ(runs.back().face, FontFace::Arabic);
    EXPECT_TRUE(runs.back().rightToLeft);
}

TEST(TextTest, RunsOfMixedDirectionComeInVisualOrder) {
    struct Case {
        std::string text;
        std::vector<std::string> visual; // run texts, left to right
    };
    const std::vector<Case> cases = {
        // Right-to-left paragraph: the number sits at the left of the word before it.
        {"المرحلة 12", {"12", "المرحلة "}},
        {"اعثر على 5 اختلافات!", {" اختلافات!", "5", "اعثر على "}},
        // Left-to-right paragraph with an Arabic phrase and its number inside.
        {"Level المرحلة 12", {"Level ", "12", "المرحلة "}},
        {"Stage 12", {"Stage 12"}},
    };
    for (const Case& c : cases) {
        const auto runs = TextRenderer::layoutRuns(c.text, style());
        EXPECT_EQ(runTexts(runs), c.visual) << c.text;
        for (std::size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].x, runs[i - 1].x + runs[i - 1].width) << c.text;
        }
    }
    const auto runs = TextRenderer::layoutRuns("المرحلة 12", style());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].rightToLeft);
    EXPECT_TRUE(runs[1].rightToLeft);
    EXPECT_EQ(runs[1].face, FontFace::Arabic);
    EXPECT_LT(runs[0].x, runs[1].x);
}

TEST(TextTest, ArabicWithDigitsDrawsTheNumberLeftOfTheWordInReadingOrder) {
    const TextStyle s = style(40);
    const auto runs12 = TextRenderer::layoutRuns("المرحلة 12", s);
    const auto runs11 = TextRenderer::layoutRuns("المرحلة 11", s);
    const auto runs22 = TextRenderer::layoutRuns("المرحلة 22", s);
    ASSERT_EQ(runs12.size(), 2u);
    ASSERT_EQ(runs11.size(), 2u);
    ASSERT_EQ(runs22.size(), 2u);
    const int digits = runs12[0].width;
    ASSERT_EQ(runs11[0].width, digits) << "the font's digits are expected to share one width";
    ASSERT_EQ(runs22[0].width, digits);
    const auto t12 = TextRenderer::render("المرحلة 12", s);
    const auto t11 = TextRenderer::render("المرحلة 11", s);
    const auto t22 = TextRenderer::render("المرحلة 22", s);
    ASSERT_EQ(t12->width(), t11->width());
    // The word is drawn identically to the right of the number...
    EXPECT_TRUE(sameColumns(*t12, *t11, digits, t12->width()));
    // ...and the number reads 1 then 2, left to right.
    EXPECT_TRUE(sameColumns(*t12, *t11, 0, digits / 2));
    EXPECT_TRUE(sameColumns(*t12, *t22, digits / 2 + 1, digits));
    EXPECT_FALSE(sameColumns(*t12, *t22, 0, digits / 2));
}

TEST(TextTest, ArabicLettersJoin) {
    const std::string word = "لعبتي"; // five letters that all connect
    const auto joined = TextRenderer::render(word, style(48));
    EXPECT_GT(inkedPixels(*joined), 100);
    int isolated = 0;
    for (const std::string letter : {"ل", "ع", "ب", "ت", "ي"}) {
        isolated += TextRenderer::render(letter, style(48))->width();
    }
    EXPECT_LT(joined->width(), isolated * 3 / 4)
        << "joined " << joined->width() << " px against " << isolated << " px of isolated letters";
}

TEST(TextTest, ArabicIsShapedLikeItsContextualFormsInVisualOrder) {
    // Unicode's presentation forms are the joined letters: forced left to right in visual order,
    // they are the picture a correctly shaped right-to-left word must give.
    struct Case {
        std::string word;
        std::string forms; // visual order, left to right
    };
    const std::vector<Case> cases = {
        {"لعبتي", "\uFEF2\uFE98\uFE92\uFECC\uFEDF"},
        {"في", "\uFEF2\uFED3"},
        {"شكر تسع", "\uFECA\uFEB4\uFE97 \uFEAE\uFEDC\uFEB7"},
    };
    for (const Case& c : cases) {
        const std::string forced = "\u202D" + c.forms + "\u202C";
        const auto runs = TextRenderer::layoutRuns(forced, style(48));
        ASSERT_EQ(runs.size(), 1u) << "the override characters join the run";
        EXPECT_FALSE(runs[0].rightToLeft);
        const auto shaped = TextRenderer::render(c.word, style(48));
        const auto expected = TextRenderer::render(forced, style(48));
        ASSERT_EQ(shaped->width(), expected->width()) << c.word;
        ASSERT_EQ(shaped->height(), expected->height()) << c.word;
        EXPECT_TRUE(sameColumns(*shaped, *expected, 0, shaped->width())) << c.word;
    }
}

TEST(TextTest, WrappingBreaksAtSpacesWithinTheWidth) {
    const std::string text = "Find all the differences before the clock runs out";
    const int oneLine = TextRenderer::render(text, style())->width();
    const int widestWord = TextRenderer::render("differences", style())->width();
    for (const int wrap : {oneLine / 2, oneLine / 3, widestWord + 1}) {
        TextStyle s = style();
        s.wrapWidth = wrap;
        const auto runs = TextRenderer::layoutRuns(text, s);
        const auto lines = lineTexts(runs);
        EXPECT_GE(lines.size(), 2u) << wrap;
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ') << line;
            EXPECT_NE(line.back(), ' ') << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, text) << "lines break only at spaces, and drop just those spaces";
        for (const TextRun& run : runs) {
            EXPECT_LE(run.x + run.width, wrap) << run.text;
        }
        EXPECT_LE(TextRenderer::render(text, s)->width(), wrap);
    }
    // Wide enough: one line.
    TextStyle wide = style();
    wide.wrapWidth = oneLine;
    EXPECT_EQ(lineTexts(TextRenderer::layoutRuns(text, wide)).size(), 1u);
}

TEST(TextTest, WrappingKeepsPunctuationWithItsWord) {
    struct Case {
        std::string text;
        std::string joiner; // what a wrap removed between two lines
    };
    // Chinese breaks between characters; French puts spaces before "!" and inside « ».
    const std::vector<Case> cases = {
        {"找出全部5处不同！太棒了，完成100%。", ""},
        {"Trouvez les 5 différences ! Très bien, c’est réussi — « Bravo ».", " "},
    };
    for (const Case& c : cases) {
        const int full = TextRenderer::render(c.text, style())->width();
        int wrapped = 0;
        for (int wrap = 240; wrap < full; wrap += 23) { // from the widest unbreakable piece
            TextStyle s = style();
            s.wrapWidth = wrap;
            const auto lines = lineTexts(TextRenderer::layoutRuns(c.text, s));
            wrapped += lines.size() > 1 ? 1 : 0;
            std::string joined;
            for (const std::string& line : lines) {
                joined += (joined.empty() ? "" : c.joiner) + line;
                for (const std::string closing : {"！", "，", "。", "%", "!", "»", ".", "—"}) {
                    EXPECT_NE(line.rfind(closing, 0), 0u) << wrap << ": " << line;
                }
                EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, "«") == 0)
                    << wrap << ": " << line;
            }
            EXPECT_EQ(joined, c.text) << wrap;
            EXPECT_LE(TextRenderer::render(c.text, s)->width(), wrap);
        }
        EXPECT_GT(wrapped, 3) << c.text;
    }
}

TEST(TextTest, AWordWiderThanTheLineIsCut) {
    TextStyle s = style();
    s.wrapWidth = 60;
    const auto runs = TextRenderer::layoutRuns("Unterschiedsuche", s);
    EXPECT_GE(lineTexts(runs).size(), 3u);
    for (const TextRun& run : runs) {
        EXPECT_LE(run.x + run.width, s.wrapWidth) << run.text;
    }
}

// A long stretch without a break point is cut line by line in time that grows with its length,
// not its square (20000 characters took minutes).
TEST(TextTest, AVeryLongWordIsCutIntoLinesThatFit) {
    std::string word;
    for (int i = 0; i < 10000; ++i) {
        word += "ab";
    }
    TextStyle s = style();
    s.wrapWidth = 300;
    const auto runs = TextRenderer::layoutRuns("Find " + word, s);
    const auto lines = lineTexts(runs);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Find");
    std::string joined;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        joined += lines[i];
    }
    EXPECT_TRUE(joined == word) << "the word's pieces, in order, and nothing else";
    for (const TextRun& run : runs) {
        EXPECT_LE(run.x + run.width, s.wrapWidth) << run.text.size();
    }
}

TEST(TextTest, AlignmentPlacesShortLines) {
    const std::string text = "A much longer first line\nab";
    for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        TextStyle s = style();
        s.align = align;
        const auto texture = TextRenderer::render(text, s);
        const auto runs = TextRenderer::layoutRuns(text, s);
        ASSERT_EQ(runs.size(), 2u);
        const TextRun& shortLine = runs[1];
        const int w = texture->width();
        const int expected = align == TextAlign::Left     ? 0
                             : align == TextAlign::Center ? (w - shortLine.width) / 2
                                                          : w - shortLine.width;
        EXPECT_EQ(shortLine.x, expected);
        // The pixels follow: the ink of the bottom line starts or ends at that place.
        const auto [lo, hi] = inkSpan(*texture, 0, texture->height() / 2);
        EXPECT_NEAR(lo, expected, 4);
        EXPECT_NEAR(hi, expected + shortLine.width, 4);
    }
}

TEST(TextTest, LinesComeTopFirstWithTheirSpacing) {
    const auto one = TextRenderer::render("Stage", style());
    const auto two = TextRenderer::render("Stage\n", style());
    TextStyle doubled = style();
    doubled.lineSpacing = 2.0f;
    const auto spaced = TextRenderer::render("Stage\n", doubled);
    const int lineStep = two->height() - one->height();
    EXPECT_GT(lineStep, 30);
    EXPECT_NEAR(spaced->height() - one->height(), 2 * lineStep, 1);
    // Texture rows run bottom row first: the text of the first line is in the upper rows.
    const auto [lo, hi] = inkSpan(*two, two->height() - one->height(), two->height());
    EXPECT_LE(lo, hi);
    const auto [emptyLo, emptyHi] = inkSpan(*two, 0, lineStep);
    EXPECT_GT(emptyLo, emptyHi) << "the empty second line is at the bottom";
}

TEST(TextTest, OutlineGrowsTheTextureAndDrawsItsColourUnderTheFill) {
    TextStyle plain = style();
    plain.color = {1, 1, 1, 1};
    TextStyle outlined = plain;
    outlined.outlineWidth = 3.0f;
    outlined.outlineColor = {0, 0, 0, 1};
    for (const std::string text : {"Stage 12", "المرحلة 12", "第12关\n找不同"}) {
        const auto a = TextRenderer::render(text, plain);
        const auto b = TextRenderer::render(text, outlined);
        EXPECT_EQ(b->width(), a->width() + 6) << text;
        EXPECT_EQ(b->height(), a->height() + 6) << text;
        int dark = 0;
        int whiteMoved = 0;
        int white = 0;
        for (int y = 0; y < a->height(); ++y) {
            for (int x = 0; x < a->width(); ++x) {
                if (a->getPixel(x, y).a > 0.99f) {
                    ++white;
                    // The fill is drawn where it was, moved by the padding.
                    const host::Color c = b->getPixel(x + 3, y + 3);
                    whiteMoved += c.a > 0.99f && c.r > 0.99f ? 1 : 0;
                }
            }
        }
        for (const host::Color& c : b->getPixels()) {
            dark += c.a > 0.9f && c.r < 0.1f ? 1 : 0;
        }
        EXPECT_GT(white, 50) << text;
        EXPECT_GT(whiteMoved, white * 9 / 10) << text << ": the fill stays on top, in place";
        EXPECT_GT(dark, 50) << text;
        // The stroke is centred on the glyphs: it reaches the padding on both sides.
        const auto [lo, hi] = inkSpan(*a, 0, a->height());
        const auto [outLo, outHi] = inkSpan(*b, 0, b->height());
        EXPECT_NEAR(outLo, lo, 1) << text;
        EXPECT_NEAR(outHi, hi + 6, 1) << text;
        EXPECT_GT(inkedPixels(*b), inkedPixels(*a)) << text;
    }
}

TEST(TextTest, ColourIsStraightAlpha) {
    TextStyle s = style();
    s.color = {1.0f, 0.5f, 0.0f, 0.5f};
    const auto t = TextRenderer::render("Stage 12", s);
    int partial = 0;
    for (const host::Color& c : t->getPixels()) {
        if (c.a > 0.0f) {
            EXPECT_NEAR(c.r, 1.0f, 0.01f);
            EXPECT_NEAR(c.g, 0.5f, 0.01f);
            EXPECT_NEAR(c.b, 0.0f, 0.01f);
            EXPECT_LE(c.a, 0.51f);
            partial += c.a < 0.45f ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 0) << "antialiased edges";
}

TEST(TextTest, TextSetAtEveryStepOfALiveResizeKeepsFewFontsOpenAndDrawsTheSame) {
    // Three scripts, an outline and bold: several fonts for each picture.
    const std::string text = "Stage 12 المرحلة 第12关";
    TextStyle s = style();
    s.outlineWidth = 2.0f;
    s.bold = true;
    s.pixelSize = 24;
    const auto first = TextRenderer::render(text, s);
    const auto& fonts = host::textinternal::FontCache::instance();
    // Five fonts a size (three faces, bold, the outline's own): far more than stay open.
    for (int size = 8; size < 40; ++size) {
        s.pixelSize = size;
        ASSERT_GT(TextRenderer::render(text, s)->width(), 1) << size;
        ASSERT_LE(fonts.openCount(), host::textinternal::FontCache::kMostOpen) << size;
    }
    EXPECT_EQ(fonts.openCount(), host::textinternal::FontCache::kMostOpen) << "the bound is met";
    s.pixelSize = 24; // its fonts were closed meanwhile and open again
    const auto again = TextRenderer::render(text, s);
    ASSERT_EQ(again->width(), first->width());
    ASSERT_EQ(again->height(), first->height());
    EXPECT_EQ(again->getPixels(), first->getPixels());
}

TEST(TextTest, EmptyStringGivesOneTransparentPixel) {
    const auto t = TextRenderer::render("", style());
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->getPixel(0, 0).a, 0.0f);
}

TEST(TextTest, BrokenUtf8ShowsReplacementCharacters) {
    const std::string broken = "ab\xff\xc3";
    EXPECT_EQ(TextRenderer::missingGlyphs(broken, style()), std::vector<char32_t>{});
    EXPECT_EQ(lineTexts(TextRenderer::layoutRuns(broken, style())),
              std::vector<std::string>{"ab\xEF\xBF\xBD\xEF\xBF\xBD"});
}

TEST(TextTest, AMissingFontFolderIsReportedAndDrawsNothing) {
    const std::string folder = TextRenderer::fontDirectory();
    host::LogCapture log;
    TextRenderer::setFontDirectory("/nonexistent/fonts");
    const auto t = TextRenderer::render("Stage 12", style());
    EXPECT_EQ(TextRenderer::missingGlyphs("ab", style()), (std::vector<char32_t>{U'a', U'b'}));
    TextRenderer::setFontDirectory(folder);
    EXPECT_EQ(t->width(), 1);
    EXPECT_GE(log.count(host::LogLevel::Error, "/nonexistent/fonts/NotoSans-Regular.ttf"), 1);
    EXPECT_GT(TextRenderer::render("Stage 12", style())->width(), 1) << "the folder is back";
}

// A font file is read once: every size after the first comes from the bytes read then, so a
// screen of labels in a dozen sizes does not read the file a dozen times.
TEST(TextTest, EverySizeOfAFontIsOpenedFromOneReadOfItsFile) {
    const std::string folder = TextRenderer::fontDirectory();
    const std::filesystem::path copy =
        std::filesystem::path(::testing::TempDir()) / "velmora-fonts-read-once";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(std::filesystem::path(folder) / "NotoSans-Regular.ttf",
                               copy / "NotoSans-Regular.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    TextRenderer::setFontDirectory(copy.string());
    TextStyle small = style();
    small.pixelSize = 12;
    const int smallWidth = TextRenderer::render("Stage 12", small)->width();
    std::filesystem::remove_all(copy); // gone from the disk, still in memory
    host::LogCapture log;
    TextStyle large = style();
    large.pixelSize = 40;
    const int largeWidth = TextRenderer::render("Stage 12", large)->width();
    TextRenderer::setFontDirectory(folder);
    EXPECT_GT(smallWidth, 1);
    EXPECT_GT(largeWidth, smallWidth * 2);
    EXPECT_EQ(log.count(host::LogLevel::Error), 0);
}

namespace {
TEST(TextStyleLimits, AbsurdOutlinesAndLineSpacingsStayWithinAPicture) {
    for (const float outline : {std::nanf(""), 1.0e30f, -5.0f}) {
        host::TextStyle style;
        style.pixelSize = 16;
        style.outlineWidth = outline;
        const auto texture = host::TextRenderer::render("Hi", style);
        ASSERT_TRUE(texture);
        EXPECT_LT(texture->width(), 1024) << outline;
    }
    for (const float spacing : {std::nanf(""), 1.0e30f}) {
        host::TextStyle style;
        style.pixelSize = 16;
        style.lineSpacing = spacing;
        const auto texture = host::TextRenderer::render("one\ntwo", style);
        ASSERT_TRUE(texture);
        EXPECT_LT(texture->height(), 1024) << spacing;
    }
}
} // namespace
