/*
 * Checks how phrases are loaded, looked up, filled in and shown, and how the language is picked
 * and remembered. A table is loaded from JSON, holds the current language and raises an event when
 * it changes; the text component listens to that event while it is enabled and writes the phrase
 * into the label on its object. Many tests use a table of their own over an in-memory preference
 * store. Those that go through the process-wide instance clear it at the end, since it outlives a
 * single test.
 */
#include "host/base/Graphic.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/l10n/LocalizationTable.h"
#include "host/l10n/LocalizedText.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using host::LocalizationTable;
using host::LogLevel;

// The phrases cover the paths of a lookup: stage has a text in all four languages, only_english
// has to fall back from the other three, and only_french has nothing to fall back on in German or
// Japanese and ends as its own name.
constexpr const char* kPhrases = R"({
  "languages": ["English", "French", "German", "Japanese"],
  "phrases": {
    "stage": {"English": "Stage {0}", "French": "Niveau {0}", "German": "Level {0}",
              "Japanese": "ステージ{0}"},
    "only_english": {"English": "Only English"},
    "only_french": {"French": "Seulement en français"}
  }
})";

struct FakeLabel : host::Component, host::HasText {
    std::string value;
    std::string language;
    // Counts calls of setText, so a test can tell a rewrite of the same text from no write at all.
    int writes = 0;
    const std::string& text() const override { return value; }
    void setTextLanguage(const std::string& l) override { language = l; }
    void setText(const std::string& text) override {
        value = text;
        ++writes;
    }
};

struct LanguageLog : host::Tracked {
    std::vector<std::string> seen;
    void onChanged(const std::string& language) { seen.push_back(language); }
};

// A null prefs makes the table use the store of the shared services. The table goes on writing to
// the store it was given, so that store has to outlive it.
std::unique_ptr<LocalizationTable> loadedTable(host::PreferenceStore* prefs) {
    auto table = std::make_unique<LocalizationTable>(prefs);
    EXPECT_TRUE(table->load(kPhrases, "test phrases"));
    return table;
}

TEST(LocalizationFormat, FillsPlaceholdersAndLeavesTheRest) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* expected;
    };
    // A number in braces is replaced only when there is an argument with that index. {x}, {}, {-1}
    // and an unclosed {0 stay as written. In {{0}} the inner {0} becomes a and the outer braces
    // are left, which gives {a}. {10} is read as index ten, not as index one with a 0 behind it.
    const Case cases[] = {
        {"Stage {0}", {"3"}, "Stage 3"},
        {"[{0}/{1}]", {"3", "5"}, "[3/5]"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}", {"7"}, "77"},
        {"Stage {0} of {1}", {"3"}, "Stage 3 of {1}"}, // missing argument stays
        {"{0}", {}, "{0}"},
        {"{x} {} {0 {-1} {0", {"a"}, "{x} {} {0 {-1} {0"},
        {"{{0}}", {"a"}, "{a}"},
        {"{10}|{1}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten|1"},
        {"第{0}关", {"12"}, "第12关"},
        {"{0}", {"{1}"}, "{1}"}, // an argument is not formatted again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::formatText(c.pattern, c.args), c.expected) << c.pattern;
    }
}

TEST(LocalizationFormat, FormatsPhrasesWithNumbersAndTexts) {
    host::MemoryPreferenceStore store;
    auto table = loadedTable(&store);
    EXPECT_EQ(table->format("stage", 12), "Stage 12");
    // Numbers are written as plain digits, without group separators.
    EXPECT_EQ(table->format("stage", 1234567), "Stage 1234567");
    EXPECT_EQ(table->format("stage", std::string("X")), "Stage X");
    EXPECT_EQ(table->format("stage"), "Stage {0}");
    ASSERT_TRUE(table->setCurrentLanguage("Japanese"));
    EXPECT_EQ(table->format("stage", 5), "ステージ5");
}

