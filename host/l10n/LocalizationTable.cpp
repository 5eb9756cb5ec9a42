/*
 * Turns a JSON phrase document into lookup tables and finds a phrase's text in the current
 * language. The document is parsed into a separate Table and checked in full before its contents
 * move into the members. The language comes from a stored preference, else from the given locales,
 * else English, and each change goes through apply(), which raises the event that labels listen
 * to. The process-wide table is made, loaded and given its language on first use. Nothing here
 * takes a lock.
 */
#include "host/l10n/LocalizationTable.h"

#include "host/base/Log.h"
#include "host/core/Resources.h"
#include "host/services/Services.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace host {

namespace {

// Folds case byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 may be.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Splits at '-' or '_' and stops at an encoding or modifier suffix: "zh-Hant_TW.UTF-8" gives "zh",
// "Hant", "TW". The last piece is pushed even if empty, so there is at least one element and
// languageForLocale() can call front() on the result for an empty tag.
std::vector<std::string> subtags(std::string_view tag) {
    std::vector<std::string> out;
    std::string current;
    for (char c : tag) {
        if (c == '-' || c == '_') {
            out.push_back(std::move(current));
            current.clear();
        } else if (c == '.' || c == '@') {
            break; // "en_US.UTF-8", "de_DE@euro"
        } else {
            current += c;
        }
    }
    out.push_back(std::move(current));
    return out;
}

bool isRegion(std::string_view subtag) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return subtag.size() == 2 ||
           (subtag.size() == 3 && std::all_of(subtag.begin(), subtag.end(), digit));
}

struct Table {
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string>> phrases;
};

// Stops at the first broken rule with the reason in `error`. The half-filled Table is dropped, so
// the caller gets a complete one or none.
std::optional<Table> parsePhrases(std::string_view text, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON (or not UTF-8)";
        return std::nullopt;
    }
    // doc is const, and operator[] on a const JSON object requires the key to exist, so both keys
    // are checked before they are read.
    if (!doc.is_object() || !doc.contains("languages") || !doc.contains("phrases")) {
        error = "expected an object with \"languages\" and \"phrases\"";
        return std::nullopt;
    }
    const auto& languages = doc["languages"];
    if (!languages.is_array()) {
        error = "\"languages\" is not a list";
        return std::nullopt;
    }
    Table table;
    for (const auto& language : languages) {
        // Never dumped: a non-string entry may be nested deeper than dump()'s recursion can go.
        if (!language.is_string()) {
            error = std::string("a ") + language.type_name() + " in \"languages\"";
            return std::nullopt;
        }
        if (!isLanguageName(language.get<std::string>())) {
            error = "unknown language \"" + language.get<std::string>() + "\" in \"languages\"";
            return std::nullopt;
        }
        const std::string name = language.get<std::string>();
        if (std::find(table.languages.begin(), table.languages.end(), name) !=
            table.languages.end()) {
            error = "language \"" + name + "\" is listed twice";
            return std::nullopt;
        }
        table.languages.push_back(name);
    }
    const auto listed = [&](const std::string& name) {
        return std::find(table.languages.begin(), table.languages.end(), name) !=
               table.languages.end();
    };
    if (!listed(LocalizationTable::kFallbackLanguage)) {
        error = "\"languages\" lacks English, the fallback of every phrase";
        return std::nullopt;
    }
    const auto& phrases = doc["phrases"];
    if (!phrases.is_object()) {
        error = "\"phrases\" is not an object";
        return std::nullopt;
    }
    for (const auto& [phrase, texts] : phrases.items()) {
        if (!texts.is_object()) {
            error = "phrase \"" + phrase + "\" is not an object of texts";
            return std::nullopt;
        }
        // The entry is made even if the phrase has no texts; hasPhrase() is then true while text()
        // falls through to the phrase name.
        auto& out = table.phrases[phrase];
        for (const auto& [language, value] : texts.items()) {
            if (!listed(language)) {
                error = "phrase \"" + phrase + "\" has a text in \"" + language +
                        "\", which \"languages\" does not list";
                return std::nullopt;
            }
            if (!value.is_string()) {
                error = "the " + language + " text of phrase \"" + phrase + "\" is not a string";
                return std::nullopt;
            }
            out[language] = value.get<std::string>();
        }
    }
    return table;
}

