// What scenario fixtures share: objects found by path and presses through the UI's pointers.
#pragma once

#include "game/driver/SceneDriver.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/testing/Harness.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"
#include "host/ui/UiSystem.h"

#include <string>

namespace velmora::testing {

// An object by its path from a root; the first name is looked for under every root too
// ("CoinBt/ChangeTip" finds the counter wherever it is).
using driver::findPath;

// The text of the label at a path, or a note that there is none (so a failing check says where).
inline std::string textAt(const host::Engine& engine, const std::string& path) {
    host::SceneObject* object = findPath(engine, path);
    return object && object->getComponent<host::UIText>()
               ? object->getComponent<host::UIText>()->text()
               : "<no label at " + path + ">";
}

// The object at a path exists and is active in the hierarchy.
inline bool shownAt(const host::Engine& engine, const std::string& path) {
    host::SceneObject* object = findPath(engine, path);
    return object && object->activeInHierarchy();
}

// A press and release at the centre of the object's rectangle, as a finger would, a frame each.
inline void pressAt(host::testing::Harness& h, const host::SceneObject& object) {
    host::ui::layoutOnce(h.engine());
    const host::Vec2 at = object.getComponent<host::RectTransform>()->screenRect().center();
    host::ui::pointerDown(h.engine(), at, 0);
    h.step();
    host::ui::pointerUp(h.engine(), at, 0);
    h.step();
}

} // namespace velmora::testing
