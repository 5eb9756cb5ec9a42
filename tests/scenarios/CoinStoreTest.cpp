/*
 * Opens the real store panel over a canvas and checks prices, purchases, the rewarded video,
 * layout, drawing and the coin's animation. A press on a pack goes to ScriptedPlatform, which
 * notes the request and lets the development fallback answer; the answer comes back through the
 * dispatcher, changes the balance and tip, and reaches the opener's callback, which writes to
 * grants. Fetched prices live in the process-wide CoinStore::purchasItems, which the scenario
 * clears when it is built. Settings such as rewardReady and itemList must be in place before the
 * step that reads them.
 */
#include "CoinsScenario.h"
#include "game/coins/BuyItemSuccessListener.h"
#include "game/coins/StoreConstants.h"
#include "game/platform/ADManager.h"
#include "game/shell/ImageSequenceAnimation.h"
#include "host/ui/UIImage.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::CoinsScenario;

const std::string kStore = "CoinStore(Clone)";
const std::string kPanel = kStore + "/Panel";
// The order is that of the ids in the price request, so the result of prices() can be compared
// with the answer position by position.
const char* const kPriceLabels[] = {"Pack30/Price/Text", "Pack70/Price/Text", "Pack150/Price/Text",
                                    "Pack320/Price/Text"};

std::vector<std::string> prices(const CoinsScenario& s) {
    std::vector<std::string> out;
    for (const char* label : kPriceLabels) {
        out.push_back(s.textOf(kPanel + "/" + label));
    }
    return out;
}

// Counts by prefix, because each noted call also carries the requested ids after its name. rfind
// with position 0 can match only at the start of the string.
int priceRequests(const CoinsScenario& s) {
    return static_cast<int>(std::count_if(s.calls.begin(), s.calls.end(), [](const auto& c) {
        return c.rfind("GetAllPurchasableItems", 0) == 0;
    }));
}

// The ASSERT inside ends this helper and not the calling test; a caller goes on after a failure
// here.
void closeStore(CoinsScenario& s) {
    s.press(kPanel + "/Close");
    s.h.step(); // destruction happens at the end of the frame
    ASSERT_EQ(s.findPath(kStore), nullptr);
}

TEST(CoinStorePanel, ACompletePriceAnswerIsCachedForTheNextOpening) {
    CoinsScenario s;
    s.openStore();
    EXPECT_EQ(s.calls.front(),
              "GetAllPurchasableItems "
              "velmora_coins_30,velmora_coins_70,velmora_coins_150,velmora_coins_320");
    EXPECT_EQ(prices(s), (std::vector<std::string>{"$1", "$2", "$3", "$4"}));
    // The cache was emptied when the scenario was built, so these four entries come from the
    // answer to this opening.
    EXPECT_EQ(CoinStore::purchasItems.size(), 4u);
    closeStore(s);

    s.openStore();
    EXPECT_EQ(priceRequests(s), 1) << "the second opening asks for nothing";
    EXPECT_EQ(prices(s), (std::vector<std::string>{"$1", "$2", "$3", "$4"}));
}

TEST(CoinStorePanel, APartialPriceAnswerFillsWhatItHasAndTheNextOpeningAsksAgain) {
    CoinsScenario s;
    // Each item ends with "^" and its fields are parted by "#", the last being the price shown.
    // The 70 pack is left out, so its label keeps the "..." placeholder while the packs after it
    // still get their own prices.
    s.platform->itemList = "velmora_coins_30#T#D#0,99 €^velmora_coins_150#T#D#2,99 €^"
                           "velmora_coins_320#T#D#5,49 €^";
    s.openStore();
    EXPECT_EQ(prices(s), (std::vector<std::string>{"0,99 €", "...", "2,99 €", "5,49 €"}));
    closeStore(s);

    s.platform->itemList.reset(); // now the full list
    s.openStore();
    EXPECT_EQ(priceRequests(s), 2);
    // The full answer also replaces prices that the partial one had filled in: "0,99 €" becomes
    // "$1".
    EXPECT_EQ(prices(s), (std::vector<std::string>{"$1", "$2", "$3", "$4"}));
}

