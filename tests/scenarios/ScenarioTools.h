// What scenario fixtures share: objects found by path and presses through the UI's pointers.
#pragma once

#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/testing/Harness.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"
#include "host/ui/UiSystem.h"

#include <string>

namespace velmora::testing {

inline host::SceneObject* findDeep(host::SceneObject& object, const std::string& name) {
    for (host::SceneObject* child : object.children()) {
        if (child->name() == name) {
            return child;
        }
        if (host::SceneObject* found = findDeep(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// An object by its path from a root; the first name is looked for under every root too
// ("CoinBt/ChangeTip" finds the counter wherever it is).
inline host::SceneObject* findPath(const host::Engine& engine, const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (host::SceneObject* root : engine.roots()) {
        host::SceneObject* start = root->name() == first ? root : findDeep(*root, first);
        if (start) {
            return slash == std::string::npos ? start : start->findChild(path.substr(slash + 1));
        }
    }
    return nullptr;
}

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
