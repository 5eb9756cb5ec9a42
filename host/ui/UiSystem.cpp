/*
 * Keeps an engine's canvases and derives from them, on every call, the flat list of elements that
 * both drawing and hit testing use: drawing walks it forwards, the raycast backwards, so what is
 * drawn last is hit first. Finger events and a step per frame feed pointerDown(), pointerMove()
 * and pointerUp(), which tie each pointer id to the button it pressed in pointers_ until it is
 * lifted or cancelled. Buttons and canvases are held by handles, since listeners may destroy them
 * at any time. The free functions in ui forward to the engine's UiSystem, and only install()
 * creates it.
 */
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

namespace host {

namespace ui::detail {
// Keeps a button's two counters: pointers holding it, and those of them now over it. They are
// counts because several fingers can hold one button. Two presses give 2 and 2, one finger sliding
// off gives 2 and 1, and lifting that finger gives 1 and 1.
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
        // A pointer that slid off was already subtracted by setInside(), so it must not be
        // subtracted again here.
        if (wasInside) {
            setInside(b, false);
        }
    }
};
} // namespace ui::detail

namespace ui {

namespace {

// Appends the elements of a subtree in drawing order: an object's own components first, then its
// children in turn. An inactive object ends the walk for everything below it, while one without a
// RectTransform adds nothing itself but its children are still visited.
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
                out.push_back({Element::Kind::Image, image, rect, image});
            } else if (auto* text = dynamic_cast<UIText*>(c.get())) {
                out.push_back({Element::Kind::Text, text, rect, text});
            } else if (auto* button = dynamic_cast<Button*>(c.get())) {
                out.push_back({Element::Kind::Button, button, rect, nullptr});
            }
        }
    }
    for (SceneObject* child : object.children()) {
        collect(*child, out);
    }
}

// Tests only children for being active; the root comes from canvases(), which has already filtered
// it.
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

namespace {
// Finds the layer without making it, so asking about the UI of an engine that has none leaves that
// engine unchanged.
UiSystem* layerOf(Engine& engine) {
    return engine.findSubsystem<UiSystem>();
}
} // namespace

std::vector<Canvas*> canvases(Engine& engine) {
    UiSystem* s = layerOf(engine);
    return s ? s->canvases() : std::vector<Canvas*>{};
}
std::vector<Element> elements(Engine& engine) {
    UiSystem* s = layerOf(engine);
    return s ? s->elements() : std::vector<Element>{};
}
void refreshLayout(Engine& engine) {
    if (UiSystem* s = layerOf(engine)) {
        s->refreshLayout();
    }
}
void layoutOnce(Engine& engine) {
    if (UiSystem* s = layerOf(engine)) {
        s->layoutOnce();
    }
}
Component* raycast(Engine& engine, Vec2 screenPoint) {
    UiSystem* s = layerOf(engine);
    return s ? s->raycast(screenPoint) : nullptr;
}
bool isOverUi(Engine& engine, Vec2 screenPoint) {
    return raycast(engine, screenPoint) != nullptr;
}
Button* buttonAt(Engine& engine, Vec2 screenPoint) {
    UiSystem* s = layerOf(engine);
    return s ? s->buttonAt(screenPoint) : nullptr;
}
void pointerDown(Engine& engine, Vec2 screenPoint, int pointerId) {
    if (UiSystem* s = layerOf(engine)) {
        s->pointerDown(screenPoint, pointerId);
    }
}
void pointerMove(Engine& engine, Vec2 screenPoint, int pointerId) {
    if (UiSystem* s = layerOf(engine)) {
        s->pointerMove(screenPoint, pointerId);
    }
}
void pointerUp(Engine& engine, Vec2 screenPoint, int pointerId) {
    if (UiSystem* s = layerOf(engine)) {
        s->pointerUp(screenPoint, pointerId);
    }
}
void cancelPointers(Engine& engine) {
    if (UiSystem* s = layerOf(engine)) {
        s->cancelPointers();
    }
}
void install(Engine& engine) {
    UiSystem::of(engine);
}
bool installed(Engine& engine) {
    return layerOf(engine) != nullptr;
}

} // namespace ui

