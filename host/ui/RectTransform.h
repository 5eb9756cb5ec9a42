// UI rectangles: where a UI element sits within its parent's rectangle.
//
// Units are the canvas's reference units; the canvas maps them to screen pixels with its scale
// factor, so a rectangle's world corners are screen pixels (origin bottom-left, like every
// screen point of the engine).
//
// Anchors are fractions of the parent rectangle ((0, 0) bottom-left, (1, 1) top-right). The
// rectangle's size is the span between its anchors plus sizeDelta; its pivot (a fraction of its
// own size) sits at the anchored position from the anchor point, which is the point between the
// anchors at the pivot's fraction. The object's local position is the pivot's place in the
// parent, so the object's rotation and scale turn and grow the rectangle about its pivot.
//
// The anchored position is kept while the parent's rectangle or the anchors change: a panel
// pinned to the top-right corner stays there when the screen changes size. Moving the object's
// local position (a tween does) moves the anchored position with it.
//
// Each frame the UI layer lays out every canvas, parents first, and when a rectangle's size has
// changed since the last layout it raises dimensionsChanged(). The first layout of a rectangle
// only records its size. A component that follows its rectangle listens from its awake, and is
// then called while it is active and enabled:
//     rect.addDimensionsListener(this, &Panel::onRectTransformDimensionsChange);
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Handle.h"

#include <array>

namespace host {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 anchor);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 anchor);
    void setAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 pivot);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 size) { sizeDelta_ = size; }
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    // The corners' distances from their anchors: bottom-left, and top-right (usually negative
    // for a stretched panel inside its parent). Setting them changes sizeDelta and the anchored
    // position together.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsets(Vec2 offsetMin, Vec2 offsetMax);

    // The rectangle in the object's own units, relative to the pivot (x = −pivot.x × width).
    Rect rect() const;
    Vec2 size() const;
    // In screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> worldCorners() const;
    // The screen box around the world corners.
    Rect screenRect() const;
    bool containsScreenPoint(Vec2 screenPoint) const;

    // The rectangle of the parent object, or nullptr (a canvas, or an object outside any canvas).
    RectTransform* parentRect() const;
    // The canvas on this object or the nearest one above it, or nullptr.
    Canvas* canvas() const;

    // Places the object from its anchored position and reports a change of size (see above).
    // The UI layer calls it each frame, parents first.
    void layout();
    VoidEvent& dimensionsChanged() { return dimensionsChanged_; }
    template <class C> void addDimensionsListener(C* component, void (C::*method)()) {
        static_assert(std::is_base_of_v<Component, C>, "a component listens");
        dimensionsChanged_.add(VoidEvent::CallbackType::of(*component, [component, method] {
            if (component->isActiveAndEnabled()) {
                (component->*method)();
            }
        }));
    }

private:
    Rect parentRectOrEmpty() const;
    Vec2 anchorReference() const;
    // The anchored position a move from outside left, or nothing when there was none.
    bool movedFromOutside(Vec2& anchored) const;
    Canvas* canvasHere() const;
    // Writes the object's local placement, after its ancestors have been placed.
    void placeChain() const;
    void place() const;
    void notifyDimensionsChanged();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchored_{};
    mutable Vec2 written_{}; // the local x, y last written: anything else was a move from outside
    mutable Vec2 writtenReference_{}; // the anchor point it was written from
    mutable const void* writtenParent_ = nullptr;
    mutable bool placed_ = false;
    mutable const void* parentObject_ = nullptr;
    mutable Handle<RectTransform> parentRect_;
    bool hasSize_ = false;
    Vec2 lastSize_{};
    VoidEvent dimensionsChanged_;
};

} // namespace host
