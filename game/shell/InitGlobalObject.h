// Makes sure one live copy of each global template exists, kept alive across scene changes, then
// removes its own object. Placed in a scene entered at start and maybe again later.
//
// At creation, for each template in list order: an active object already named like the
// template (a copy made before, or one placed in the scene) suppresses the copy; otherwise a copy
// is made at the origin with no rotation, named exactly like the template (no copy suffix: the
// name test finds it next time, and native answers addressed by name reach it) and kept alive.
// Copies are made in list order: a global object whose creation reaches another must come after
// it.
#pragma once

#include "host/core/Component.h"

#include <string>
#include <vector>

namespace velmora {

class InitGlobalObject : public host::Component {
public:
    // Set by the scene: names of registered templates.
    std::vector<std::string> objectPrefabs;

    InitGlobalObject() = default;
    explicit InitGlobalObject(std::vector<std::string> prefabs)
        : objectPrefabs(std::move(prefabs)) {}

protected:
    void awake() override;
};

} // namespace velmora
