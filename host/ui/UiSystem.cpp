#include "host/ui/UiSystem.h"

#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/input/Input.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <algorithm>
#include <map>
#include <memory>

namespace host {

namespace ui::detail {
struct ButtonAccess {
    static void press(Button& b) {
        ++b.pressCount_;
        ++b.insideCount_;
    }
    static void setInside(Button& b, bool inside) {
        b.insideCount_ = std::max(0, b.insideCount_ + (inside ? 1 : -1));
    }
    static void release(Button& b, bool wasInside) {
        b.pressCount_ = std::max(0, b.pressCount_ - 1);
        if (wasInside) {
            setInside(b, false);
        }
    }
};
} // namespace ui::detail

namespace ui {

namespace {

constexpr const char* kInputKey = "host.ui.pointers";
constexpr const char* kLayoutKey = "host.ui.layout";

struct Pointer {
    Handle<Button> button;
    bool inside = true;
};

// The layer's state on one engine. The engine's systems own it, so it goes with the engine.
struct State : Tracked {
    Engine* engine = nullptr;
    std::vector<Handle<Canvas>> canvases;
    std::map<int, Pointer> pointers;
};

std::weak_ptr<State>& current() {
    static std::weak_ptr<State> state;
    return state;
}

State* state() {
    std::shared_ptr<State> s = current().lock();
    return s.get(); // kept alive by the engine's systems for as long as that engine lives
}

void collect(SceneObject& object, std::vector<Element>& out) {
    if (!object.activeSelf()) {
        return;
    }
    if (auto* rect = object.getComponent<RectTransform>()) {
        for (const auto& c : object.components()) {
            if (!c->enabled() || c->isDestroying()) {
                continue;
            }
            if (auto* image = dynamic_cast<UIImage*>(c.get())) {
                out.push_back({Element::Kind::Image, image, rect});
            } else if (auto* text = dynamic_cast<UIText*>(c.get())) {
                out.push_back({Element::Kind::Text, text, rect});
            } else if (auto* button = dynamic_cast<Button*>(c.get())) {
                out.push_back({Element::Kind::Button, button, rect});
            }
        }
    }
    for (SceneObject* child : object.children()) {
        collect(*child, out);
    }
}

void layoutTree(SceneObject& object) {
    if (auto* rect = object.getComponent<RectTransform>()) {
        rect->layout();
    }
    for (SceneObject* child : object.children()) {
        if (child->activeSelf()) {
            layoutTree(*child);
        }
    }
}

bool isTarget(const Element& e) {
    switch (e.kind) {
    case Element::Kind::Image:
        return static_cast<UIImage*>(e.component)->raycastTarget();
    case Element::Kind::Text:
        return static_cast<UIText*>(e.component)->raycastTarget();
    case Element::Kind::Button:
        return true;
    }
    return false;
}

} // namespace

std::vector<Canvas*> canvases() {
    std::vector<Canvas*> out;
    State* s = state();
    if (!s) {
        return out;
    }
    s->canvases.erase(std::remove_if(s->canvases.begin(), s->canvases.end(),
                                     [](const Handle<Canvas>& c) { return !c; }),
                      s->canvases.end());
    for (const Handle<Canvas>& handle : s->canvases) {
        Canvas* c = handle.get();
        if (c->isActiveAndEnabled() && !c->isDestroying()) {
            out.push_back(c);
        }
    }
    // Hierarchy order of the canvases' roots breaks ties of sorting order.
    const std::vector<SceneObject*> roots = s->engine->roots();
    auto rootIndex = [&roots](const Canvas* c) {
        const SceneObject* o = &c->sceneObject();
        while (o->parent()) {
            o = o->parent();
        }
        return std::find(roots.begin(), roots.end(), o) - roots.begin();
    };
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) {
            return a->sortingOrder() < b->sortingOrder();
        }
        return rootIndex(a) < rootIndex(b);
    });
    return out;
}

std::vector<Element> elements() {
    std::vector<Element> out;
    for (Canvas* c : canvases()) {
        collect(c->sceneObject(), out);
    }
    return out;
}

void refreshLayout() {
    for (Canvas* c : canvases()) {
        layoutTree(c->sceneObject());
    }
}

Component* raycast(Vec2 screenPoint) {
    const std::vector<Element> all = elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (isTarget(*it) && it->rect->containsScreenPoint(screenPoint)) {
            return it->component;
        }
    }
    return nullptr;
}