TEST(LocalizationFallback, EnglishThenThePhraseNameEachLoggedOnce) {
    host::LogCapture log;
    host::MemoryPreferenceStore store;
    auto table = loadedTable(&store);
    ASSERT_TRUE(table->setCurrentLanguage("German"));
    // Three of the four lookups miss in each pass, nine in all, yet they give three warnings, one
    // for each pair of phrase and language. stage has a German text and adds none.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table->text("stage"), "Level {0}");
        EXPECT_EQ(table->text("only_english"), "Only English");
        EXPECT_EQ(table->text("only_french"), "only_french");
        EXPECT_EQ(table->text("no_such_phrase"), "no_such_phrase");
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"only_english\" has no German text; using English"),
              1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"only_french\" has no German or English"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "\"no_such_phrase\""), 1);

    // Another language is another pair: reported again, once.
    ASSERT_TRUE(table->setCurrentLanguage("French"));
    EXPECT_EQ(table->text("only_french"), "Seulement en français");
    EXPECT_EQ(table->text("only_english"), "Only English");
    EXPECT_EQ(table->text("only_english"), "Only English");
    EXPECT_EQ(log.count(LogLevel::Warning, "\"only_english\" has no French text"), 1);
    // Two lookups of only_english add a single warning to the three from German. only_french has a
    // text in this language and adds none.
    EXPECT_EQ(log.count(LogLevel::Warning), 4);
}

TEST(LocalizationLanguage, SwitchingRaisesTheEventOnlyOnAChange) {
    host::LogCapture log;
    host::MemoryPreferenceStore store;
    auto table = loadedTable(&store);
    LanguageLog events;
    table->languageChanged().add(&events, &LanguageLog::onChanged);

    EXPECT_TRUE(table->setCurrentLanguage("French"));
    EXPECT_TRUE(table->setCurrentLanguage("French"));
    EXPECT_TRUE(table->setCurrentLanguage("Japanese"));
    // The second switch to French succeeds but changes nothing, so it leaves no entry here.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"French", "Japanese"}));

    // Names must match exactly: case and a trailing space count. A refused name leaves the
    // language, the stored value and the list of events as they were.
    for (const char* unknown : {"Klingon", "english", "", "French "}) {
        EXPECT_FALSE(table->setCurrentLanguage(unknown)) << unknown;
    }
    EXPECT_EQ(table->currentLanguage(), "Japanese");
    EXPECT_EQ(store.getString("language"), "Japanese");
    EXPECT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Warning, "unknown language"), 4);
}

TEST(LocalizationLanguage, ALanguageForThisRunLeavesTheStoredChoiceForTheNextStart) {
    host::LogCapture log;
    host::MemoryPreferenceStore store;
    store.setString("language", "German");
    auto table = loadedTable(&store);
    // Takes up the stored German, as no locale is given. The listener is added afterwards, so its
    // list holds only the switches that follow.
    table->startLanguage({});
    LanguageLog events;
    table->languageChanged().add(&events, &LanguageLog::onChanged);

    EXPECT_TRUE(table->setLanguageForThisRun("Japanese"));
    EXPECT_FALSE(table->setLanguageForThisRun("Klingon"));
    EXPECT_EQ(log.count(LogLevel::Warning, "unknown language \"Klingon\""), 1);
    EXPECT_EQ(table->currentLanguage(), "Japanese");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"Japanese"}));
    EXPECT_EQ(store.getString("language"), "German");

    // A second table on the same store plays the next start of the program. It finds German
    // because Japanese was set without being stored.
    auto next = loadedTable(&store);
    next->startLanguage({});
    EXPECT_EQ(next->currentLanguage(), "German");

    // The player's own choice during such a run is kept as always.
    ASSERT_TRUE(table->setCurrentLanguage("French"));
    EXPECT_EQ(store.getString("language"), "French");
}

