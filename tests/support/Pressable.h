// The buttons a finger could press now, found the way a player finds them: on the screen, on top
// and taking presses. The long-run gates (tests/crash, tests/soak) choose among these at random,
// so every panel the game shows is played without a list of its buttons.
#pragma once

#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/services/Services.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <string>
#include <vector>

namespace velmora::testing {

struct Pressable {
    host::Button* button = nullptr;
    std::string path; // names from the root down, "Canvas/SafeArea/BottomBar/TimeItemButton"
    host::Vec2 at;    // the centre of its rectangle on screen
};

inline std::string pathOf(const host::SceneObject& object) {
    std::string path = object.name();
    for (const host::SceneObject* up = object.parent(); up; up = up->parent()) {
        path = up->name() + "/" + path;
    }
    return path;
}

// Interactable buttons on shown objects whose centre lies on the screen and reaches them (no
// other element lies on top there), in drawing order.
inline std::vector<Pressable> pressableButtons(host::Engine& engine) {
    std::vector<Pressable> found;
    host::ui::layoutOnce(engine);
    const host::ScreenInfo& screen = host::Services::screen();
    for (const host::ui::Element& element : host::ui::elements(engine)) {
        if (element.kind != host::ui::Element::Kind::Button) {
            continue;
        }
        auto* button = static_cast<host::Button*>(element.component);
        if (!button->interactable() || !button->sceneObject().activeInHierarchy()) {
            continue;
        }
        const host::Vec2 at = element.rect->screenRect().center();
        if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(screen.width()) ||
            at.y >= static_cast<float>(screen.height()) ||
            host::ui::buttonAt(engine, at) != button) {
            continue;
        }
        found.push_back({button, pathOf(button->sceneObject()), at});
    }
    return found;
}

// Whether the path names the object or one inside it: "ContinuePanel" is in
// "Canvas/ContinuePanel/Box/SpendCoinsButton".
inline bool pathHas(const std::string& path, const std::string& name) {
    const std::string wrapped = "/" + path + "/";
    return wrapped.find("/" + name + "/") != std::string::npos;
}

} // namespace velmora::testing
