/*
 * Builds the guide from its template under a canvas, attaches the caller's callback, and holds a
 * claim on back while the component is enabled.
 */
#include "game/puzzle/HowToPlay.h"

#include "game/shell/AudioManager.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/core/SceneObject.h"
#include "host/ui/UiBack.h"

#include <stdexcept>

namespace velmora {

HowToPlay& HowToPlay::showHowToPlay(host::RectTransform& canvasTransform,
                                    const host::VoidEvent::CallbackType& onClose) {
    host::SceneObject& copy =
        canvasTransform.engine().instantiate(kTemplateName, &canvasTransform.sceneObject());
    HowToPlay* panel = copy.getComponent<HowToPlay>();
    if (!panel) {
        throw std::logic_error("the template HowToPlay has no HowToPlay component");
    }
    // An empty callback, the default argument, is not registered.
    if (onClose) {
        panel->OnClose.add(onClose);
    }
    return *panel;
}

void HowToPlay::Close() {
    AudioManager::PlayClickSound();
    // Raised before the destroy, so listeners run while the panel still exists; GameLogic starts
    // its countdown here.
    OnClose.raise();
    engine().destroy(&sceneObject());
    host::Resources::releaseUnused();
}

void HowToPlay::onEnable() {
    backTake = host::ui::takeBack(sceneObject(), *this, [this] {
        Close();
        return true;
    });
}

void HowToPlay::onDisable() {
    host::ui::releaseBack(engine(), backTake);
    // Back to the initial value, so a released id is not kept.
    backTake = 0;
}

void HowToPlay::onDestroy() {
    OnClose.clear();
}

} // namespace velmora
