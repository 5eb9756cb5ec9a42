/*
 * Runs the language dialog inside a home scenario with simulated presses and reads the outcome
 * from the dialog, the labels, the localization table and the saved preferences. A test builds its
 * own scenario and calls openDialog first, then presses or closes and compares. The table is one
 * shared instance, so a switch made through the dialog is visible there too. The returned dialog
 * belongs to the scene and must not be used after it is closed.
 */
#include "game/home/LanguageDialog.h"

#include "HomeScenario.h"
#include "host/ui/UIImage.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using testing::HomeScenario;

const std::string kDialog = "LanguageDialog(Clone)";
const std::string kPanel = kDialog + "/Panel";

// The home screen with the roulette closed and the language dialog opened from its button.
LanguageDialog& openDialog(HomeScenario& s) {
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    s.press("Canvas/SafeArea/LanguageBt");
    s.h.step(); // the dialog's first frame marks the buttons
    return *s.findPath(kDialog)->getComponent<LanguageDialog>();
}

// The languages whose buttons show the selected picture.
std::vector<std::string> marked(const LanguageDialog& dialog) {
    std::vector<std::string> out;
    for (const auto& button : dialog.buttons) {
        // The mark is recognised by comparing a button's sprite with the dialog's selectedImage.
        // Comparing the whole result with a one-element list therefore also fails when a second
        // button keeps the mark.
        if (button->getComponent<host::UIImage>()->sprite() == dialog.selectedImage) {
            out.push_back(button->languageName);
        }
    }
    return out;
}

TEST(LanguageDialog, ItHasOneButtonPerLanguageAndMarksTheCurrentOne) {
    HomeScenario s;
    LanguageDialog& dialog = openDialog(s);
    ASSERT_EQ(dialog.buttons.size(), host::kLanguageNames.size());
    for (std::string_view name : host::kLanguageNames) {
        EXPECT_NE(s.findPath(kPanel + "/" + std::string(name)), nullptr) << name;
    }
    EXPECT_EQ(dialog.CurrentLanguage(), "English");
    EXPECT_EQ(marked(dialog), std::vector<std::string>{"English"});
}

TEST(LanguageDialog, TheCurrentLanguagesButtonOnlyClicks) {
    HomeScenario s;
    LanguageDialog& dialog = openDialog(s);
    // Both counts are taken after opening, so whatever the opening presses added is left out.
    const int clicks = s.soundsOf("sounds/click");
    const int saves = s.saves();
    int changes = 0;
    // Counting the event reveals a switch from English to English, which the current language
    // alone could not show.
    host::LocalizationTable::instance().languageChanged().add(
        host::StringEvent::CallbackType::of(s.h.life(), [&](const std::string&) { ++changes; }));
    s.press(kPanel + "/English");
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(marked(dialog), std::vector<std::string>{"English"});
    EXPECT_EQ(s.saves(), saves);
}

// Each language's button switches every text at once, before the dialog closes.
class LanguageSwitch : public ::testing::TestWithParam<std::string_view> {};

TEST_P(LanguageSwitch, APressSwitchesTheTextsAtOnceAndMovesTheMark) {
    const std::string language(GetParam());
    HomeScenario s;
    LanguageDialog& dialog = openDialog(s);
    host::LocalizationTable& table = host::LocalizationTable::instance();
    s.press(kPanel + "/" + language);
    EXPECT_EQ(table.currentLanguage(), language);
    EXPECT_EQ(dialog.CurrentLanguage(), language);
    EXPECT_EQ(marked(dialog), std::vector<std::string>{language});
    // textIn takes the language explicitly, so the expected text does not depend on the table
    // having switched. One label lies on the home screen, the next in the dialog itself.
    EXPECT_EQ(s.textOf("Canvas/SafeArea/PlayBt/Button/Label"), table.textIn("home_play", language));
    EXPECT_EQ(s.textOf(kPanel + "/Title"), table.textIn("language_title", language));
    EXPECT_TRUE(s.shown(kDialog)) << "still open";
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so a language
// name with a space or hyphen would need converting here.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageSwitch,
                         ::testing::ValuesIn(host::kLanguageNames.begin(),
                                             host::kLanguageNames.end()),
                         [](const auto& param) { return std::string(param.param); });

TEST(LanguageDialog, ClosingFlushesTheStoreWithTheChoiceOrWithoutAChange) {
    {
        // The inner block destroys this scenario before the next one is built, so two never use
        // the shared localization table at once.
        HomeScenario s;
        openDialog(s);
        const int saves = s.saves();
        s.close(kPanel + "/Close");
        EXPECT_EQ(s.findPath(kDialog), nullptr);
        EXPECT_EQ(s.saves(), saves + 1) << "flushed without a change";
    }
    HomeScenario s;
    openDialog(s);
    s.press(kPanel + "/Japanese");
    // The press leaves the choice unsaved. Without this check, the one after closing could not
    // tell that closing did the saving.
    EXPECT_TRUE(s.prefs->hasUnsavedChanges());
    s.close(kPanel + "/Close");
    EXPECT_FALSE(s.prefs->hasUnsavedChanges());
    EXPECT_EQ(s.prefs->getString(host::LocalizationTable::kLanguageKey), "Japanese");
    EXPECT_EQ(host::LocalizationTable::instance().currentLanguage(), "Japanese");
    EXPECT_EQ(s.h.errorCount(), 0);
}

} // namespace
} // namespace velmora
