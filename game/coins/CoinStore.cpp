/*
 * Runs the coin store panel and the stored balance behind it. Activation subscribes to the
 * dispatcher and the fulfilment listener, the buttons only start requests, and the answers come
 * back through those events until deactivation removes the handlers. A pack purchase is merely
 * displayed here, by reading the balance again, whereas a watched video is credited here, in
 * OnRewardVideoFinished. Prices pass through a static cache, so one full answer serves later
 * panels without a new request.
 */
#include "game/coins/CoinStore.h"

#include "game/coins/BuyItemSuccessListener.h"
#include "game/coins/StoreConstants.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/shell/AudioManager.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velmora {

PurchasItems CoinStore::purchasItems;

namespace {
// The four packs in the order of their labels.
constexpr const char* kPackIds[] = {StoreConstants::coins30, StoreConstants::coins70,
                                    StoreConstants::coins150, StoreConstants::coins320};
// Holds the same four ids as kPackIds, joined by commas for a single price request. Nothing ties
// the two together at compile time, so a changed id has to be changed in both places.
constexpr const char* kPackIdList =
    "velmora_coins_30,velmora_coins_70,velmora_coins_150,velmora_coins_320";

// Adds in 64 bits because overflow of a signed 32-bit sum is undefined, then clamps. For example,
// 2147483645 + 5 gives 2147483650, which comes back as 2147483647.
std::int32_t saturatedSum(std::int32_t a, std::int32_t b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<std::int32_t>(std::clamp<long long>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

std::int32_t CoinStore::getCoinCount() {
    return MyPlayerPrefs::GetInt(StoreConstants::key_coins_count, 0);
}

void CoinStore::setCoinCount(std::int32_t count) {
    // Zero is the only bound applied here. A caller that adds has to keep its sum in range
    // beforehand, as OnRewardVideoFinished does with saturatedSum.
    MyPlayerPrefs::SetInt(StoreConstants::key_coins_count, count < 0 ? 0 : count);
    MyPlayerPrefs::SaveToDisk();
}

CoinStore& CoinStore::show(host::RectTransform& canvasTransform, SuccessAction notifySuccessAction,
                           CloseAction closeAction) {
    host::SceneObject& panel =
        canvasTransform.engine().instantiate(kTemplateName, &canvasTransform.sceneObject());
    CoinStore* store = panel.getComponent<CoinStore>();
    if (!store) {
        throw std::logic_error("the template \"CoinStore\" has no CoinStore on its root");
    }
    store->OnStoreCloseAction = std::move(closeAction);
    store->OnNotifyGetItemSuccessAction = std::move(notifySuccessAction);
    return *store;
}

// ---- activation ------------------------------------------------------------------------------

void CoinStore::onEnable() {
    backTake = host::ui::takeBack(sceneObject(), *this, [this] {
        CloseStore();
        return true;
    });
    // Read again on each activation, since the balance may have changed while the panel was
    // inactive.
    showBalance();
    CrossPlatform& dispatcher = CrossPlatform::Require();
    // The handlers are added before the price request below, so an answer raised during that very
    // call would still reach this panel.
    dispatcher.OnGetAllPurchasableItemsFinishedEvent.add(this,
                                                         &CoinStore::OnGetAllItemPriceFinished);
    dispatcher.OnWaittingTaskFinishedEvent.add(this, &CoinStore::OnWaitTaskFinished);
    BuyItemSuccessListener::Instance().NotifyUIEvents.add(this,
                                                          &CoinStore::NotifyUIBuyItemFinished);
    dispatcher.OnRewardVideoCompleteEvent.add(this, &CoinStore::OnRewardVideoFinished);
    refreshVideoButton();
    // Four is the number of packs in kPackIds. With only three prices cached, none is shown yet:
    // the labels keep their present text until the new request is answered.
    if (purchasItems.size() == 4) {
        showPrices(purchasItems);
    } else {
        dispatcher.GetAllPurchasableItems(kPackIdList, task_get_all_purchasable_items);
    }
    if (noVideoForCoinText) {
        noVideoForCoinText->setActive(false);
    }
    ADManager::showBannerAD(true);
}

void CoinStore::onDisable() {
    host::ui::releaseBack(engine(), backTake);
    // Back to its initial value, so the take just released is not kept; the next activation stores
    // a new one.
    backTake = 0;
    // The dispatcher and the fulfilment listener outlive every panel, but a panel destroyed with
    // its scene at shutdown may find the dispatcher gone first.
    CrossPlatform* dispatcher = CrossPlatform::Instance();
    if (dispatcher) {
        dispatcher->OnGetAllPurchasableItemsFinishedEvent.remove(
            this, &CoinStore::OnGetAllItemPriceFinished);
        dispatcher->OnWaittingTaskFinishedEvent.remove(this, &CoinStore::OnWaitTaskFinished);
        BuyItemSuccessListener::Instance().NotifyUIEvents.remove(
            this, &CoinStore::NotifyUIBuyItemFinished);
        dispatcher->OnRewardVideoCompleteEvent.remove(this, &CoinStore::OnRewardVideoFinished);
        ADManager::HideBannerAd();
    }
}

// ---- buttons ---------------------------------------------------------------------------------

void CoinStore::buy(const char* itemId) {
    AudioManager::PlayClickSound();
    // Returns without a result. Success is shown by NotifyUIBuyItemFinished, while
    // OnWaitTaskFinished ignores this task name because it handles the video task alone.
    CrossPlatform::Require().BuyItem(itemId, task_buy_coins);
}

void CoinStore::Buy30Coins() {
    buy(StoreConstants::coins30);
}
void CoinStore::Buy70Coins() {
    buy(StoreConstants::coins70);
}
void CoinStore::Buy150Coins() {
    buy(StoreConstants::coins150);
}
void CoinStore::Buy320Coins() {
    buy(StoreConstants::coins320);
}

void CoinStore::WatchVideoGetCoins() {
    AudioManager::PlayClickSound();
    // Two handlers wait for this task name: OnRewardVideoFinished credits the coins and tells the
    // opener, and OnWaitTaskFinished plays the sound, shows the tip and refreshes the button.
    CrossPlatform::Require().ShowRewardAD(StoreConstants::task_name_watch_video_get_coin);
}

void CoinStore::CloseStore() {
    AudioManager::PlayClickSound();
    // Taken out first: the opener may open another panel from its close callback.
    CloseAction close = std::move(OnStoreCloseAction);
    // A moved-from callback may still hold something, so it is emptied explicitly. If CloseStore
    // is entered again, the opener is not told twice.
    OnStoreCloseAction = {};
    if (close) {
        close.invoke();
    }
    // Destruction comes after the callback, so the opener's code runs before the panel is given
    // up.
    engine().destroy(&sceneObject());
    host::Resources::releaseUnused();
}

// ---- answers ---------------------------------------------------------------------------------

void CoinStore::OnGetAllItemPriceFinished(const PurchasItems& items) {
    // Replaces the whole cache rather than merging. An answer with fewer than four packs therefore
    // makes the next activation ask again.
    purchasItems = items;
    showPrices(purchasItems);
}

void CoinStore::showPrices(const PurchasItems& items) {
    // Index i pairs a label with kPackIds[i], so both arrays must keep the same order: i = 2 puts
    // the price of velmora_coins_150 into coins150PriceText. A pack absent from items, or a label
    // that is not set, is passed over and the other prices are still shown.
    const host::Handle<host::UIText>* labels[] = {&coins30PriceText, &coins70PriceText,
                                                  &coins150PriceText, &coins320PriceText};
    for (int i = 0; i < 4; ++i) {
        const auto found = items.find(kPackIds[i]);
        if (found != items.end() && *labels[i]) {
            (*labels[i])->setText(found->second.Price());
        }
    }
}

void CoinStore::NotifyUIBuyItemFinished(const std::string& itemId, int addCount, bool isSuccess) {
    // Removing ads brings no coins to show, and a failed purchase changes nothing, so the sound,
    // the tip and the opener's callback follow successful coin purchases only.
    if (itemId == StoreConstants::remove_ads || !isSuccess) {
        return;
    }
    showBalance();
    AudioManager::PlaySound(getCoinsSound);
    showSuccessTip(addCount);
    if (OnNotifyGetItemSuccessAction) {
        OnNotifyGetItemSuccessAction.invoke(itemId, addCount);
    }
}

void CoinStore::OnRewardVideoFinished(const std::string& taskName) {
    if (taskName != StoreConstants::task_name_watch_video_get_coin) {
        return;
    }
    // Held at the largest balance rather than wrapped round.
    const std::int32_t sum =
        saturatedSum(getCoinCount(), StoreConstants::watch_video_reward_coin_count);
    // Stored before the opener is told, so a callback that reads getCoinCount() gets the new
    // balance. A balance of 40 becomes 45 and the callback receives 5; it receives 5 even when the
    // sum was held at the maximum.
    setCoinCount(sum);
    if (userCointCountText) {
        userCointCountText->setText(std::to_string(sum));
    }
    if (OnNotifyGetItemSuccessAction) {
        OnNotifyGetItemSuccessAction.invoke(StoreConstants::task_name_watch_video_get_coin,
                                            StoreConstants::watch_video_reward_coin_count);
    }
}

void CoinStore::OnWaitTaskFinished(const std::string& taskName, bool isSuccess) {
    if (taskName != StoreConstants::task_name_watch_video_get_coin) {
        return;
    }
    if (isSuccess) {
        AudioManager::PlaySound(getCoinsSound);
        showSuccessTip(StoreConstants::watch_video_reward_coin_count);
    }
    // Done after a failure too, because the finished task may have changed whether another video
    // is ready.
    refreshVideoButton();
}

void CoinStore::showSuccessTip(int addCount) {
    if (successCountText) {
        std::string text = std::to_string(addCount);
        text.insert(text.begin(), '+');
        successCountText->setText(text);
    }
    if (successTip) {
        successTip->setActive(true);
    }
    // Completing skips the old sequence's hide step, so the tip just shown stays.
    if (successEffectSequnce.isActive()) {
        successEffectSequnce.kill(true);
    }
    // The two seconds count from the latest grant: with grants at 0 s and 1.5 s, the first
    // sequence is killed and the tip goes at 3.5 s. The callback captures this, so the sequence is
    // linked to the panel's object and must not outlive it.
    successEffectSequnce = host::Tweens::sequence(engine())
                               .appendInterval(kSuccessTipSeconds)
                               .appendCallback(*this,
                                               [this] {
                                                   if (successTip) {
                                                       successTip->setActive(false);
                                                   }
                                               })
                               .setLink(sceneObject());
}

void CoinStore::refreshVideoButton() {
    if (btCoins5) {
        btCoins5->setActive(ADManager::HasRewardAD());
    }
}

void CoinStore::showBalance() {
    if (userCointCountText) {
        userCointCountText->setText(std::to_string(getCoinCount()));
    }
}

} // namespace velmora