TEST(LocalizationLanguage, ChoicePersistsUnderThePlainKeyAcrossARestart) {
    host::Services::resetForTests();
    {
        // This table is gone before the second one is built, so what the second knows of the
        // choice can only come from the store.
        auto first = loadedTable(nullptr); // the store of Services
        first->startLanguage({{"de", "DE"}});
        EXPECT_EQ(first->currentLanguage(), "German");
        EXPECT_FALSE(host::Services::prefs().hasKey("language"))
            << "a locale guess is not a choice";
        ASSERT_TRUE(first->setCurrentLanguage("Japanese"));
    }
    // The reference cast throws if the services hold another kind of store. The test needs this
    // one for its list of keys and its save count.
    auto& prefs = dynamic_cast<host::MemoryPreferenceStore&>(host::Services::prefs());
    EXPECT_EQ(prefs.keys(), std::vector<std::string>{"language"});
    EXPECT_EQ(prefs.getString("language"), "Japanese");
    EXPECT_EQ(prefs.saveCount(), 0)
        << "the dialog that changes the language flushes, not the table";

    auto restarted = loadedTable(nullptr);
    // The French locale would decide if the stored choice did not go first.
    restarted->startLanguage({{"fr", "FR"}});
    EXPECT_EQ(restarted->currentLanguage(), "Japanese");
    host::Services::resetForTests();
}

TEST(LocalizationLanguage, StartFollowsTheFirstKnownPreferredLocale) {
    struct Case {
        std::vector<host::Locale> locales;
        const char* expected;
    };
    // The language field may carry a whole tag, with - or _, in either case and with an encoding
    // suffix. Chinese is split by script first, then by region, and is simplified when neither is
    // given. In the list nl, xx, fr, de the first two are unknown, fr gives French and de is not
    // reached. With no known locale the result is English.
    const Case cases[] = {
        {{{"zh", "CN"}}, "ChineseSimplified"},
        {{{"zh", "SG"}}, "ChineseSimplified"},
        {{{"zh", ""}}, "ChineseSimplified"},
        {{{"zh-Hans", ""}}, "ChineseSimplified"},
        {{{"zh-Hans-HK", ""}}, "ChineseSimplified"}, // the script outranks the region
        {{{"zh-Hant", ""}}, "ChineseTraditional"},
        {{{"zh", "TW"}}, "ChineseTraditional"},
        {{{"zh_HK", ""}}, "ChineseTraditional"},
        {{{"ZH", "mo"}}, "ChineseTraditional"},
        {{{"pt", "BR"}}, "Portuguese"},
        {{{"EN-us", ""}}, "English"},
        {{{"ja_JP.UTF-8", ""}}, "Japanese"},
        {{{"ar", "EG"}}, "Arabic"},
        {{{"ko", "KR"}}, "Korean"},
        {{{"ru", ""}}, "Russian"},
        {{{"it", "CH"}}, "Italian"},
        {{{"es-419", ""}}, "Spanish"},
        {{{"nl", "NL"}, {"xx", ""}, {"fr", "CA"}, {"de", "DE"}}, "French"},
        {{{"nl", "NL"}}, "English"},
        {{}, "English"},
    };
    for (const Case& c : cases) {
        host::MemoryPreferenceStore store;
        // No phrases are loaded here: picking a language does not need them.
        LocalizationTable table(&store);
        ASSERT_TRUE(table.setCurrentLanguage("Korean")); // starting elsewhere shows the change
        // The switch to Korean was stored, and a stored choice goes before the locales. Without
        // this call the cases would all end in Korean.
        store.deleteAll();
        table.startLanguage(c.locales);
        EXPECT_EQ(table.currentLanguage(), c.expected)
            << (c.locales.empty() ? "(none)" : c.locales.front().language);
    }
}

