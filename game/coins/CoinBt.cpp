#include "game/coins/CoinBt.h"

#include "game/coins/CoinStore.h"
#include "game/shell/AudioManager.h"
#include "game/state/TheGame.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

void CoinBt::start() {
    if (coinCountText) {
        coinCountText->setText(std::to_string(CoinStore::getCoinCount()));
    }
    if (host::SceneObject* canvas = engine().find(kCanvasName)) {
        canvasTransform =
            host::Handle<host::RectTransform>(canvas->getComponent<host::RectTransform>());
    }
}

void CoinBt::updateCoinsUIText(int count) {
    if (coinCountText) {
        coinCountText->setText(std::to_string(CoinStore::getCoinCount()));
    }
    if (count == 0 || !coinsChangeTipText) {
        return;
    }
    host::SceneObject& tip = coinsChangeTipText->sceneObject();
    if (auto* label = tip.getComponent<host::UIText>()) {
        std::string text = std::to_string(count);
        if (count > 0) {
            text.insert(text.begin(), '+');
        }
        label->setText(text);
    }
    if (updateCoinsTextSe.isActive()) {
        updateCoinsTextSe.kill();
        updateCoinsTextSe = {};
    }
    tip.setActive(true);
    coinsChangeTipText->setAnchoredPosition({0, 0});
    updateCoinsTextSe =
        host::Tweens::sequence(engine())
            .append(host::Tween::moveY(tip, kTipRise, kTipRiseSeconds))
            .appendInterval(kTipStaySeconds)
            .appendCallback(*this,
                            [this] {
                                if (coinsChangeTipText) {
                                    coinsChangeTipText->sceneObject().setActive(false);
                                }
                            })
            .setLink(sceneObject());
}

void CoinBt::OnGetCoinSuccess(const std::string& itemId, int count) {
    (void)itemId;
    updateCoinsUIText(count);
}

void CoinBt::OnCloseCoinStore() {
    OnCloseCoinStoreEvents.raise();
}

void CoinBt::OpenCoinStore() {
    AudioManager::PlayClickSound();
    const GameState state = TheGame::Instance().CurrentState();
    if (std::find(preventOpenStates.begin(), preventOpenStates.end(), state) !=
        preventOpenStates.end()) {
        return;
    }
    OnOpenCoinStoreEvents.raise();
    if (!canvasTransform) {
        throw std::logic_error("the coin counter found no \"Canvas\" to open the store on");
    }
    CoinStore::show(*canvasTransform,
                    CoinStore::SuccessAction::bind(this, &CoinBt::OnGetCoinSuccess),
                    CoinStore::CloseAction::bind(this, &CoinBt::OnCloseCoinStore));
}

} // namespace velmora
