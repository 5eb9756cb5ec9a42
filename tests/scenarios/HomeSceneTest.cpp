/*
 * Builds the home scene in a simulated engine, works it by button presses and passing time, and
 * compares what the screen shows with the coins, the stored values and the ad state behind it.
 * Constructing a HomeScenario is a process start: by default with an empty store on 23 December
 * 2026, or from a HomeStart that carries the stored entries and the date of the test's choice.
 * Objects are found by their path in the scene, and time moves when a test steps or runs the
 * harness. Such a first start opens the roulette over the screen, so tests that press the home
 * buttons close it first. Game services and preferences are shared by the whole program, so
 * scenarios follow one another and hand over their state as a copied map of entries.
 */
#include "HomeScenario.h"
#include "game/coins/StoreConstants.h"
#include "game/home/LanguageDialog.h"
#include "game/platform/ADManager.h"
#include "game/platform/PlatformConstants.h"
#include "game/shell/AudioManager.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizedText.h"
#include "host/tween/Tweens.h"
#include "host/ui/UIImage.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::HomeScenario;
using testing::HomeStart;
using testing::StoredEntries;

const std::string kSafe = "Canvas/SafeArea";
// Built from kSafe, so it has to stay below it: objects at namespace scope are initialised in the
// order they are declared within a file.
const std::string kFold = kSafe + "/ButtonGroup/Panel";
const std::string kRemovedDialog = "Canvas/RemovedADsSuccessDialog";

// The stored values of an earlier process, written through the game's own encryption.
StoredEntries earlierProcess(int hasFirstReward, int lastDay, int startCount, int coins) {
    // Gone when the function returns, which is before the caller builds its own HomeScenario.
    host::testing::Harness scratch;
    auto store = std::make_unique<host::MemoryPreferenceStore>();
    // Taken before the move, which leaves the pointer null. The store itself lives on in Services,
    // so the reference stays good for reading it back.
    host::MemoryPreferenceStore& raw = *store;
    host::Services::setPrefs(std::move(store));
    MyPlayerPrefs::SetInt(GameConstants::has_first_reward, hasFirstReward);
    MyPlayerPrefs::SetInt(GameConstants::key_last_daily_reward_day, lastDay);
    MyPlayerPrefs::SetInt(GameConstants::game_start_up_count, startCount);
    MyPlayerPrefs::SetInt(StoreConstants::key_coins_count, coins);
    StoredEntries out;
    // Walks the raw keys instead of asking by the game's own names, so the copy holds the names
    // and texts exactly as the writes left them in the store.
    for (const std::string& key : raw.keys()) {
        out[key] = raw.getString(key);
    }
    return out;
}

TEST(HomeStartUp, TheFirstStartEverGivesTenCoinsOpensTheRouletteAndStoresTheDay) {
    HomeScenario s;
    EXPECT_EQ(CoinStore::getCoinCount(), 10);
    EXPECT_EQ(s.textOf("CoinBt/CoinCount"), "10");
    EXPECT_TRUE(s.shown("CoinBt/ChangeTip"));
    EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "+10");
    EXPECT_NE(s.roulette(), nullptr);
    EXPECT_EQ(HomeScenario::stored(GameConstants::has_first_reward), 1);
    // A day is stored as year * 10000 + month * 100 + day, here 2026 * 10000 + 12 * 100 + 23, so a
    // later date is a greater number.
    EXPECT_EQ(HomeScenario::stored(GameConstants::key_last_daily_reward_day), 20261223);
    EXPECT_EQ(HomeScenario::stored(GameConstants::game_start_up_count), 1);
    EXPECT_FALSE(HomeSceneUI::isFirstStartGame);
    EXPECT_TRUE(s.home().PlayPulseSequence().isPlaying());
    EXPECT_EQ(s.h.errorCount(), 0);
}

TEST(HomeStartUp, TheBannerIsAskedForOneSecondAfterTheStart) {
    HomeScenario s;
    // 0.95 s stops short of the second and the next 0.1 s ends at 1.05 s, which brackets the
    // moment without relying on one exact frame.
    s.h.runFor(0.95f);
    EXPECT_FALSE(s.shown("CrossPlatformTest/SafeArea/BottomBanner"));
    s.h.runFor(0.1f);
    EXPECT_TRUE(s.shown("CrossPlatformTest/SafeArea/BottomBanner"));
}

