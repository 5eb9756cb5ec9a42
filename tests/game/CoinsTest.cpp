/*
 * Plays purchase results into the game as messages and checks what they do to the stored balance,
 * the ad-removal flag and the listeners. Most tests post an "id:result" text to the dispatcher
 * object, run one frame, then read the balance back and compare the recorded notifications and
 * platform calls. The notification callback also looks at the store while it runs, which is how
 * the tests see that saving came before telling. The last test goes through the dispatcher's own
 * purchase request instead and runs no frame.
 */
#include "PlatformTestSupport.h"
#include "game/coins/BuyItemSuccessListener.h"
#include "game/coins/CoinStore.h"
#include "game/coins/StoreConstants.h"
#include "game/platform/ADManager.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "host/messages/MessageChannel.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Strings = std::vector<std::string>;

// The leading :: picks GoogleTest's namespace, as testing alone is looked up inside velmora first.
// The harness h, the store, life and the recorded calls come from the dispatcher fixture.
class CoinsTest : public ::testing::Test, public testing::DispatcherFixture {
protected:
    void SetUp() override {
        useRecordingPlatform();
        dispatcher = &makeDispatcher();
        notify = BuyItemSuccessNotifyUIEvent::CallbackType::of(
            life, [this](const std::string& id, int count, bool ok) {
                // The balance is on disk before anyone hears of it.
                notified.push_back(id + " " + std::to_string(count) + (ok ? " ok" : " failed") +
                                   (store().hasUnsavedChanges() ? " unsaved" : ""));
            });
        BuyItemSuccessListener::Instance().NotifyUIEvents.add(notify);
        // Comes last, so platform calls recorded during the setup do not show up in a test's
        // expected list.
        calls.clear();
    }
    // The listener outlives the test (it lives as long as the process).
    void TearDown() override { BuyItemSuccessListener::Instance().NotifyUIEvents.remove(notify); }
    void buyResult(const std::string& msg) {
        host::MessageChannel::post(PlatformConstants::dispatcher_object_name, "OnBuyItemFinished",
                                   msg);
        // The results are checked after this frame, which gives the posted message its chance to
        // be delivered.
        h.step();
    }

    CrossPlatform* dispatcher = nullptr;
    BuyItemSuccessNotifyUIEvent::CallbackType notify;
    Strings notified;
};

TEST_F(CoinsTest, BalanceStartsAtZeroAndNeverGoesBelow) {
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
    CoinStore::setCoinCount(12);
    EXPECT_EQ(CoinStore::getCoinCount(), 12);
    // Setting the balance saves it as well; no separate flush is asked for here.
    EXPECT_FALSE(store().hasUnsavedChanges());
    CoinStore::setCoinCount(-3);
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
    // Written past setCoinCount, straight into the store: a text that is no number reads as 0.
    MyPlayerPrefs::SetString(StoreConstants::key_coins_count, "lots");
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
}

// No store panel is open in any of these: fulfilment does not need one.
TEST_F(CoinsTest, EachPackIsCreditedAndFlushedBeforeTheNotification) {
    const std::vector<std::pair<std::string, int>> packs = {
        {StoreConstants::coins30, 30},
        {StoreConstants::coins70, 70},
        {StoreConstants::coins150, 150},
        {StoreConstants::coins320, 320},
    };
    // Starting from 5 shows that packs add to the balance instead of replacing it: 35, 105, 255,
    // then 575.
    int balance = 5;
    CoinStore::setCoinCount(balance);
    for (const auto& [id, coins] : packs) {
        notified.clear();
        // Taken anew for every pack, so each credit must cost exactly one save.
        const int savesBefore = store().saveCount();
        buyResult(id + ":1");
        balance += coins;
        EXPECT_EQ(CoinStore::getCoinCount(), balance) << id;
        EXPECT_EQ(store().saveCount(), savesBefore + 1) << id;
        EXPECT_EQ(notified, Strings{id + " " + std::to_string(coins) + " ok"});
    }
}

// Covers a result of 0, a missing result, an unknown id, an id in the wrong case and a restore
// message. None may touch the coins or the flag, notify, or call the platform.
TEST_F(CoinsTest, FailuresAndUnknownItemsChangeNothing) {
    CoinStore::setCoinCount(7);
    for (const std::string msg :
         {"velmora_coins_150:0", "velmora_remove_ads:0", "velmora_coins_150", "velmora_coins_999:1",
          "VELMORA_COINS_30:1", "BasePlatformUtils.RestoreItems:1"}) {
        buyResult(msg);
    }
    EXPECT_EQ(CoinStore::getCoinCount(), 7);
    EXPECT_FALSE(ADManager::IsRemovedADsForever());
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(CoinsTest, AdRemovalSetsAndFlushesTheFlagHidesTheBannerAndNotifiesWithCountOne) {
    const int savesBefore = store().saveCount();
    buyResult("velmora_remove_ads:1");
    EXPECT_TRUE(ADManager::IsRemovedADsForever());
    EXPECT_EQ(store().saveCount(), savesBefore + 1);
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(calls, Strings{"HideBannerAD"});
    EXPECT_EQ(notified.size(), 1u);
    // rfind from position 0 is a prefix test; that the flag has reached the disk is checked on the
    // store above.
    EXPECT_EQ(notified[0].rfind("velmora_remove_ads 1 ok", 0), 0u);
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
}

TEST_F(CoinsTest, TwoResultsForOnePackCreditItTwice) {
    buyResult("velmora_coins_70:1");
    // A further field after the result does not stop the credit, and results are not merged by
    // pack: 70 + 70 = 140.
    buyResult("velmora_coins_70:1:again");
    EXPECT_EQ(CoinStore::getCoinCount(), 140);
}

TEST_F(CoinsTest, CreditsSaturateAtTheLargestBalance) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    // 320 more would pass the 32-bit maximum by 220. The balance stops at the maximum, yet the
    // notification still names the pack's full count.
    CoinStore::setCoinCount(kMax - 100);
    buyResult("velmora_coins_320:1");
    EXPECT_EQ(CoinStore::getCoinCount(), kMax);
    buyResult("velmora_coins_30:1");
    EXPECT_EQ(CoinStore::getCoinCount(), kMax);
    EXPECT_EQ(notified, (Strings{"velmora_coins_320 320 ok", "velmora_coins_30 30 ok"}));
}

TEST_F(CoinsTest, PurchasesThroughTheFallbacksAreFulfilledInsideTheRequest) {
    // No frame is run between the request and the checks, so the credit and the notification must
    // happen inside this call.
    dispatcher->BuyItem(StoreConstants::coins150, "BuyCoins");
    EXPECT_EQ(CoinStore::getCoinCount(), 150);
    EXPECT_EQ(notified, Strings{"velmora_coins_150 150 ok"});
}

} // namespace
} // namespace velmora
