#include "game/puzzle/CoinCounter.h"

#include <stdexcept>

#if __has_include("game/coins/CoinBt.h")
#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#define VELMORA_HAS_COIN_COUNTER 1
#else
#define VELMORA_HAS_COIN_COUNTER 0
#endif

namespace velmora::coin_counter {

bool available() {
    return VELMORA_HAS_COIN_COUNTER != 0;
}

#if VELMORA_HAS_COIN_COUNTER

void showChange(CoinBt& coinBt, int change) {
    coinBt.updateCoinsUIText(change);
}

void openStore(host::RectTransform& canvas, CoinBt* coinBt, const host::Component& owner,
               std::function<void()> onClose) {
    CoinStore::show(canvas, coinBt, owner, std::move(onClose));
}

#else

void showChange(CoinBt&, int) {
    throw std::logic_error("this build has no coin counter button");
}

void openStore(host::RectTransform&, CoinBt*, const host::Component&, std::function<void()>) {
    throw std::logic_error("this build has no coin store panel");
}

#endif

} // namespace velmora::coin_counter