using ui::Element;

UiSystem::UiSystem(Engine& engine) : Subsystem(engine) {
    // The touch layer exists first, so that its step precedes ours in the Input phase whatever
    // the priorities say, and its listeners and hit test are bound to this layer's life.
    Input& input = Input::of(engine);
    input.setGuiHitTest(*this, [this](Vec2 p) { return raycast(p) != nullptr; });
    input.onFingerDown().add(Input::FingerEvent::CallbackType::of(*this, [this](const Finger& f) {
        if (!f.simulated) {
            pointerDown(f.screenPosition, f.id);
        }
    }));
    input.onFingerUp().add(Input::FingerEvent::CallbackType::of(*this, [this](const Finger& f) {
        if (!f.simulated) {
            pointerUp(f.screenPosition, f.id);
        }
    }));
    engine.addSystem(FramePhase::Input, SystemOrder::kUiPointers, *this, "UI pointers", [this] {
        // Moves are polled from the current fingers rather than taken from events. A finger that
        // pressed no button has no entry in pointers_, so pointerMove() returns at once for it.
        for (const Finger& f : Input::of(this->engine()).fingers()) {
            if (!f.simulated) {
                pointerMove(f.screenPosition, f.id);
            }
        }
    });
    // prepareFrame() calls layoutOnce() too; within one frame whichever comes first does the work
    // and the other returns early.
    engine.addSystem(FramePhase::Draw, SystemOrder::kUiLayout, *this, "UI layout",
                     [this] { layoutOnce(); });
    engine.addAppHook(*this, "UI pointers", [this](bool, bool paused) {
        if (paused) {
            cancelPointers();
        }
    });
    engine.subsystem<ScreenLayers>().add(*this, *this);
}

bool UiSystem::drawsSubtree(const SceneObject& object) const {
    return object.getComponent<Canvas>() != nullptr;
}

void UiSystem::drawScreen(Painter& painter, const Affine& screenToPixels) {
    for (const Element& e : elements()) {
        if (e.drawable) {
            // The second transform takes the element's local space to pixels, through the world,
            // which for the UI is the screen. With an object at (100, 50) and a screen scale of 2,
            // its local origin lands at pixel (200, 100).
            e.drawable->draw(
                painter, {screenToPixels, screenToPixels * e.rect->sceneObject().localToWorld()});
        }
    }
}

std::vector<Canvas*> UiSystem::canvases() {
    std::vector<Canvas*> out;
    // Dropping dead handles first is what lets the loop below use handle.get() without a null
    // check. Inactive canvases stay in canvases_, as they may be shown again.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [](const Handle<Canvas>& c) { return !c; }),
                    canvases_.end());
    for (const Handle<Canvas>& handle : canvases_) {
        Canvas* c = handle.get();
        if (c->isActiveAndEnabled() && !c->isDestroying()) {
            out.push_back(c);
        }
    }
    // Hierarchy order of the canvases' roots breaks ties of sorting order.
    const std::vector<SceneObject*> roots = engine().roots();
    auto rootIndex = [&roots](const Canvas* c) {
        const SceneObject* o = &c->sceneObject();
        while (o->parent()) {
            o = o->parent();
        }
        return std::find(roots.begin(), roots.end(), o) - roots.begin();
    };
    // Canvases with sorting order 0 under root 2, 0 under root 0 and 5 under root 1 come out as
    // root 0, root 2, root 1. Canvases equal in both respects keep the order they were registered
    // in, because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) {
            return a->sortingOrder() < b->sortingOrder();
        }
        return rootIndex(a) < rootIndex(b);
    });
    return out;
}

std::vector<Element> UiSystem::elements() {
    std::vector<Element> out;
    for (Canvas* c : canvases()) {
        ui::collect(c->sceneObject(), out);
    }
    return out;
}

void UiSystem::refreshLayout() {
    for (Canvas* c : canvases()) {
        ui::layoutTree(c->sceneObject());
    }
    laidOutFrame_ = engine().time().frameCount;
}

