/*
 * Shows the stored coin balance and a temporary tip for each non-zero change, and opens the store
 * from the same counter. The balance is read from CoinStore on each update, while the count passed
 * in feeds only the tip, so the two agree only if the balance is stored first. A store grant comes
 * back through OnGetCoinSuccess into the same update path. The tip's resting height is worked out
 * afresh for each change from its drawn size and the safe area.
 */
#include "game/coins/CoinBt.h"

#include "game/coins/CoinStore.h"
#include "game/shell/AudioManager.h"
#include "game/shell/MyUISafeArea.h"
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
    // A missing canvas is tolerated here; OpenCoinStore throws if the handle is still empty when
    // it needs it.
    if (host::SceneObject* canvas = engine().find(kCanvasName)) {
        canvasTransform =
            host::Handle<host::RectTransform>(canvas->getComponent<host::RectTransform>());
    }
}

void CoinBt::updateCoinsUIText(int count) {
    if (coinCountText) {
        coinCountText->setText(std::to_string(CoinStore::getCoinCount()));
    }
    // A zero change refreshes the number but leaves a tip already on show running.
    if (count == 0 || !coinsChangeTipText) {
        return;
    }
    host::SceneObject& tip = coinsChangeTipText->sceneObject();
    if (auto* label = tip.getComponent<host::UIText>()) {
        std::string text = std::to_string(count);
        // Negative numbers already carry their sign from to_string.
        if (count > 0) {
            text.insert(text.begin(), '+');
        }
        label->setText(text);
    }
    // Left running, the old sequence would keep moving the tip and its callback would hide the new
    // one early.
    if (updateCoinsTextSe.isActive()) {
        updateCoinsTextSe.kill();
        updateCoinsTextSe = {};
    }
    tip.setActive(true);
    // The new text and this reset must come before tipRestY, which measures the tip's drawn size
    // and current position.
    coinsChangeTipText->setAnchoredPosition({0, 0});
    updateCoinsTextSe =
        host::Tweens::sequence(engine())
            .append(host::Tween::moveY(tip, tipRestY(), kTipRiseSeconds))
            .appendInterval(kTipStaySeconds)
            .appendCallback(*this,
                            [this] {
                                if (coinsChangeTipText) {
                                    coinsChangeTipText->sceneObject().setActive(false);
                                }
                            })
            .setLink(sceneObject());
}

float CoinBt::tipRestY() const {
    host::RectTransform& tip = *coinsChangeTipText;
    host::SceneObject& object = tip.sceneObject();
    const host::SceneObject* parent = object.parent();
    if (!parent) {
        return kTipRise;
    }
    // What the tip draws, in its own units: its rectangle and its text's picture.
    host::Rect drawn = tip.rect();
    if (auto* label = object.getComponent<host::UIText>()) {
        const host::Rect text = label->textRect();
        // Text with no width must not stretch the measured box.
        if (text.width > 0) {
            const float x0 = std::min(drawn.x, text.x);
            const float y0 = std::min(drawn.y, text.y);
            drawn = {x0, y0, std::max(drawn.xMax(), text.xMax()) - x0,
                     std::max(drawn.yMax(), text.yMax()) - y0};
        }
    }
    tip.screenRect(); // places the tip from its anchored position
    const host::Affine toScreen = object.localToWorld();
    const host::Vec3 low = toScreen.apply({drawn.x, drawn.y, 0});
    const host::Vec3 high = toScreen.apply({drawn.xMax(), drawn.yMax(), 0});
    const float bottom = std::min(low.y, high.y);
    const float top = std::max(low.y, high.y);
    // Screen pixels a unit of the tip's local y moves it.
    const float perUnit = parent->localToWorld().applyVector({0, 1, 0}).y;
    // Guards the divisions below; written this way it also rejects NaN.
    if (!(perUnit > 0)) {
        return kTipRise;
    }
    // The tip's local y keeping it on the safe area runs from lowest to highest.
    const host::Rect room = MyUISafeArea::currentSafeArea();
    const float y = object.localPosition().y;
    // With y 0, perUnit 2, a tip drawn from 1000 to 1040 and a safe area from 0 to 1080, the range
    // is -500 to 20: 55 does not fit, so the tip goes to -55.
    const float lowest = y + (room.y - bottom) / perUnit;
    const float highest = y + (room.yMax() - top) / perUnit;
    if (lowest > highest) {
        return (lowest + highest) / 2; // taller than the screen: its middle on the middle
    }
    // Up when there is room above; a counter at the top of the screen drops the tip below it.
    for (const float rest : {kTipRise, -kTipRise}) {
        if (rest >= lowest && rest <= highest) {
            return rest;
        }
    }
    // Neither offset fits, so the nearest allowed height to kTipRise is used: a range of -20 to 30
    // gives 30.
    return std::clamp(kTipRise, lowest, highest);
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
    // Checked before the open event is raised, so a blocked press never reaches its listeners.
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