TEST(HomeStartUp, ThePlayButtonPulsesToOnePointTwoAndBackEveryThreeSeconds) {
    HomeScenario s;
    host::SceneObject& play = *s.findPath(kSafe + "/PlayBt");
    // One loop grows until 1.0 s, is back at scale 1 by 1.5 s and rests there until 3.0 s. The
    // three waits below add up to 4.0 s, which is 1.0 s into the second loop: the peak again, with
    // one loop completed.
    EXPECT_FLOAT_EQ(s.home().PlayPulseSequence().duration(), 3.0f);
    s.h.runFor(1.0f);
    EXPECT_NEAR(play.localScale().x, 1.2f, 1e-3f);
    s.h.runFor(0.5f);
    EXPECT_NEAR(play.localScale().x, 1.0f, 1e-3f);
    s.h.runFor(2.5f); // a second loop, again from 1
    EXPECT_NEAR(play.localScale().x, 1.2f, 1e-3f);
    EXPECT_EQ(s.home().PlayPulseSequence().completedLoops(), 1);
}

// A later process start: what the store holds decides the gift, the roulette and the count.
struct LaterStart {
    const char* name;
    // The stored day in its packed form; 0 stands for a store that has never seen an offer.
    int lastDay;
    std::tm today;
    bool roulette;
    // Moves to today's date when the roulette is offered and otherwise stays equal to lastDay,
    // even if today is earlier.
    int storedDayAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must share the namespace of
// LaterStart. Without it a failing case would be printed as raw bytes.
void PrintTo(const LaterStart& c, std::ostream* out) {
    *out << c.name;
}

class HomeLaterStart : public ::testing::TestWithParam<LaterStart> {};

TEST_P(HomeLaterStart, OffersTheRouletteOnlyOnADateAfterTheStoredOne) {
    const LaterStart& c = GetParam();
    HomeStart start;
    // First gift taken, four starts, three coins: this start must make the count 5 and leave the
    // coins at 3, where a repeated gift would show as 13. The entries are made before the scenario
    // because both install a store in Services.
    start.stored = earlierProcess(1, c.lastDay, 4, 3);
    start.today = c.today;
    HomeScenario s(start);
    EXPECT_EQ(s.roulette() != nullptr, c.roulette);
    EXPECT_EQ(HomeScenario::stored(GameConstants::key_last_daily_reward_day), c.storedDayAfter);
    EXPECT_EQ(HomeScenario::stored(GameConstants::game_start_up_count), 5);
    EXPECT_EQ(CoinStore::getCoinCount(), 3) << "the welcome gift is given once";
    EXPECT_FALSE(s.shown("CoinBt/ChangeTip"));
    EXPECT_EQ(s.h.errorCount(), 0);
}

// DateWentBack tells "later" from "merely different": 20261222 is below 20261223, so nothing is
// offered. NextYear shows that the year weighs most, 20270101 being above 20261231 although its
// month and day are smaller.
INSTANTIATE_TEST_SUITE_P(
    Dates, HomeLaterStart,
    ::testing::Values(
        LaterStart{"SameDate", 20261223, host::makeLocalTime(2026, 12, 23), false, 20261223},
        LaterStart{"NextDate", 20261223, host::makeLocalTime(2026, 12, 24), true, 20261224},
        LaterStart{"NextYear", 20261231, host::makeLocalTime(2027, 1, 1), true, 20270101},
        LaterStart{"DateWentBack", 20261223, host::makeLocalTime(2026, 12, 22), false, 20261223},
        LaterStart{"NeverOffered", 0, host::makeLocalTime(2026, 12, 23), true, 20261223}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HomeStartUp, ARouletteClosedWithoutSpinningUsesUpTheDayAndTheNextDateOffersItAgain) {
    StoredEntries left;
    {
        // Each block is one process. Its scenario ends with the block, and what passes to the next
        // is the map in left.
        HomeScenario s;
        ASSERT_NE(s.roulette(), nullptr);
        s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
        EXPECT_EQ(s.roulette(), nullptr);
        EXPECT_EQ(CoinStore::getCoinCount(), 10) << "no spin, no coins";
        left = s.stored();
    }
    {
        HomeStart sameDay;
        sameDay.stored = left;
        HomeScenario s(sameDay);
        EXPECT_EQ(s.roulette(), nullptr);
        left = s.stored();
    }
    HomeStart nextDay;
    nextDay.stored = left;
    nextDay.today = host::makeLocalTime(2026, 12, 24);
    HomeScenario s(nextDay);
    EXPECT_NE(s.roulette(), nullptr);
    // One start for each of the three scenarios, the roulette having been offered in the first and
    // the last.
    EXPECT_EQ(HomeScenario::stored(GameConstants::game_start_up_count), 3);
    EXPECT_EQ(CoinStore::getCoinCount(), 10);
}

TEST(HomeStartUp, ComingBackFromTheGameSceneRepeatsNeitherTheRouletteNorTheGift) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    s.h.runFor(1.0f);
    s.press(kSafe + "/PlayBt/Button");
    s.h.step();
    EXPECT_EQ(s.h.engine().currentSceneName(), GameConstants::scene_name_game);
    EXPECT_EQ(host::Tweens::activeCount(s.h.engine()), 0) << "leaving stops every tween";

    // The game scene leads home again; the next day has begun meanwhile.
    host::Services::setClock(std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 24)));
    // The clock is moved before the load, so a repeated daily check would find 20261224 above the
    // stored 20261223 and open the roulette. Its absence below therefore shows that no check was
    // made.
    s.h.engine().loadScene(GameConstants::scene_name_home);
    s.h.step(2);
    EXPECT_EQ(s.h.engine().currentSceneName(), GameConstants::scene_name_home);
    EXPECT_EQ(s.roulette(), nullptr);
    EXPECT_EQ(CoinStore::getCoinCount(), 10);
    EXPECT_FALSE(s.shown("CoinBt/ChangeTip"));
    EXPECT_EQ(HomeScenario::stored(GameConstants::game_start_up_count), 1);
    EXPECT_EQ(HomeScenario::stored(GameConstants::key_last_daily_reward_day), 20261223);
    // Leaving the scene had stopped all tweens, so a playing pulse must have been started by the
    // second load.
    EXPECT_TRUE(s.home().PlayPulseSequence().isPlaying());
    int dispatchers = 0;
    for (host::SceneObject* root : s.h.engine().roots()) {
        dispatchers += root->name() == PlatformConstants::dispatcher_object_name ? 1 : 0;
    }
    EXPECT_EQ(dispatchers, 1) << "the global objects are made once per process";
    EXPECT_EQ(s.h.errorCount(), 0);
}

