/*
 * Drives one coin counter through CoinsScenario and checks its balance text, the floating tip for
 * a change and the store it opens. The balance and the change arrive separately: a test stores the
 * balance with CoinStore::setCoinCount and then hands the change to updateCoinsUIText. The tip is
 * checked by running the harness for set stretches of time on either side of its start, rest and
 * end. The table tests build a new scenario for each row, so no balance or open store carries
 * over.
 */
#include "CoinsScenario.h"
#include "game/state/TheGame.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using testing::CoinsScenario;

TEST(CoinCounter, ShowsTheStoredBalanceAndTheSignedChange) {
    struct Case {
        int balance;
        int change;
        const char* tip; // nullptr: no tip
    };
    const Case cases[] = {{40, 5, "+5"}, {35, -5, "-5"}, {9, 0, nullptr}, {320, 320, "+320"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        CoinsScenario s;
        CoinStore::setCoinCount(c.balance);
        // The counter reads its number from the store and does not add the change itself: with 35
        // stored and -5 passed it shows "35" and "-5". The new balance must therefore be stored
        // before this call.
        s.counter->updateCoinsUIText(c.change);
        EXPECT_EQ(s.textOf("CoinBt/CoinCount"), std::to_string(c.balance));
        EXPECT_EQ(s.shown("CoinBt/ChangeTip"), c.tip != nullptr);
        if (c.tip) {
            EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), c.tip);
        }
    }
}

TEST(CoinCounter, ATipRisesStaysAndHides) {
    CoinsScenario s;
    s.counter->updateCoinsUIText(5);
    auto* tip = s.findPath("CoinBt/ChangeTip")->getComponent<host::RectTransform>();
    EXPECT_EQ(tip->anchoredPosition().y, 0.0f);
    s.h.runFor(0.25f);
    EXPECT_NEAR(tip->anchoredPosition().y, CoinBt::kTipRise, 0.01f);
    // This brings the time to 0.25 + 1.95 = 2.2 s, just before the tip's end at 2.25 s; the next
    // 0.1 s passes it.
    s.h.runFor(1.95f);
    EXPECT_TRUE(s.shown("CoinBt/ChangeTip"));
    s.h.runFor(0.1f);
    EXPECT_FALSE(s.shown("CoinBt/ChangeTip"));
}

TEST(CoinCounter, ASecondChangeKillsTheRunningTipAndRestartsFromTheAnchor) {
    CoinsScenario s;
    s.counter->updateCoinsUIText(5);
    s.h.runFor(1.0f);
    s.counter->updateCoinsUIText(-5);
    auto* tip = s.findPath("CoinBt/ChangeTip")->getComponent<host::RectTransform>();
    EXPECT_EQ(tip->anchoredPosition().y, 0.0f) << "back at its anchor";
    EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "-5");
    s.h.runFor(1.5f); // past the first tip's end (2.25 s after it began)
    EXPECT_TRUE(s.shown("CoinBt/ChangeTip"));
    s.h.runFor(0.7f); // 2.2 s after the second change
    EXPECT_TRUE(s.shown("CoinBt/ChangeTip"));
    s.h.runFor(0.1f);
    EXPECT_FALSE(s.shown("CoinBt/ChangeTip"));
}

TEST(CoinCounter, PressingOpensTheStoreUnlessTheGameIsInAPreventedState) {
    struct Case {
        GameState state;
        bool opens;
    };
    const Case cases[] = {
        {GameState::Playing, true}, {GameState::GameOver, false}, {GameState::Finished, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        CoinsScenario s;
        s.counter->preventOpenStates = {GameState::GameOver, GameState::Finished};
        int opened = 0;
        int closed = 0;
        s.counter->OnOpenCoinStoreEvents.add(
            host::VoidEvent::CallbackType::of(s.life, [&opened] { ++opened; }));
        s.counter->OnCloseCoinStoreEvents.add(
            host::VoidEvent::CallbackType::of(s.life, [&closed] { ++closed; }));
        TheGame::Instance().SetCurrentState(c.state);

        const int clicks = s.soundsOf("sounds/click");
        s.press("CoinBt");
        // The click sounds even when the state keeps the store shut, so the count rises by one in
        // all three cases.
        EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(s.findPath("CoinStore(Clone)") != nullptr, c.opens);
        if (!c.opens) {
            continue;
        }
        // A purchase in the store it opened reaches the counter; closing is reported back.
        s.press("CoinStore(Clone)/Panel/Pack30");
        // The scenario began with empty preferences, so the balance after the pack equals the pack
        // itself.
        EXPECT_EQ(s.textOf("CoinBt/CoinCount"), "30");
        EXPECT_EQ(s.textOf("CoinBt/ChangeTip"), "+30");
        s.press("CoinStore(Clone)/Panel/Close");
        EXPECT_EQ(closed, 1);
    }
}

} // namespace
} // namespace velmora
