#include "game/coins/BuyItemSuccessListener.h"

#include "game/coins/StoreConstants.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/saved_state/MyPlayerPrefs.h"

#include <algorithm>
#include <limits>

namespace velmora {

std::unique_ptr<BuyItemSuccessListener> BuyItemSuccessListener::sInstance;

BuyItemSuccessListener& BuyItemSuccessListener::Instance() {
    // Comes before the object is made, so a missing dispatcher throws and leaves no unsubscribed
    // listener behind.
    CrossPlatform& dispatcher = CrossPlatform::Require();
    if (!sInstance) {
        sInstance.reset(new BuyItemSuccessListener());
    }
    BuyItemSuccessListener& listener = *sInstance;
    // Repeated calls with the same dispatcher add nothing; a second subscription would credit each
    // purchase twice.
    if (listener.subscribedTo_.get() != &dispatcher) {
        if (CrossPlatform* old = listener.subscribedTo_.get()) {
            old->OnBuyItemFinishedEvent.remove(&listener,
                                               &BuyItemSuccessListener::OnBuyItemFinished);
        }
        dispatcher.OnBuyItemFinishedEvent.add(&listener,
                                              &BuyItemSuccessListener::OnBuyItemFinished);
        listener.subscribedTo_ = host::Handle<CrossPlatform>(dispatcher);
    }
    return listener;
}

BuyItemSuccessListener::BuyItemSuccessListener() = default;

void BuyItemSuccessListener::OnBuyItemFinished(const std::string& itemId, bool isSuccess) {
    if (!isSuccess) {
        return;
    }
    struct Pack {
        const char* id;
        int coins;
    };
    static constexpr Pack kPacks[] = {{StoreConstants::coins30, 30},
                                      {StoreConstants::coins70, 70},
                                      {StoreConstants::coins150, 150},
                                      {StoreConstants::coins320, 320}};
    for (const Pack& pack : kPacks) {
        if (itemId == pack.id) {
            addCoinAndNotifyUI(pack.coins, itemId, true);
            return;
        }
    }
    if (itemId == StoreConstants::remove_ads) {
        // On disk before anyone hears of it, as a pack's coins are: a purchase the process loses
        // when it is killed right after would show the player adverts they have paid to remove.
        ADManager::RemoveAllADForever();
        MyPlayerPrefs::SaveToDisk();
        NotifyUIEvents.raise(itemId, 1, true);
    }
}

void BuyItemSuccessListener::addCoinAndNotifyUI(int addCount, const std::string& itemId,
                                                bool isSuccess) {
    // In 64 bits, then held within the balance's range: a wrapped sum would be undefined
    // behaviour and a corrupted (negative) balance.
    const long long sum =
        static_cast<long long>(MyPlayerPrefs::GetInt(StoreConstants::key_coins_count, 0)) +
        addCount;
    // With 2147483600 coins, a pack of 70 gives 2147483670, held at 2147483647; the event still
    // carries 70.
    const long long held = std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max());
    MyPlayerPrefs::SetInt(StoreConstants::key_coins_count, static_cast<std::int32_t>(held));
    MyPlayerPrefs::SaveToDisk();
    NotifyUIEvents.raise(itemId, addCount, isSuccess);
}

} // namespace velmora
