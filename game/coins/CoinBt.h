// The coin counter of the home screen and the game scene: shows the balance, plays a short rising
// tip with the signed change (+5, -5) whenever it is told of one, and opens the coin store when
// pressed.
//
// It owns no coins: it shows what CoinStore::getCoinCount returns, so callers store the new
// balance first and then tell the counter the change. A tip rises 55 units in 0.25 s, stays 2 s
// and hides; a change while one shows restarts it from its anchor with the new text. A tip
// always stays on the screen's safe area: where it would rise past the top (a counter in a top
// bar) it drops 55 units instead. Pressing it
// in a state listed in preventOpenStates only plays the click. The store it opens reports grants
// to OnGetCoinSuccess and its closing to OnCloseCoinStore. Needs an object named "Canvas" (the
// screen's root UI object) by its first frame. Main thread only.
#pragma once

#include "game/state/GameState.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Handle.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

#include <string>
#include <vector>

namespace velmora {

class CoinBt : public host::Component {
public:
    static constexpr const char* kCanvasName = "Canvas";
    static constexpr float kTipRise = 55.0f;
    static constexpr float kTipRiseSeconds = 0.25f;
    static constexpr float kTipStaySeconds = 2.0f;

    // Set by the scene.
    host::Handle<host::UIText> coinCountText;
    // The tip's rectangle; a text label on the same object shows the change.
    host::Handle<host::RectTransform> coinsChangeTipText;
    host::VoidEvent OnOpenCoinStoreEvents;  // just before the store opens
    host::VoidEvent OnCloseCoinStoreEvents; // when a store this counter opened closes
    std::vector<GameState> preventOpenStates;

    // Shows the balance and animates a change of count coins (the change, not the balance).
    void updateCoinsUIText(int count);
    // The store's success callback; itemId is not used.
    void OnGetCoinSuccess(const std::string& itemId, int count);
    void OnCloseCoinStore();
    // Bound to the counter's press.
    void OpenCoinStore();

    const host::TweenHandle& TipSequence() const { return updateCoinsTextSe; }

protected:
    void start() override;

private:
    // The local y the tip moves to: kTipRise, or -kTipRise, or what keeps it on the safe area.
    float tipRestY() const;

    host::Handle<host::RectTransform> canvasTransform;
    host::TweenHandle updateCoinsTextSe;
};

} // namespace velmora
