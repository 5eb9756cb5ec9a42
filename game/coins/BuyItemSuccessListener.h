// Fulfils purchases, whether or not a store panel is open: one object for the process that hears
// every buy result of the platform dispatcher, credits coin packs, switches advertisements off
// for the ad-removal item, and then tells the screens that listen to NotifyUIEvents.
//
// Made on the first Instance(), which needs the dispatcher to exist (std::logic_error without
// it); it stays subscribed until the process ends. Should the dispatcher ever be replaced, the
// next Instance() moves the subscription to the new one rather than lose its purchases. It keeps no
// record of transactions: two success results for one pack credit it twice. A credit saturates at
// the largest balance (2147483647) instead of wrapping round.
#pragma once

#include "host/core/Event.h"
#include "host/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CrossPlatform;

// (itemId, addCount, isSuccess)
using BuyItemSuccessNotifyUIEvent = host::Event<const std::string&, int, bool>;

class BuyItemSuccessListener : public host::Tracked {
public:
    static BuyItemSuccessListener& Instance();

    BuyItemSuccessListener(const BuyItemSuccessListener&) = delete;
    BuyItemSuccessListener& operator=(const BuyItemSuccessListener&) = delete;

    BuyItemSuccessNotifyUIEvent NotifyUIEvents;

private:
    BuyItemSuccessListener();

    void OnBuyItemFinished(const std::string& itemId, bool isSuccess);
    void addCoinAndNotifyUI(int addCount, const std::string& itemId, bool isSuccess);

    static std::unique_ptr<BuyItemSuccessListener> sInstance;
    host::Handle<CrossPlatform> subscribedTo_;
};

} // namespace velmora