TEST(CoinStorePanel, APurchaseShowsTheBalanceTheTipForTwoSecondsAndTellsTheOpener) {
    CoinsScenario s;
    CoinStore::setCoinCount(12);
    s.openStore();
    EXPECT_EQ(s.textOf(kPanel + "/Balance/Count"), "12");
    const int clicks = s.soundsOf("sounds/click");
    s.press(kPanel + "/Pack150");
    EXPECT_EQ(s.soundsOf("sounds/click"), clicks + 1);
    EXPECT_EQ(s.calls.back(), "BuyItem velmora_coins_150");
    // The fallback answers within the press, so 12 + 150 = 162 can be read without running more
    // time.
    EXPECT_EQ(CoinStore::getCoinCount(), 162);
    EXPECT_EQ(s.textOf(kPanel + "/Balance/Count"), "162");
    EXPECT_EQ(s.soundsOf("sounds/coins"), 1);
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(s.textOf(kPanel + "/SuccessTip/Count"), "+150");
    // openStore's callback writes the id, a space and the count, which makes one string for each
    // grant.
    EXPECT_EQ(s.grants, std::vector<std::string>{"velmora_coins_150 150"});

    s.h.runFor(1.9f);
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    s.h.runFor(0.2f);
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip"));

    // The ad removal is fulfilled elsewhere; the panel shows nothing of it.
    s.dispatcher().OnBuyItemFinished(std::string(StoreConstants::remove_ads) + ":1");
    // The part after the colon in a purchase result tells success from failure: "1" here removes
    // the ads, while "0" further down leaves the balance at 162.
    EXPECT_TRUE(ADManager::IsRemovedADsForever());
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(s.soundsOf("sounds/coins"), 1);
    EXPECT_EQ(s.grants.size(), 1u);
    // A failed purchase shows nothing either, and the panel stays.
    s.dispatcher().OnBuyItemFinished(std::string(StoreConstants::coins30) + ":0");
    EXPECT_EQ(s.textOf(kPanel + "/Balance/Count"), "162");
    EXPECT_EQ(s.grants.size(), 1u);
    EXPECT_EQ(s.h.errorCount(), 0);
}

TEST(CoinStorePanel, TwoGrantsWithinTwoSecondsShowTheSecondAndHideTwoSecondsAfterIt) {
    CoinsScenario s;
    s.openStore();
    s.press(kPanel + "/Pack30");
    s.h.runFor(1.0f);
    s.press(kPanel + "/Pack70");
    EXPECT_EQ(s.textOf(kPanel + "/SuccessTip/Count"), "+70");
    s.h.runFor(1.2f); // past the first grant's 2 s: its hide step must not run
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    // The hide time counts from the second grant: at this point 2.2 s have passed since the first
    // but 1.2 s since the second. Another 0.85 s makes 2.05 s, just past the end.
    s.h.runFor(0.85f);
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(CoinStore::getCoinCount(), 100);
    EXPECT_EQ(s.grants, (std::vector<std::string>{"velmora_coins_30 30", "velmora_coins_70 70"}));
}

TEST(CoinStorePanel, AWatchedVideoCreditsFiveOnCompletionAndShowsTheTipWhenItCloses) {
    CoinsScenario s;
    CoinStore::setCoinCount(7);
    s.openStore();
    ASSERT_TRUE(s.shown(kPanel + "/BtCoins5"));
    s.press(kPanel + "/BtCoins5");
    EXPECT_EQ(s.calls.back(), "ShowRewardAD");
    EXPECT_TRUE(s.shown("RewardAD"));

    s.h.runFor(2.1f);
    EXPECT_EQ(CoinStore::getCoinCount(), 12);
    EXPECT_EQ(s.textOf(kPanel + "/Balance/Count"), "12");
    // A video's grant reaches the opener through the same callback as a purchase, with a task name
    // in place of an item id.
    EXPECT_EQ(s.grants, std::vector<std::string>{"task_name_watch_video_get_coin 5"});
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip")) << "the tip waits for the video to close";

    // This must be set before the close, because closing the video makes the panel ask again
    // whether another one is ready.
    s.platform->rewardReady = false; // no further video: the offer goes
    s.press("RewardAD/Poster/Close");
    EXPECT_TRUE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_EQ(s.textOf(kPanel + "/SuccessTip/Count"), "+5");
    EXPECT_EQ(s.soundsOf("sounds/coins"), 1);
    EXPECT_FALSE(s.shown(kPanel + "/BtCoins5"));
    EXPECT_EQ(CoinStore::getCoinCount(), 12) << "credited once";
}

TEST(CoinStorePanel, AVideoClosedEarlyGrantsNothingAndOnlyRefreshesTheOffer) {
    CoinsScenario s;
    s.openStore();
    s.press(kPanel + "/BtCoins5");
    // One second is too short to earn the reward; the test above runs 2.1 s before it expects the
    // credit.
    s.h.runFor(1.0f);
    s.press("RewardAD/Poster/Close");
    EXPECT_EQ(CoinStore::getCoinCount(), 0);
    EXPECT_TRUE(s.grants.empty());
    EXPECT_FALSE(s.shown(kPanel + "/SuccessTip"));
    EXPECT_TRUE(s.shown(kPanel + "/BtCoins5"));
}

TEST(CoinStorePanel, OpeningAsksForTheBannerAndClosingHidesItCallsBackAndDestroysThePanel) {
    CoinsScenario s;
    s.platform->rewardReady = false;
    s.openStore();
    EXPECT_FALSE(s.shown(kPanel + "/BtCoins5"));
    EXPECT_FALSE(s.shown(kPanel + "/NoVideoForCoin"));
    EXPECT_TRUE(s.shown("BottomBanner"));
    closeStore(s);
    EXPECT_EQ(s.closes, 1);
    EXPECT_FALSE(s.shown("BottomBanner"));
    // No listener of the panel is left behind.
    EXPECT_EQ(BuyItemSuccessListener::Instance().NotifyUIEvents.count(), 0);
    // A purchase that succeeds after the panel is gone would reach any listener it had left
    // behind; the error count shows that this passes quietly.
    s.dispatcher().OnBuyItemFinished(std::string(StoreConstants::coins30) + ":1");
    EXPECT_EQ(s.h.errorCount(), 0);
}