// The ad removal from the fold-out panel: bought, restored, or neither.
struct AdRemoval {
    const char* name;
    const char* button;
    bool buySucceeds;
    // The product names that the simulated platform hands back when a restore is asked for.
    std::vector<std::string> restorable;
    bool removed;
    bool buttonsHidden;
    bool dialogShown;
};

void PrintTo(const AdRemoval& c, std::ostream* out) {
    *out << c.name;
}

class HomeAdRemoval : public ::testing::TestWithParam<AdRemoval> {};

TEST_P(HomeAdRemoval, OnlyASuccessfulPurchaseChangesTheScreen) {
    const AdRemoval& c = GetParam();
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    s.h.runFor(1.0f);
    // Without a banner on screen here, its absence after the purchase would prove nothing.
    ASSERT_TRUE(s.shown("CrossPlatformTest/SafeArea/BottomBanner"));
    // The platform's answers are set before the press because the outcome is checked straight
    // after it, with no frame in between.
    s.platform->buySucceeds = c.buySucceeds;
    s.platform->restorable = c.restorable;
    s.press(kSafe + "/MoreBt");
    // Gives the fold-out time to open, since its buttons take no presses while it is folded away.
    s.h.runFor(0.3f);
    s.press(kFold + "/" + c.button);

    EXPECT_EQ(ADManager::IsRemovedADsForever(), c.removed);
    if (c.removed) { // on disk at once, bought or restored
        // static_cast makes no check at run time, so the scenario must be running on a
        // MemoryPreferenceStore.
        EXPECT_FALSE(
            static_cast<host::MemoryPreferenceStore&>(host::Services::prefs()).hasUnsavedChanges());
    }
    EXPECT_EQ(s.shown("CrossPlatformTest/SafeArea/BottomBanner"), !c.removed);
    EXPECT_EQ(s.shown(kFold + "/NoADsBt"), !c.buttonsHidden);
    EXPECT_EQ(s.shown(kFold + "/RestoreBt"), !c.buttonsHidden);
    EXPECT_EQ(s.shown(kRemovedDialog), c.dialogShown);
    if (c.dialogShown) {
        s.press(kRemovedDialog + "/Panel/OkBt");
        EXPECT_FALSE(s.shown(kRemovedDialog));
    }
    if (c.removed) { // forced adverts are gone too
        ADManager::ForceShowScreenAD(false);
        EXPECT_FALSE(s.shown("CrossPlatformTest/ScreenAD"));
    }
    EXPECT_EQ(s.h.errorCount(), 0);
}

