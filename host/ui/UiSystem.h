// The UI layer of an engine: its canvases, their layout each frame, the raycast that says what
// UI lies under a screen point, and the pointers that press buttons.
//
// The first canvas to wake installs the layer on its engine: it answers the touch layer's "is
// over UI" question (Input::setGuiHitTest), takes the touch layer's fingers (down and up as they
// happen, positions after the touch layer's step in the Input phase) as pointers, releases every
// pressed button without a click when the app pauses, and lays out the canvases in the Draw
// phase. Tests and tools may call the pointer functions directly.
//
// The raycast targets are UI images and UI texts with raycastTarget set, and buttons (whether
// or not interactable), each over its object's rectangle (rotation and scale included), on
// active objects of active canvases. The topmost one under a point is the last one drawn.
#pragma once

#include "host/core/Math.h"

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
};

// The canvases of the current engine that are active and enabled, in drawing order.
std::vector<Canvas*> canvases();
// Every element on an active object of those canvases, in drawing order.
std::vector<Element> elements();
// Lays out every canvas, parents before children (see RectTransform).
void refreshLayout();

bool isOverUi(Vec2 screenPoint);
// The topmost raycast target under the point, or nullptr.
Component* raycast(Vec2 screenPoint);
// The button a press at the point would reach: the one on the topmost target's object or its
// nearest ancestor with one, or nullptr (also when the topmost target belongs to no button).
Button* buttonAt(Vec2 screenPoint);

void pointerDown(Vec2 screenPoint, int pointerId);
void pointerMove(Vec2 screenPoint, int pointerId);
void pointerUp(Vec2 screenPoint, int pointerId);
// Releases every pressed button without a click.
void cancelPointers();

// Installs the layer on the engine (again after the engine was replaced); a canvas's awake
// calls it, so it is rarely needed by hand.
void install(Engine& engine);
bool installed();

namespace detail {
void registerCanvas(Canvas& canvas);
} // namespace detail

} // namespace ui
} // namespace host
