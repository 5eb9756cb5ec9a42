/*
 * Chains the fade and the removal in one sequence linked to the component, so the object is
 * destroyed only after the fade.
 */
#include "game/puzzle/ErrorTipFadeOut.h"

#include "host/core/Engine.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"

namespace velmora {

void ErrorTipFadeOut::start() {
    fadeSe = host::Tweens::sequence(engine())
                 .append(host::Tween::fade(sceneObject(), 0.0f, kFadeSeconds))
                 .appendCallback(*this, [this] { engine().destroy(&sceneObject()); })
                 .setLink(*this);
}

} // namespace velmora