// Bought and Restored both remove the adverts, but a restore leaves the two buttons in place and
// opens no dialog. RestoredOtherItem hands back a coin pack, which must not count as the ad
// removal.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HomeAdRemoval,
    ::testing::Values(
        AdRemoval{"Bought", "NoADsBt", true, {}, true, true, true},
        AdRemoval{"PurchaseFailed", "NoADsBt", false, {}, false, false, false},
        AdRemoval{"Restored", "RestoreBt", true, {"velmora_remove_ads"}, true, false, false},
        AdRemoval{
            "RestoredOtherItem", "RestoreBt", true, {"velmora_coins_30"}, false, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HomeScreen, TheFoldOutToggleTwiceReturnsTheStateToItsFirstValue) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    host::Animator& animator = *s.home().btGroupAnimator;
    EXPECT_FALSE(animator.getBool("state"));
    EXPECT_FALSE(s.shown(kFold));
    s.press(kSafe + "/MoreBt");
    // The animator's flag flips within the press, while the panel needs the following 0.3 s to
    // reach its full height.
    EXPECT_TRUE(animator.getBool("state"));
    s.h.runFor(0.3f);
    EXPECT_TRUE(s.shown(kFold + "/NoADsBt"));
    EXPECT_FLOAT_EQ(s.findPath(kFold)->localScale().y, 1.0f);
    s.press(kSafe + "/MoreBt");
    EXPECT_FALSE(animator.getBool("state"));
    s.h.runFor(0.3f);
    EXPECT_FALSE(s.shown(kFold)) << "folded away, its buttons take no presses";
}

TEST(HomeScreen, TheSwitchesClickBeforeTheyFlip) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    // A baseline, because closing the roulette may already have clicked.
    const int clicks = s.soundsOf("sounds/click");
    s.press(kSafe + "/SoundBt");
    EXPECT_FALSE(AudioManager::Instance()->IsSoundOpened());
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1) << "heard while sound goes off";
    EXPECT_EQ(s.findPath(kSafe + "/SoundBt")->getComponent<host::UIImage>()->sprite(),
              AudioManager::Instance()->soundDisableImage);
    // The click is tried before the switch flips, while sound is still off, so the count stays
    // where the first press left it.
    s.press(kSafe + "/SoundBt");
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1) << "silent while sound comes on";
    s.press(kSafe + "/MusicBt");
    EXPECT_FALSE(AudioManager::Instance()->IsMusicOpened());
    EXPECT_EQ(s.findPath(kSafe + "/MusicBt")->getComponent<host::UIImage>()->sprite(),
              AudioManager::Instance()->musicDisableImage);
}

TEST(HomeScreen, TheStoreHidesTheBannerAndItsGrantsShowOnTheCounter) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    s.h.runFor(1.0f);
    s.press(kSafe + "/StoreBt");
    ASSERT_TRUE(s.shown("CoinStore(Clone)"));
    EXPECT_FALSE(s.shown("CrossPlatformTest/SafeArea/BottomBanner"));
    // The start is now 3.5 s past, so the "+10" tip has gone and the "+30" below can come from the
    // pack alone: 10 + 30 = 40 coins.
    s.h.runFor(2.5f); // the welcome tip is over
    s.press("CoinStore(Clone)/Panel/Pack30");
    EXPECT_EQ(CoinStore::getCoinCount(), 40);
    EXPECT_EQ(s.textOf("CoinBt/CoinCount"), "40");
    EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "+30");
    s.close("CoinStore(Clone)/Panel/Close");
    s.h.step();
    EXPECT_TRUE(s.shown("CrossPlatformTest/SafeArea/BottomBanner"))
        << "asked for once the panel is gone";
}