TEST(LocalizationLanguage, UnknownStoredLanguageIsIgnored) {
    host::LogCapture log;
    host::MemoryPreferenceStore store;
    store.setString("language", "Elvish");
    LocalizationTable table(&store);
    // The stored name is not a known language, so the start goes on to the locales as if nothing
    // were stored, after one warning.
    table.startLanguage({{"it", "IT"}});
    EXPECT_EQ(table.currentLanguage(), "Italian");
    EXPECT_EQ(log.count(LogLevel::Warning, "Elvish"), 1);
}

TEST(LocalizationLanguage, InstanceStartsFromTheInjectedLocales) {
    host::Services::resetForTests();
    LocalizationTable::setInstance(nullptr);
    // The source has to be in place before instance() is called, because the cleared instance is
    // built there and picks its language from it.
    LocalizationTable::setLocaleSource([] { return std::vector<host::Locale>{{"zh", "TW"}}; });
    LocalizationTable& table = LocalizationTable::instance();
    EXPECT_EQ(table.currentLanguage(), "ChineseTraditional");
    EXPECT_EQ(table.format("stage", 3), "第3關"); // and the shipped phrases are loaded
    // Both settings are process-wide, so they are cleared for the tests that follow.
    LocalizationTable::setInstance(nullptr);
    LocalizationTable::setLocaleSource(nullptr);
}

TEST(LocalizationLoad, MalformedFileLeavesAnEmptyTableAndLogsAnError) {
    // The text must be a complete JSON object with a languages array of known, distinct names that
    // includes English, and a phrases object whose entries map listed languages to strings in
    // valid UTF-8. Each entry here breaks some part of this. The last one puts 400000 nested
    // arrays inside languages, which has to be refused without running out of stack.
    const std::string cases[] = {
        "",
        "{\"languages\": [\"English\"], \"phrases\": {",
        "[]",
        R"({"phrases": {}})",
        R"({"languages": "English", "phrases": {}})",
        R"({"languages": ["English", "Klingon"], "phrases": {}})",
        R"({"languages": ["English", "English"], "phrases": {}})",
        R"({"languages": ["French"], "phrases": {"a": {"French": "x"}}})",
        R"({"languages": ["English"], "phrases": ["a"]})",
        R"({"languages": ["English"], "phrases": {"a": "text"}})",
        R"({"languages": ["English"], "phrases": {"a": {"French": "x"}}})",
        R"({"languages": ["English"], "phrases": {"a": {"English": 5}}})",
        "{\"languages\": [\"English\"], \"phrases\": {\"a\": {\"English\": \"\xff\xfe\"}}}",
        // Nested far deeper than any recursive walk of the value could go.
        R"({"languages": ["English", )" + std::string(400000, '[') + std::string(400000, ']') +
            R"(], "phrases": {}})",
    };
    for (const std::string& text : cases) {
        host::LogCapture log;
        host::MemoryPreferenceStore store;
        // The table starts out filled, so the checks below show that a failed load also drops the
        // phrases and languages it had before.
        auto table = loadedTable(&store);
        ASSERT_FALSE(table->empty());
        EXPECT_FALSE(table->load(text, "bad.json")) << text;
        EXPECT_TRUE(table->empty()) << text;
        EXPECT_TRUE(table->languages().empty()) << text;
        EXPECT_EQ(table->text("stage"), "stage") << text;
        // The log is new for each case, so this means one error per failed load, and it names the
        // source passed to load.
        EXPECT_EQ(log.count(LogLevel::Error), 1) << text;
        EXPECT_EQ(log.count(LogLevel::Error, "bad.json"), 1) << text;
    }
}

TEST(LocalizationLoad, MissingFileLeavesAnEmptyTable) {
    host::LogCapture log;
    LocalizationTable table;
    // A file that cannot be read gives false and one error with its path, not an exception.
    EXPECT_FALSE(table.loadFile("/nonexistent/phrases.json"));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(log.count(LogLevel::Error, "/nonexistent/phrases.json"), 1);
}

