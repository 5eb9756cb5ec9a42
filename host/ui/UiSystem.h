// The UI layer of an engine: its canvases, their layout each frame, the raycast that says what
// UI lies under a screen point, and the pointers that press buttons.
//
// The layer is a subsystem of its engine (UiSystem), made when the first canvas wakes: it answers
// the touch layer's "is over UI" question (Input::setGuiHitTest), takes the touch layer's fingers
// (down and up as they happen, positions after the touch layer's step in the Input phase) as
// pointers, releases every pressed button without a click when the app pauses, and lays out the
// canvases once per frame at the start of the Draw phase (a read-back between frames lays them
// out again, as the scene may have changed since). The free functions below act on the UI of the
// engine given, and do nothing (or find nothing) while it has no UI layer; tests and tools may
// call the pointer functions directly.
//
// The raycast targets are UI images and UI texts with raycastTarget set, and buttons (whether
// or not interactable), each over its object's rectangle (rotation and scale included), on
// active objects of active canvases. The topmost one under a point is the last one drawn.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Math.h"
#include "host/core/Engine.h"
#include "host/core/Handle.h"
#include "host/render/ScreenLayer.h"

#include <map>
#include <vector>

namespace host {

class Button;
class Canvas;
class Component;
class Engine;
class RectTransform;
class SceneObject;

namespace ui {

struct Element {
    enum class Kind { Image, Text, Button };
    Kind kind;
    Component* component;
    RectTransform* rect;
    Drawable* drawable; // nullptr for a button, which draws nothing itself
};

// The canvases of the engine that are active and enabled, in drawing order.
std::vector<Canvas*> canvases(Engine& engine);
// Every element on an active object of those canvases, in drawing order.
std::vector<Element> elements(Engine& engine);
// Lays out every canvas, parents before children (see RectTransform).
void refreshLayout(Engine& engine);
// Lays out unless it has been done in this frame already (between frames: always).
void layoutOnce(Engine& engine);

bool isOverUi(Engine& engine, Vec2 screenPoint);
// The topmost raycast target under the point, or nullptr.
Component* raycast(Engine& engine, Vec2 screenPoint);
// The button a press at the point would reach: the one on the topmost target's object or its
// nearest ancestor with one, or nullptr (also when the topmost target belongs to no button).
Button* buttonAt(Engine& engine, Vec2 screenPoint);

void pointerDown(Engine& engine, Vec2 screenPoint, int pointerId);
void pointerMove(Engine& engine, Vec2 screenPoint, int pointerId);
void pointerUp(Engine& engine, Vec2 screenPoint, int pointerId);
// Releases every pressed button without a click.
void cancelPointers(Engine& engine);

// Makes the layer of the engine; a canvas's awake does, so it is rarely needed by hand.
void install(Engine& engine);
// Whether the engine has its UI layer.
bool installed(Engine& engine);

} // namespace ui

// The UI draws itself over the world as a screen layer of the renderer.
class UiSystem : public Subsystem, public ScreenLayer {
public:
    explicit UiSystem(Engine& engine);

    void prepareFrame() override { layoutOnce(); }
    bool drawsSubtree(const SceneObject& object) const override;
    void drawScreen(Painter& painter, const Affine& screenToPixels) override;

    static UiSystem& of(Engine& engine) { return engine.subsystem<UiSystem>(); }

    void registerCanvas(Canvas& canvas);
    std::vector<Canvas*> canvases();
    std::vector<ui::Element> elements();
    void refreshLayout();
    void layoutOnce();
    Component* raycast(Vec2 screenPoint);
    Button* buttonAt(Vec2 screenPoint);
    void pointerDown(Vec2 screenPoint, int pointerId);
    void pointerMove(Vec2 screenPoint, int pointerId);
    void pointerUp(Vec2 screenPoint, int pointerId);
    void cancelPointers();

private:
    struct Pointer {
        Handle<Button> button;
        bool inside = true;
    };
    std::vector<Handle<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
    long long laidOutFrame_ = -1;
};
} // namespace host
