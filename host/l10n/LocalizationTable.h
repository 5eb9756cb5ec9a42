// The localization table: texts keyed by phrase name, one per language, and the current language.
//
// Phrase file (assets/localization/phrases.json), one UTF-8 JSON document:
//
//   {
//     "languages": ["English", "French", ...],
//     "phrases": {
//       "stage": { "English": "Stage {0}", "French": "Niveau {0}", ... },
//       ...
//     }
//   }
//
// "languages" lists the languages the file has texts for: names from kLanguageNames, English
// among them. Each phrase maps some of those languages to a text; a language a phrase lacks
// falls back to English. Texts are formats: {0}, {1}, ... are replaced by the arguments of
// format(). A file that breaks any of this is refused whole (an error is logged) and the table
// is left empty, so a bad file shows phrase names rather than a mix of old and new texts.
//
// The current language is a name from kLanguageNames. A choice made with setCurrentLanguage (the
// player's) is kept in the preference store under the plain key "language" (not flushed: the caller
// flushes when it closes its dialog); at start the stored choice wins, else the first of the
// system's preferred locales that maps to a language, else English.
#pragma once

#include "host/core/Event.h"
#include "host/core/Handle.h"

#include <array>
#include <filesystem>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {

class PreferenceStore;

inline constexpr std::array<std::string_view, 12> kLanguageNames = {
    "ChineseSimplified",
    "ChineseTraditional",
    "English",
    "Spanish",
    "Arabic",
    "German",
    "Korean",
    "French",
    "Russian",
    "Japanese",
    "Italian",
    "Portuguese",
};
bool isLanguageName(std::string_view name);

// A locale as the system gives it: a language code, possibly with script and region subtags
// ("zh-Hant", "pt_BR"), and a country code that may be empty.
struct Locale {
    std::string language;
    std::string country;
};

// The table language a locale is written in, if the game has it. Chinese goes by script
// (Hans, Hant), else by region (TW, HK, MO: Traditional), else Simplified.
std::optional<std::string> languageForLocale(const Locale& locale);
// The user's preferred locales from SDL, most wanted first; empty when SDL cannot tell.
std::vector<Locale> systemPreferredLocales();

// Replaces each {n} by arguments[n]; a placeholder with no argument, and any other brace, is
// left as it is.
std::string formatText(std::string_view pattern, const std::vector<std::string>& arguments);

// An argument of format() as text: strings as they are, numbers as C++ streams write them in
// the classic locale (never with a thousands separator).
template <class T> std::string formatArgument(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value;
        return out.str();
    }
}

class LocalizationTable : public Tracked {
public:
    static constexpr const char* kLanguageKey = "language";
    static constexpr const char* kFallbackLanguage = "English";
    // The named resource of the phrase file (with the extension ".json").
    static constexpr const char* kPhrasesResource = "localization/phrases";

    using LocaleSource = std::function<std::vector<Locale>()>;

    // An empty table in English that keeps its language in `prefs` (nullptr: Services::prefs()
    // at the time of each use). The store must outlive the table.
    explicit LocalizationTable(PreferenceStore* prefs = nullptr);
    ~LocalizationTable() override;

    // Replaces the phrases with those of a phrase file; false (and an empty table) when the
    // text is not a valid one, with the reason logged as an error naming `source`.
    bool load(std::string_view json, const std::string& source = "phrases");
    bool loadFile(const std::filesystem::path& file);
    // The named resource kPhrasesResource.
    bool loadDefault();
    void clear();

    // Sets the language at start (see above). Raises the change event when it changes.
    void startLanguage(const std::vector<Locale>& preferred);
    const std::string& currentLanguage() const { return current_; }
    // Makes a known language current and stores the choice; an unknown name is refused with a
    // warning and the language stays. The event is raised only when the language changes.
    bool setCurrentLanguage(const std::string& name);
    // The same without storing it: the language holds until the table is made again or another
    // is set, and the stored choice (if any) stays as it was for the next start.
    bool setLanguageForThisRun(const std::string& name);
    // Raised with the new language's name.
    StringEvent& languageChanged() { return languageChanged_; }

    // The phrase's text in the current language, else in English, else the phrase name; each
    // (phrase, language) that falls back is logged once, as a warning.
    std::string text(const std::string& phrase) const;
    std::string format(const std::string& phrase, const std::vector<std::string>& arguments) const {
        return formatText(text(phrase), arguments);
    }
    template <class... Args>
    std::string format(const std::string& phrase, const Args&... args) const {
        return format(phrase, std::vector<std::string>{formatArgument(args)...});
    }
    // Exactly the text of that language, without fallback.
    std::optional<std::string> textIn(const std::string& phrase, const std::string& language) const;
    bool hasPhrase(const std::string& phrase) const { return phrases_.count(phrase) != 0; }
    std::vector<std::string> phraseNames() const;
    // The languages of the loaded file, as it lists them.
    const std::vector<std::string>& languages() const { return languages_; }
    bool empty() const { return phrases_.empty(); }

    // The process-wide table, made on first use: the phrase file from the resources, the
    // language started from the stored choice or the locale source.
    static LocalizationTable& instance();
    // Replaces it (nullptr: made again on next use). Labels showing the old table's texts keep
    // them until they refresh.
    static void setInstance(std::unique_ptr<LocalizationTable> table);
    // Where instance() reads the preferred locales (nullptr: systemPreferredLocales).
    static void setLocaleSource(LocaleSource source);
    static std::vector<Locale> preferredLocales();

private:
    PreferenceStore& prefs() const;
    void apply(const std::string& language);

    PreferenceStore* prefs_;
    std::string current_ = kFallbackLanguage;
    std::vector<std::string> languages_;
    std::map<std::string, std::map<std::string, std::string>> phrases_;
    StringEvent languageChanged_;
    mutable std::set<std::pair<std::string, std::string>> reportedFallbacks_;
};

} // namespace host