std::unique_ptr<LocalizationTable>& globalTable() {
    static std::unique_ptr<LocalizationTable> table;
    return table;
}

LocalizationTable::LocaleSource& localeSource() {
    static LocalizationTable::LocaleSource source;
    return source;
}

} // namespace

bool isLanguageName(std::string_view name) {
    return std::find(kLanguageNames.begin(), kLanguageNames.end(), name) != kLanguageNames.end();
}

// A country given separately wins over a region subtag, because region starts from it and is
// filled only while empty. {"zh_HK", ""} has no script and region "hk", so it gives
// ChineseTraditional; {"zh-Hans", "TW"} gives ChineseSimplified, since the script is tested first.
std::optional<std::string> languageForLocale(const Locale& locale) {
    const std::vector<std::string> parts = subtags(locale.language);
    const std::string language = lower(parts.front());
    std::string script;
    std::string region = lower(locale.country);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4 && script.empty()) {
            script = lower(parts[i]);
        } else if (isRegion(parts[i]) && region.empty()) {
            region = lower(parts[i]);
        }
    }
    if (language == "zh") {
        if (script == "hant") {
            return "ChineseTraditional";
        }
        if (script == "hans") {
            return "ChineseSimplified";
        }
        if (region == "tw" || region == "hk" || region == "mo") {
            return "ChineseTraditional";
        }
        return "ChineseSimplified";
    }
    static const std::map<std::string, std::string> byCode = {
        {"en", "English"}, {"es", "Spanish"},    {"ar", "Arabic"},  {"de", "German"},
        {"ko", "Korean"},  {"fr", "French"},     {"ru", "Russian"}, {"ja", "Japanese"},
        {"it", "Italian"}, {"pt", "Portuguese"},
    };
    // Region plays no part here: "pt_BR" and "pt_PT" both give Portuguese. For a code not in the
    // map the result is empty, and startLanguage() tries the next locale.
    if (auto it = byCode.find(language); it != byCode.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::vector<Locale> systemPreferredLocales() {
    std::vector<Locale> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) {
        return out;
    }
    // The array ends with an entry whose language is null, and country may be null in any entry.
    // The strings are copied before SDL_free releases them with the array.
    for (const SDL_Locale* l = locales; l->language; ++l) {
        out.push_back(Locale{l->language, l->country ? l->country : ""});
    }
    SDL_free(locales);
    return out;
}

