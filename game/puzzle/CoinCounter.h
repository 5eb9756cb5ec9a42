// The calls of the game scene and of the rate request on the coin counter button (CoinBt) and
// the coin store panel (CoinStore::show), kept in one place.
#pragma once

#include "host/core/Component.h"
#include "host/core/SceneObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

#include <functional>

namespace velmora {

class CoinBt;
class GameLogic;

namespace coin_counter {

// Redraws the balance on the counter and floats the change (the balance is stored first).
void showChange(CoinBt& coinBt, int change);
// Opens the coin store over the canvas: grants go to the counter, the close callback (bound to
// owner) runs when the store closes.
void openStore(host::RectTransform& canvas, CoinBt* coinBt, const host::Component& owner,
               std::function<void()> onClose);
// Makes the counter's object a coin counter button for the game scene: its balance label, its
// change tip, and the controller told of it (logic.coinBt).
void attach(host::SceneObject& counter, host::UIText& coinCountText,
            host::RectTransform& coinsChangeTipText, GameLogic& logic);
// Whether this build has the coin counter and the store panel.
bool available();

} // namespace coin_counter

} // namespace velmora
