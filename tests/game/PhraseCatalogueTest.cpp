// The phrase file the game ships: every phrase in each of the twelve languages, with the same
// placeholders in each, and every text drawn from the shipped font subsets with each letter in
// the font of its own script (a letter that only a fallback font has would be drawn in the wrong
// style, or as a box once the subsets change).
#include "host/l10n/LocalizationTable.h"
#include "host/text/Fonts.h"
#include "host/text/Scripts.h"
#include "host/text/TextRenderer.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <filesystem>
#include <fribidi.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using host::FontFace;
using host::TextRenderer;
using host::TextStyle;

const std::filesystem::path& phraseFile() {
    static const std::filesystem::path file =
        std::filesystem::path(velmora::build::kAssetsDir) / "localization" / "phrases.json";
    return file;
}

nlohmann::json readPhrases() {
    std::ifstream in(phraseFile());
    EXPECT_TRUE(in) << "cannot read " << phraseFile();
    return nlohmann::json::parse(in);
}

// The {n} placeholders of a text.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close != std::string::npos) {
            out.insert(text.substr(open, close - open + 1));
        }
    }
    return out;
}

// The face the renderer must set a character in when the shipped subsets are complete: letters
// and CJK punctuation in the font of their script (Han in the language's CJK face); nothing for
// digits, spaces and punctuation, which take the font of the words around them.
std::optional<FontFace> scriptFace(char32_t c, const std::string& language,
                                   const std::u32string& text) {
    namespace ti = host::textinternal;
    if (ti::isInvisible(c)) {
        return std::nullopt;
    }
    if (ti::isArabicScript(c)) {
        return FontFace::Arabic;
    }
    if (ti::isCjkScript(c)) {
        return ti::cjkFaceFor(language, text);
    }
    if (FRIBIDI_IS_STRONG(fribidi_get_bidi_type(c))) {
        return FontFace::Latin;
    }
    return std::nullopt;
}

std::string hex(char32_t c) {
    std::ostringstream s;
    s << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
    return s.str();
}

TEST(PhraseCatalogueTest, EveryPhraseHasTheTwelveLanguagesWithTheSamePlaceholders) {
    const nlohmann::json doc = readPhrases();
    const std::set<std::string> twelve(host::kLanguageNames.begin(), host::kLanguageNames.end());
    ASSERT_TRUE(doc.contains("languages") && doc["languages"].is_array());
    const auto listed = doc["languages"].get<std::vector<std::string>>();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), twelve);
    EXPECT_EQ(listed.size(), twelve.size()) << "a language listed twice";

    ASSERT_TRUE(doc.contains("phrases") && doc["phrases"].is_object());
    ASSERT_FALSE(doc["phrases"].empty());
    for (const auto& [phrase, texts] : doc["phrases"].items()) {
        SCOPED_TRACE("phrase \"" + phrase + "\"");
        ASSERT_TRUE(texts.is_object());
        std::set<std::string> present;
        for (const auto& [language, text] : texts.items()) {
            present.insert(language);
            EXPECT_TRUE(twelve.count(language) == 1) << "unknown language " << language;
            ASSERT_TRUE(text.is_string()) << language;
            const std::string s = text.get<std::string>();
            EXPECT_NE(s.find_first_not_of(" \t\n"), std::string::npos)
                << language << " has an empty text";
            EXPECT_EQ(s.find("  "), std::string::npos) << language << ": a double space";
        }
        std::vector<std::string> lacking;
        std::set_difference(twelve.begin(), twelve.end(), present.begin(), present.end(),
                            std::back_inserter(lacking));
        EXPECT_TRUE(lacking.empty()) << "lacks " << ::testing::PrintToString(lacking);
        if (texts.contains("English")) {
            const auto expected = placeholders(texts["English"].get<std::string>());
            for (const auto& [language, text] : texts.items()) {
                if (text.is_string()) {
                    EXPECT_EQ(placeholders(text.get<std::string>()), expected)
                        << language << ": " << text.get<std::string>();
                }
            }
        }
    }

    // The engine reads the same file without refusing it, and finds each text in each language.
    host::LocalizationTable table;
    ASSERT_TRUE(table.loadFile(phraseFile()));
    for (const std::string& phrase : table.phraseNames()) {
        for (const std::string_view language : host::kLanguageNames) {
            EXPECT_TRUE(table.textIn(phrase, std::string(language)).has_value())
                << phrase << " in " << language;
        }
    }
}

TEST(PhraseCatalogueTest, EveryTextIsDrawnFromTheShippedFontsEachLetterInItsScriptsFont) {
    const nlohmann::json doc = readPhrases();
    int checked = 0;
    for (const auto& [phrase, texts] : doc["phrases"].items()) {
        for (const auto& [language, value] : texts.items()) {
            const std::string text = value.get<std::string>();
            const std::u32string chars = host::textinternal::decodeUtf8(text);
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(phrase + " in " + language + (bold ? ", bold" : "") + ": " + text);
                TextStyle style;
                style.language = language;
                style.bold = bold;
                // Nothing is drawn as a box, whatever font it comes from...
                EXPECT_EQ(TextRenderer::missingGlyphs(text, style), std::vector<char32_t>{});
                // ...and each letter comes from its own script's font, not from a fallback.
                for (const host::TextRun& run : TextRenderer::layoutRuns(text, style)) {
                    for (const char32_t c : host::textinternal::decodeUtf8(run.text)) {
                        const auto face = scriptFace(c, language, chars);
                        if (face) {
                            EXPECT_EQ(run.face, *face)
                                << hex(c) << " set in " << host::toString(run.face) << ", not in "
                                << host::toString(*face);
                        }
                    }
                }
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2 * 12) << "no texts were checked";
}

} // namespace
