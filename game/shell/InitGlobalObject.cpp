/*
 * Goes through the template names in awake, copies those for which the engine finds no object, and
 * finally destroys the object that carries this component.
 */
#include "game/shell/InitGlobalObject.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

namespace velmora {

void InitGlobalObject::awake() {
    host::Engine& engine = this->engine();
    for (const std::string& prefab : objectPrefabs) {
        // An object found here is left as it is: it is not moved, turned or passed to keepAlive.
        if (engine.find(prefab)) {
            continue;
        }
        // A template that cannot be copied costs only its own global object.
        host::guarded([&] { return "InitGlobalObject: copying template " + prefab; },
                      [&] {
                          host::SceneObject& copy = engine.instantiate(prefab);
                          copy.setLocalPosition({0, 0, 0});
                          copy.setLocalRotation(0.0f);
                          copy.setName(prefab);
                          engine.keepAlive(copy);
                      });
    }
    // Outside the loop, so it is reached whether templates were copied or skipped.
    engine.destroy(&sceneObject());
}

} // namespace velmora