// Without a rewarded video the panel ends under the cards: no empty slot where the video's
// button would be. With one, the button lies inside the panel.
TEST(CoinStorePanel, ThePanelClosesUpUnderTheCardsWithoutAVideo) {
    for (const bool ready : {true, false, true}) {
        CoinsScenario s;
        s.platform->rewardReady = ready;
        s.openStore();
        ASSERT_EQ(s.shown(kPanel + "/BtCoins5"), ready);
        // The layout is run by hand so that the rectangles read below already reflect whether the
        // video button is shown.
        host::ui::layoutOnce(s.h.engine());
        auto rect = [&](const std::string& path) {
            return s.findPath(path)->getComponent<host::RectTransform>()->screenRect();
        };
        const host::Rect panel = rect(kPanel);
        const host::Rect cards = rect(kPanel + "/Pack320");
        const host::Rect video = rect(kPanel + "/BtCoins5");
        // Screen y grows upwards, so this is the gap between the panel's bottom edge and the
        // bottom of the lowest thing shown in it. An empty slot would add at least the button's
        // full height, well over the 60 percent allowed.
        const float below = (ready ? video.y : cards.y) - panel.y;
        EXPECT_GT(below, 0) << (ready ? "the video's button" : "the cards") << " out of the panel";
        EXPECT_LT(below, video.height * 0.6f) << "room for a button that is not there";
    }
}

// The open store drawn headless, written for a person to look at; the checks catch a blank or
// missing picture.
TEST(CoinStorePanel, HeadlessScreenshotOfTheOpenStore) {
    CoinsScenario s;
    CoinStore::setCoinCount(185);
    s.openStore();
    // The purchase puts the success tip into the picture and raises the balance to 185 + 70 = 255.
    // The tip is still up after the 0.3 s run that follows.
    s.press(kPanel + "/Pack70");
    s.h.runFor(0.3f);
    const std::filesystem::path out =
        std::filesystem::path(VELMORA_BINARY_DIR) / "screens" / "coin-store.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(s.display->screenshot(out.string()));
    const host::Texture shot = s.display->readPixels();
    auto at = [&](host::Vec2 p) {
        // Pixels lie row after row with four bytes each: in a picture 540 wide, the point (2, 1)
        // starts at byte (540 + 2) * 4 = 2168.
        const std::size_t i =
            (static_cast<std::size_t>(p.y) * shot.width() + static_cast<std::size_t>(p.x)) * 4;
        return std::vector<int>{shot.pixels()[i], shot.pixels()[i + 1], shot.pixels()[i + 2]};
    };
    auto rect = [&](const std::string& path) {
        return s.findPath(path)->getComponent<host::RectTransform>()->screenRect();
    };
    // Pixels are bottom row first, like screen points.
    const host::Rect panel = rect(kPanel);
    const std::vector<int> cream = at({panel.x + panel.width * 0.5f, panel.y + 20});
    EXPECT_GT(cream[0], 220);
    EXPECT_GT(cream[1], 190);
    EXPECT_LT(cream[2], 215) << "the panel's warm cream";
    const host::Rect price = rect(kPanel + "/Pack30/Price");
    const std::vector<int> green = at({price.x + 12, price.y + price.height * 0.5f});
    EXPECT_GT(green[1], green[0] + 40) << "the green price button";
    EXPECT_EQ(s.h.errorCount(), 0);
}

// The balance coin's glint is a frame animation: the shine's pictures one after another, then the
// plain coin held, over and over.
TEST(CoinStorePanel, TheBalanceCoinShinesInALoop) {
    CoinsScenario s;
    s.openStore();
    host::SceneObject* coin = s.findPath(kPanel + "/Balance/Coin");
    ASSERT_NE(coin, nullptr);
    auto* shine = coin->getComponent<ImageSequenceAnimation>();
    ASSERT_NE(shine, nullptr);
    auto* image = coin->getComponent<host::UIImage>();
    // Taken before any further frame is run, so it holds the resting picture that the loop must
    // come back to.
    const std::shared_ptr<host::Sprite> plain = image->sprite();
    std::set<const host::Sprite*> shown;
    bool backToPlain = false;
    for (int frame = 0; frame < 240; ++frame) { // 4 s at 60 frames a second: about two loops
        s.h.step();
        shown.insert(image->sprite().get());
        // The plain coin counts as a return only once more than two pictures have been seen.
        // Without that condition the coin's first frames, before the shine starts, would already
        // satisfy the check.
        backToPlain = backToPlain || (shown.size() > 2 && image->sprite() == plain);
    }
    EXPECT_EQ(shine->currentState, FrameSequenceAnimation::State::playing);
    EXPECT_GE(shown.size(), 7u) << "the six shine frames and the plain coin";
    EXPECT_TRUE(backToPlain);
}

} // namespace
} // namespace velmora