// The shipped phrase file: what the screens ask for is there in every language.
TEST(LocalizationLoad, ShippedPhrasesCoverEveryLanguage) {
    host::LogCapture log;
    host::MemoryPreferenceStore store;
    LocalizationTable table(&store);
    ASSERT_TRUE(table.loadDefault());
    EXPECT_EQ(table.languages().size(), host::kLanguageNames.size());

    const std::vector<std::string> formats = {"stage", "missed_dffrences"};
    // These two are listed in plain as well and only get a further check for their numbers, so the
    // count at the end leaves them out.
    const std::vector<std::string> continueOffers = {"ask_is_use_coin_or_watch_video_add_time",
                                                     "ask_is_use_coin_add_time"};
    const std::vector<std::string> plain = {"out_of_time",
                                            "ask_is_use_coin_or_watch_video_add_time",
                                            "ask_is_watch_video_add_time",
                                            "ask_is_use_coin_add_time",
                                            "no_more_coins_has_video",
                                            "no_more_coins_no_video",
                                            "paused",
                                            "resume",
                                            "how_to_play",
                                            "leave",
                                            "game_over",
                                            "replay",
                                            "stage_finished",
                                            "all_found",
                                            "next_stage",
                                            "video_for_coins",
                                            "coins_received",
                                            "use_coins",
                                            "watch_video",
                                            "no_thanks",
                                            "no_more_pictures",
                                            "restart",
                                            "get_coins",
                                            "close",
                                            "got_it",
                                            "item_time",
                                            "item_reveal",
                                            "guide_find",
                                            "guide_time",
                                            "guide_zoom",
                                            "demo_hello",
                                            "store_title",
                                            "store_no_video",
                                            "app_name",
                                            "home_subtitle",
                                            "home_play",
                                            "home_store",
                                            "home_rate",
                                            "home_language",
                                            "home_more",
                                            "home_no_ads",
                                            "home_restore",
                                            "ads_removed_title",
                                            "ads_removed_message",
                                            "ok",
                                            "roulette_title",
                                            "roulette_spin",
                                            "roulette_spin_again",
                                            "language_title",
                                            "placeholder_game",
                                            "back_home",
                                            "stage_unavailable",
                                            "stage_damaged",
                                            "try_again"};
    for (std::string_view language : host::kLanguageNames) {
        ASSERT_TRUE(table.setCurrentLanguage(std::string(language)));
        for (const auto& phrase : formats) {
            const auto text = table.textIn(phrase, std::string(language));
            // An ASSERT and not an EXPECT, because the next line reads through the optional and
            // must not run when it is empty.
            ASSERT_TRUE(text.has_value()) << phrase << " " << language;
            EXPECT_NE(text->find("{0}"), std::string::npos) << phrase << " " << language;
            EXPECT_NE(table.format(phrase, 47).find("47"), std::string::npos) << phrase;
        }
        for (const auto& phrase : plain) {
            const auto text = table.textIn(phrase, std::string(language));
            ASSERT_TRUE(text.has_value()) << phrase << " " << language;
            EXPECT_FALSE(text->empty());
            EXPECT_EQ(text->find('{'), std::string::npos) << phrase << " " << language;
        }
        for (const auto& phrase : continueOffers) {
            const std::string text = table.text(phrase);
            EXPECT_NE(text.find('5'), std::string::npos)
                << "price in " << phrase << " " << language;
            EXPECT_NE(text.find("25"), std::string::npos)
                << "seconds in " << phrase << " " << language;
        }
        EXPECT_NE(table.text("ask_is_watch_video_add_time").find("25"), std::string::npos)
            << language;
    }
    // The count is exact: a phrase added to the shipped file has to be listed in formats or plain
    // too, or this fails.
    EXPECT_EQ(table.phraseNames().size(), formats.size() + plain.size());
    // A lookup that fell back to English would have left a warning, so this also covers the calls
    // of text above.
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

TEST(LocalizedText, WritesOnEnableAndFollowsTheLanguageWhileEnabled) {
    host::testing::Harness h;
    host::MemoryPreferenceStore store;
    auto table = loadedTable(&store);
    auto& object = h.engine().createObject("LevelText");
    // The object is inactive while it is put together. On an active one the component would be
    // enabled as it is added, before setTable has given it this table.
    object.setActive(false);
    auto& label = object.addComponent<FakeLabel>();
    auto& localized =
        object.addComponent<host::LocalizedText>("stage", std::vector<std::string>{"4"});
    localized.setTable(table.get());
    EXPECT_EQ(label.writes, 0);
    object.setActive(true);
    EXPECT_EQ(label.value, "Stage 4");

    EXPECT_EQ(label.language, "English");
    table->setCurrentLanguage("French");
    EXPECT_EQ(label.value, "Niveau 4");
    EXPECT_EQ(label.language, "French") << "the label's font follows the language of its text";
    // A change of format while enabled is written at once, without waiting for a language change.
    localized.setFormat("stage", 5);
    EXPECT_EQ(label.value, "Niveau 5");

    // Disabled: it stops listening, and catches up when enabled again.
    localized.setEnabled(false);
    EXPECT_EQ(table->languageChanged().count(), 0);
    // The count is kept because it would also show a write that left the text the same.
    const int writes = label.writes;
    table->setCurrentLanguage("German");
    EXPECT_EQ(label.writes, writes);
    EXPECT_EQ(label.value, "Niveau 5");
    localized.setEnabled(true);
    EXPECT_EQ(label.value, "Level 5");
    EXPECT_EQ(table->languageChanged().count(), 1);

    // An inactive object is the same as a disabled label.
    object.setActive(false);
    EXPECT_EQ(table->languageChanged().count(), 0);
    object.setActive(true);
    EXPECT_EQ(table->languageChanged().count(), 1);

    h.engine().destroy(&object);
    // The destruction is finished by this step, and with it the component stops listening.
    h.step();
    EXPECT_EQ(table->languageChanged().count(), 0);
    table->setCurrentLanguage("Japanese"); // would reach a freed label if it still listened
    EXPECT_EQ(h.errorCount(), 0);
}

TEST(LocalizedText, UsesTheProcessWideTableAndSurvivesItsReplacement) {
    host::testing::Harness h;
    host::MemoryPreferenceStore store;
    LocalizationTable::setInstance(loadedTable(&store));
    auto& object = h.engine().createObject("Tip");
    auto& label = object.addComponent<FakeLabel>();
    object.addComponent<host::LocalizedText>("only_english");
    EXPECT_EQ(label.value, "Only English");
    LocalizationTable::instance().setCurrentLanguage("French");
    EXPECT_EQ(label.value, "Only English"); // falls back, still written

    // Its old table gone, disabling must not reach it.
    LocalizationTable::setInstance(loadedTable(&store));
    // Replacing the instance destroyed the first table while the component was still listening to
    // it. Switching off must cope with that, and switching on takes up the new instance, which
    // ends with exactly one listener.
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(LocalizationTable::instance().languageChanged().count(), 1);
    // The instance uses the local store, so it is cleared before store goes out of scope.
    LocalizationTable::setInstance(nullptr);
    EXPECT_EQ(h.errorCount(), 0);
}

TEST(LocalizedText, WithoutALabelWarnsOnce) {
    host::testing::Harness h;
    host::MemoryPreferenceStore store;
    auto table = loadedTable(&store);
    auto& object = h.engine().createObject("Bare");
    object.setActive(false);
    // No FakeLabel is added, so there is nothing to write to. Enabling and the two language
    // changes are three attempts, and together they give one warning.
    object.addComponent<host::LocalizedText>("stage").setTable(table.get());
    object.setActive(true);
    table->setCurrentLanguage("French");
    table->setCurrentLanguage("German");
    EXPECT_EQ(h.log().count(LogLevel::Warning, "has no text label"), 1);
}

} // namespace
