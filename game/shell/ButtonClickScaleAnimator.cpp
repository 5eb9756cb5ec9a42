/*
 * Subscribes two handlers to the button when the component wakes and removes them when it is
 * destroyed. Each handler writes one of the two public scales to the scene object, so no pressed
 * state is kept.
 */
#include "game/shell/ButtonClickScaleAnimator.h"

#include "host/base/Log.h"
#include "host/core/SceneObject.h"

namespace velmora {

void ButtonClickScaleAnimator::awake() {
    button_ = getComponent<host::Button>();
    if (!button_) {
        host::log::error(describe(), ": no button on the object to give press feedback to");
        return;
    }
    button_->onPress().add(this, &ButtonClickScaleAnimator::onPress);
    button_->onRelease().add(this, &ButtonClickScaleAnimator::onRelease);
}

void ButtonClickScaleAnimator::onDestroy() {
    // The handle is empty when awake found no button, and then there is no subscription to take
    // back.
    if (host::Button* button = button_.get()) {
        button->onPress().remove(this, &ButtonClickScaleAnimator::onPress);
        button->onRelease().remove(this, &ButtonClickScaleAnimator::onRelease);
    }
}

void ButtonClickScaleAnimator::onPress() {
    sceneObject().setLocalScale(pressedScale);
}

void ButtonClickScaleAnimator::onRelease() {
    sceneObject().setLocalScale(normalScale);
}

} // namespace velmora
