/*
 * Provides the same four functions in two forms, chosen when compiling by whether the coin
 * button's header exists. With it, calls pass on to the button and the store. Without it, attach
 * writes a plain balance and the two other actions throw, so callers need to ask available()
 * first.
 */
#include "game/puzzle/CoinCounter.h"

#include "game/coins/CoinStore.h"
#include "game/puzzle/GameLogic.h"

#include <stdexcept>
#include <string>

#if __has_include("game/coins/CoinBt.h")
#include "game/coins/CoinBt.h"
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

void attach(host::SceneObject& counter, host::UIText& coinCountText,
            host::RectTransform& coinsChangeTipText, GameLogic& logic) {
    // The labels are set on the button before the controller gets it, so logic.coinBt never names
    // a half-filled button.
    auto& button = counter.addComponent<CoinBt>();
    button.coinCountText = coinCountText;
    button.coinsChangeTipText = coinsChangeTipText;
    logic.coinBt = button;
}

#else

void attach(host::SceneObject&, host::UIText& coinCountText, host::RectTransform&, GameLogic&) {
    // Without the counter button the label shows the balance as the scene opens.
    coinCountText.setText(std::to_string(CoinStore::getCoinCount()));
}

// There is no button to redraw in this form, and attach leaves logic.coinBt untouched.
void showChange(CoinBt&, int) {
    throw std::logic_error("this build has no coin counter button");
}

void openStore(host::RectTransform&, CoinBt*, const host::Component&, std::function<void()>) {
    throw std::logic_error("this build has no coin store panel");
}

#endif

} // namespace velmora::coin_counter