bool isOverUi(Vec2 screenPoint) {
    return raycast(screenPoint) != nullptr;
}

Button* buttonAt(Vec2 screenPoint) {
    Component* hit = raycast(screenPoint);
    if (!hit) {
        return nullptr;
    }
    for (SceneObject* o = &hit->sceneObject(); o; o = o->parent()) {
        if (auto* button = o->getComponent<Button>()) {
            return button;
        }
        if (o->getComponent<Canvas>()) {
            break;
        }
    }
    return nullptr;
}

void pointerDown(Vec2 screenPoint, int pointerId) {
    State* s = state();
    if (!s) {
        return;
    }
    if (s->pointers.count(pointerId)) {
        pointerUp(screenPoint, pointerId); // its release was lost
    }
    Button* button = buttonAt(screenPoint);
    if (!button || !button->interactable() || !button->isActiveAndEnabled()) {
        return;
    }
    s->pointers[pointerId] = {Handle<Button>(button), true};
    detail::ButtonAccess::press(*button);
    button->onPress().raise();
}

void pointerMove(Vec2 screenPoint, int pointerId) {
    State* s = state();
    if (!s) {
        return;
    }
    auto it = s->pointers.find(pointerId);
    if (it == s->pointers.end()) {
        return;
    }
    Button* button = it->second.button.get();
    if (!button) {
        return;
    }
    const bool inside = buttonAt(screenPoint) == button;
    if (inside != it->second.inside) {
        it->second.inside = inside;
        detail::ButtonAccess::setInside(*button, inside);
    }
}

void pointerUp(Vec2 screenPoint, int pointerId) {
    State* s = state();
    if (!s) {
        return;
    }
    auto it = s->pointers.find(pointerId);
    if (it == s->pointers.end()) {
        return;
    }
    const Handle<Button> pressed = it->second.button;
    const bool wasInside = it->second.inside;
    s->pointers.erase(it);
    Button* button = pressed.get();
    if (!button) {
        return;
    }
    detail::ButtonAccess::release(*button, wasInside);
    button->onRelease().raise();
    // The release's listeners may have destroyed, hidden or disabled the button.
    button = pressed.get();
    if (button && button->interactable() && button->isActiveAndEnabled() &&
        !button->isDestroying() && buttonAt(screenPoint) == button) {
        button->onClick().raise();
    }
}

void cancelPointers() {
    State* s = state();
    if (!s) {
        return;
    }
    std::map<int, Pointer> pointers;
    pointers.swap(s->pointers);
    for (auto& [id, pointer] : pointers) {
        if (Button* button = pointer.button.get()) {
            detail::ButtonAccess::release(*button, pointer.inside);
            button->onRelease().raise();
        }
    }
}

bool installed() {
    return state() != nullptr;
}

void install(Engine& engine) {
    if (State* s = state(); s && s->engine == &engine) {
        return;
    }
    // The touch layer first, so that its step precedes ours in the Input phase.
    Input& input = Input::instance();
    auto s = std::make_shared<State>();
    s->engine = &engine;
    current() = s;

    input.setGuiHitTest([](Vec2 p) { return isOverUi(p); });
    input.onFingerDown().add(Input::FingerEvent::CallbackType::of(*s, [](const Finger& f) {
        if (!f.simulated) {
            pointerDown(f.screenPosition, f.id);
        }
    }));
    input.onFingerUp().add(Input::FingerEvent::CallbackType::of(*s, [](const Finger& f) {
        if (!f.simulated) {
            pointerUp(f.screenPosition, f.id);
        }
    }));
    engine.addSystem(FramePhase::Input, kInputKey, [s] {
        for (const Finger& f : Input::instance().fingers()) {
            if (!f.simulated) {
                pointerMove(f.screenPosition, f.id);
            }
        }
    });
    engine.addSystem(FramePhase::Draw, kLayoutKey, [s] { refreshLayout(); });
    engine.addAppHook(kInputKey, [](bool, bool paused) {
        if (paused) {
            cancelPointers();
        }
    });
}

namespace detail {
void registerCanvas(Canvas& canvas) {
    install(canvas.engine());
    State* s = state();
    const bool known =
        std::any_of(s->canvases.begin(), s->canvases.end(),
                    [&canvas](const Handle<Canvas>& c) { return c.get() == &canvas; });
    if (!known) {
        s->canvases.emplace_back(canvas);
    }
}
} // namespace detail

} // namespace ui
} // namespace host