TEST(HomeScreen, TheRateButtonAsksThePlatformToRate) {
    HomeScenario s;
    s.close(std::string(HomeScenario::kRoulette) + "/Panel/Close");
    s.press(kSafe + "/RateBt");
    EXPECT_TRUE(s.h.log().contains("BasePlatformUtils.RateGame"));
}

// Every label of the home screen and of its dialogs shows a phrase of the table, which has a text
// in each of the twelve languages, and follows a change of language at once. The labels left out
// show numbers or the languages' own names.
TEST(HomeScreen, EveryLabelIsLocalizedInTheTwelveLanguagesAndFollowsAChange) {
    // The roulette is left open here, so its labels are walked along with the others.
    HomeScenario s;
    s.home().btGroupAnimator->setBool("state", true); // shows the fold-out's labels
    LanguageDialog::Show(*s.home().canvasTransform);
    s.h.engine().instantiate(CoinStore::kTemplateName, &s.home().canvasTransform->sceneObject());
    s.home().removedADsSuccessDialog->setActive(true);
    // Lets the fold-out open, because the walk skips labels that are not active in the hierarchy.
    s.h.runFor(0.3f);

    const std::set<std::string> notWords = {"CoinCount", "ChangeTip", "Count",
                                            "Amount",    "Text",      "Reward"};
    std::vector<host::UIText*> labels;
    std::vector<host::SceneObject*> pending(s.h.engine().roots());
    // A depth-first walk with its own stack. Children are pushed before any test of the object, so
    // skipping an object does not skip what lies beneath it.
    while (!pending.empty()) {
        host::SceneObject* object = pending.back();
        pending.pop_back();
        for (host::SceneObject* child : object->children()) {
            pending.push_back(child);
        }
        auto* text = object->getComponent<host::UIText>();
        const bool endonym = object->name() == "Label" && object->parent() &&
                             object->parent()->getComponent<LanguageButton>();
        // rfind with position 0 can match at the very start alone, which makes it a test for the
        // prefix "FPS".
        if (!text || endonym || !object->activeInHierarchy() || notWords.count(object->name()) ||
            object->name().rfind("FPS", 0) == 0) {
            continue;
        }
        // The ad simulator's imitations are the advert network's, not the game's.
        bool inSimulator = false;
        for (host::SceneObject* up = object; up; up = up->parent()) {
            inSimulator = inSimulator || up->name() == "CrossPlatformTest";
        }
        if (inSimulator) {
            continue;
        }
        // Stops the test at the first label without a phrase, which also lets the language loop
        // use the component without a null check.
        ASSERT_NE(object->getComponent<host::LocalizedText>(), nullptr)
            << object->name() << " shows \"" << text->text() << "\" without a phrase";
        labels.push_back(text);
    }
    ASSERT_GE(labels.size(), 16u); // the count of the labels above: none was missed

    host::LocalizationTable& table = host::LocalizationTable::instance();
    for (std::string_view language : host::kLanguageNames) {
        ASSERT_TRUE(table.setCurrentLanguage(std::string(language)));
        // No frame is stepped after the language is set, so each label must have taken its new
        // text within that call.
        for (host::UIText* text : labels) {
            const std::string& phrase = text->getComponent<host::LocalizedText>()->phrase();
            const auto expected = table.textIn(phrase, std::string(language));
            ASSERT_TRUE(expected && !expected->empty()) << phrase << " in " << language;
            EXPECT_EQ(text->text(), *expected) << phrase << " in " << language;
        }
    }
    // Counts the warnings of the whole run, the building of the screen included.
    EXPECT_EQ(s.h.log().count(host::LogLevel::Warning), 0) << "no phrase fell back to English";
}

} // namespace
} // namespace velmora