// Makes one pass over the pattern. Inserted arguments are not scanned again, so an argument
// containing "{1}" appears as it is. With the single argument "7", "Stage {0}" gives "Stage 7".
std::string formatText(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t end = i + 1;
            std::size_t index = 0;
            // At most four digits are read, which keeps index at 9999 or below and rules out
            // overflow. "{12345}" meets a fifth digit where the brace should be and is copied as
            // text.
            while (end < pattern.size() && end - i <= 4 && pattern[end] >= '0' &&
                   pattern[end] <= '9') {
                index = index * 10 + static_cast<std::size_t>(pattern[end] - '0');
                ++end;
            }
            if (end > i + 1 && end < pattern.size() && pattern[end] == '}' &&
                index < arguments.size()) {
                out += arguments[index];
                i = end + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

LocalizationTable::LocalizationTable(PreferenceStore* prefs) : prefs_(prefs) {}

LocalizationTable::~LocalizationTable() {
    markDead();
}

PreferenceStore& LocalizationTable::prefs() const {
    return prefs_ ? *prefs_ : Services::prefs();
}

// Clearing first is what leaves the table empty after a refusal. The current language is kept and
// no change event is raised, so labels already on show need a refresh() to pick up new texts.
bool LocalizationTable::load(std::string_view json, const std::string& source) {
    clear();
    std::string error;
    std::optional<Table> table = parsePhrases(json, error);
    if (!table) {
        log::error("localization: ", source, " refused: ", error);
        return false;
    }
    languages_ = std::move(table->languages);
    phrases_ = std::move(table->phrases);
    return true;
}

bool LocalizationTable::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        clear();
        log::error("localization: cannot read ", file.string());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return load(text, file.string());
}

bool LocalizationTable::loadDefault() {
    const auto file = Resources::locate(kPhrasesResource, ".json");
    if (!file) {
        clear();
        log::error("localization: no phrase file ", kPhrasesResource,
                   ".json in the resource folders");
        return false;
    }
    return loadFile(*file);
}

// Forgetting the reported fallbacks lets gaps in the next file be logged, even for phrases
// reported before.
void LocalizationTable::clear() {
    languages_.clear();
    phrases_.clear();
    reportedFallbacks_.clear();
}

// current_ is set before the event because listeners such as LocalizedText read currentLanguage()
// while handling it.
void LocalizationTable::apply(const std::string& language) {
    if (language == current_) {
        return;
    }
    current_ = language;
    const std::string copy = current_; // a listener may change the language again
    languageChanged_.raise(copy);
}

// The result is applied but not stored, so without a stored choice the given locales decide again
// at each start. An unknown stored name is left in the store.
void LocalizationTable::startLanguage(const std::vector<Locale>& preferred) {
    PreferenceStore& store = prefs();
    if (store.hasKey(kLanguageKey)) {
        const std::string stored = store.getString(kLanguageKey);
        if (isLanguageName(stored)) {
            apply(stored);
            return;
        }
        log::warning("localization: stored language \"", stored, "\" is unknown; ignored");
    }
    for (const Locale& locale : preferred) {
        if (auto language = languageForLocale(locale)) {
            apply(*language);
            return;
        }
    }
    apply(kFallbackLanguage);
}

bool LocalizationTable::setCurrentLanguage(const std::string& name) {
    if (!isLanguageName(name)) {
        log::warning("localization: unknown language \"", name, "\"; staying in ", current_);
        return false;
    }
    // Stored even if the name is already current, where apply() does nothing: after
    // setLanguageForThisRun("French"), choosing French here still records it as the choice.
    prefs().setString(kLanguageKey, name);
    apply(name);
    return true;
}

bool LocalizationTable::setLanguageForThisRun(const std::string& name) {
    if (!isLanguageName(name)) {
        log::warning("localization: unknown language \"", name, "\"; staying in ", current_);
        return false;
    }
    apply(name);
    return true;
}

std::optional<std::string> LocalizationTable::textIn(const std::string& phrase,
                                                     const std::string& language) const {
    auto it = phrases_.find(phrase);
    if (it == phrases_.end()) {
        return std::nullopt;
    }
    auto text = it->second.find(language);
    if (text == it->second.end()) {
        return std::nullopt;
    }
    return text->second;
}

std::string LocalizationTable::text(const std::string& phrase) const {
    if (auto found = textIn(phrase, current_)) {
        return *found;
    }
    std::optional<std::string> english = textIn(phrase, kFallbackLanguage);
    // emplace reports true only when the pair is new, which limits the log to one line per pair.
    // The set is mutable because this method is const.
    if (reportedFallbacks_.emplace(phrase, current_).second) {
        if (english) {
            log::warning("localization: phrase \"", phrase, "\" has no ", current_,
                         " text; using English");
        } else if (current_ == kFallbackLanguage) {
            log::warning("localization: phrase \"", phrase,
                         "\" has no English text; showing its name");
        } else {
            log::warning("localization: phrase \"", phrase, "\" has no ", current_,
                         " or English text; showing its name");
        }
    }
    return english ? *english : phrase;
}

std::vector<std::string> LocalizationTable::phraseNames() const {
    std::vector<std::string> out;
    out.reserve(phrases_.size());
    for (const auto& [name, texts] : phrases_) {
        out.push_back(name);
    }
    return out;
}

// The pointer is stored before loading starts, so a call to instance() made meanwhile finds this
// table instead of making another. A failed load is tolerated: the table stays empty and text()
// returns phrase names.
LocalizationTable& LocalizationTable::instance() {
    auto& table = globalTable();
    if (!table) {
        table = std::make_unique<LocalizationTable>();
        table->loadDefault();
        table->startLanguage(preferredLocales());
    }
    return *table;
}

// The old table is destroyed here, and references obtained from instance() end with it.
void LocalizationTable::setInstance(std::unique_ptr<LocalizationTable> table) {
    globalTable() = std::move(table);
}

// Used when instance() next makes a table; one already made keeps its language.
void LocalizationTable::setLocaleSource(LocaleSource source) {
    localeSource() = std::move(source);
}

std::vector<Locale> LocalizationTable::preferredLocales() {
    return localeSource() ? localeSource()() : systemPreferredLocales();
}

} // namespace host