void UiSystem::layoutOnce() {
    // The frame number counts only inside a frame; between frames the layout is redone on each
    // call.
    if (engine().inFrame() && laidOutFrame_ == engine().time().frameCount) {
        return;
    }
    refreshLayout();
}

Component* UiSystem::raycast(Vec2 screenPoint) {
    const std::vector<Element> all = elements();
    // An element that is not a target is passed over, so the point reaches whatever lies beneath
    // it.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (ui::isTarget(*it) && it->rect->containsScreenPoint(screenPoint)) {
            return it->component;
        }
    }
    return nullptr;
}

Button* UiSystem::buttonAt(Vec2 screenPoint) {
    Component* hit = raycast(screenPoint);
    if (!hit) {
        return nullptr;
    }
    // Climbs from the hit object, so a label or image inside a button finds that button. The
    // canvas's own object is still checked for a button, but nothing above it. A panel with no
    // button among these ancestors yields nullptr, even with a button drawn behind it.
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

void UiSystem::pointerDown(Vec2 screenPoint, int pointerId) {
    if (pointers_.count(pointerId)) {
        pointerUp(screenPoint, pointerId); // its release was lost
    }
    Button* button = buttonAt(screenPoint);
    if (!button || !button->interactable() || !button->isActiveAndEnabled()) {
        return;
    }
    // Recorded and counted before the listeners run, so that one calling cancelPointers() or
    // pointerUp() finds this press. A press refused above leaves no entry, and its later move and
    // lift do nothing.
    pointers_[pointerId] = {Handle<Button>(button), true};
    ui::detail::ButtonAccess::press(*button);
    button->onPress().raise();
}

void UiSystem::pointerMove(Vec2 screenPoint, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        return;
    }
    Button* button = it->second.button.get();
    if (!button) {
        return;
    }
    // The pointer stays with the button it pressed: sliding onto another one does not press that.
    // Being covered by another target counts as outside.
    const bool inside = buttonAt(screenPoint) == button;
    // Only a change is counted; otherwise the inside count would shift on every frame the finger
    // rests.
    if (inside != it->second.inside) {
        it->second.inside = inside;
        ui::detail::ButtonAccess::setInside(*button, inside);
    }
}

void UiSystem::pointerUp(Vec2 screenPoint, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        return;
    }
    // Copied out and erased before any listener runs, as a listener may change pointers_ and
    // invalidate the iterator.
    const Handle<Button> pressed = it->second.button;
    const bool wasInside = it->second.inside;
    pointers_.erase(it);
    Button* button = pressed.get();
    if (!button) {
        return;
    }
    ui::detail::ButtonAccess::release(*button, wasInside);
    button->onRelease().raise();
    // The release's listeners may have destroyed, hidden or disabled the button.
    button = pressed.get();
    // The click depends on a fresh hit test at the lift point, not on wasInside. Pressing, sliding
    // off and back, then lifting raises onPress, onRelease and onClick; lifting elsewhere omits
    // onClick.
    if (button && button->interactable() && button->isActiveAndEnabled() &&
        !button->isDestroying() && buttonAt(screenPoint) == button) {
        button->onClick().raise();
    }
}

void UiSystem::cancelPointers() {
    std::map<int, Pointer> pointers;
    // Emptied before the listeners run, so a press they start goes into the new map and is not
    // cancelled by this loop. Each handle is read at its turn, which skips a button destroyed by
    // an earlier listener.
    pointers.swap(pointers_);
    for (auto& [id, pointer] : pointers) {
        if (Button* button = pointer.button.get()) {
            ui::detail::ButtonAccess::release(*button, pointer.inside);
            button->onRelease().raise();
        }
    }
}

void UiSystem::registerCanvas(Canvas& canvas) {
    // A canvas listed twice would have its elements collected, and so drawn, twice.
    const bool known =
        std::any_of(canvases_.begin(), canvases_.end(),
                    [&canvas](const Handle<Canvas>& c) { return c.get() == &canvas; });
    if (!known) {
        canvases_.emplace_back(canvas);
    }
}

} // namespace host
