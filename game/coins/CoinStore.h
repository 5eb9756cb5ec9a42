// The coin store: the only way to the player's balance, and the modal store panel.
//
// The balance is kept encrypted. Callers change it by reading it, adding or subtracting, and
// writing the result back; every write is flushed.
//
// The panel is a copy of the template made by show() under a screen's root UI rectangle. It shows
// the balance, each pack's local price and buy button and, while a rewarded video is ready, a
// button that grants coins for watching one. Purchases are fulfilled by BuyItemSuccessListener
// whether or not a panel is open; the panel only starts them and shows their success, a new grant
// restarting the tip. While active it listens to the dispatcher and to the fulfilment event, and
// asks for the bottom banner. Prices are cached for the whole process: once all are known, later
// openings ask for none. The panel lives until CloseStore destroys it; back (Escape, Android's
// Back) closes it as the close button does. Main thread only.
#pragma once

#include "game/platform/PurchasItem.h"
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CoinStore : public host::Component {
public:
    static constexpr const char* kTemplateName = "CoinStore";
    // Task names of the panel's own requests.
    static constexpr const char* task_buy_coins = "BuyCoins";
    static constexpr const char* task_get_all_purchasable_items = "GetAllPurchasableItems";
    static constexpr float kSuccessTipSeconds = 2.0f;

    // The balance; 0 when missing or not an integer. A stored value that does not decrypt
    // throws (DecryptError), like every encrypted read.
    static std::int32_t getCoinCount();
    // Stores count, 0 for a negative count, and flushes the store.
    static void setCoinCount(std::int32_t count);

    using SuccessAction = host::Callback<const std::string&, int>; // (itemId, count)
    using CloseAction = host::Callback<>;

    // Opens a panel under canvasTransform (the screen's root UI rectangle). The panel is active
    // at once, so its activation steps run before the two callbacks are stored; either may be
    // empty. Needs the template, the dispatcher and the sound service.
    static CoinStore& show(host::RectTransform& canvasTransform, SuccessAction notifySuccessAction,
                           CloseAction closeAction);

    // Set in the template.
    host::Handle<host::UIText> coins30PriceText;
    host::Handle<host::UIText> coins70PriceText;
    host::Handle<host::UIText> coins150PriceText;
    host::Handle<host::UIText> coins320PriceText;
    host::Handle<host::SceneObject> btCoins5;
    host::Handle<host::SceneObject> successTip;
    host::Handle<host::UIText> successCountText;
    host::Handle<host::UIText> userCointCountText;
    std::shared_ptr<host::SoundClip> getCoinsSound;
    host::Handle<host::SceneObject> noVideoForCoinText;
    // Set by show().
    CloseAction OnStoreCloseAction;
    SuccessAction OnNotifyGetItemSuccessAction;
    host::TweenHandle successEffectSequnce;

    // Prices fetched once serve every later panel; fewer than four make the next one ask again.
    static PurchasItems purchasItems;

    // Bound to the panel's buttons.
    void Buy30Coins();
    void Buy70Coins();
    void Buy150Coins();
    void Buy320Coins();
    void WatchVideoGetCoins();
    void CloseStore();

    // Listeners while the panel is active.
    void OnGetAllItemPriceFinished(const PurchasItems& items);
    void OnWaitTaskFinished(const std::string& taskName, bool isSuccess);
    void NotifyUIBuyItemFinished(const std::string& itemId, int addCount, bool isSuccess);
    void OnRewardVideoFinished(const std::string& taskName);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void buy(const char* itemId);
    void showPrices(const PurchasItems& items);
    void showSuccessTip(int addCount);
    void refreshVideoButton();
    void showBalance();

    int backTake = 0;
};

} // namespace velmora
