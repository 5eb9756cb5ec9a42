// The root of a UI: a canvas covers the screen and is drawn over the world.
//
// The canvas's object is a root object with a RectTransform (added when missing); the canvas
// places it so that its rectangle is the screen measured in reference units and its world
// coordinates are screen pixels. A CanvasScaler on the same object sets the scale factor from
// the screen's size against a reference resolution, as the common engines do: with match 0 the
// width decides, with 1 the height, in between a blend of the two (on a log scale, so that a
// screen twice as wide and half as high keeps the factor 1 at match 0.5). Without a scaler the
// factor is 1. Canvases are drawn in increasing sorting order, then in hierarchy order; each
// draws its elements in hierarchy order, children over their parents, later siblings on top.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"

namespace host {

class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Reference units to screen pixels.
    float scaleFactor() const;
    // The screen in reference units.
    Vec2 size() const;
    RectTransform& rectTransform() const;

protected:
    void awake() override;

private:
    int sortingOrder_ = 0;
};

class CanvasScaler : public Component {
public:
    CanvasScaler() = default;
    CanvasScaler(Vec2 referenceResolution, float matchWidthOrHeight)
        : referenceResolution_(referenceResolution), match_(matchWidthOrHeight) {}

    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
    // 0: match the width, 1: match the height.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = match; }

    // The factor for a screen of this size in pixels.
    float scaleFactorFor(Vec2 screenSize) const;

private:
    Vec2 referenceResolution_{800.0f, 600.0f};
    float match_ = 0.0f;
};

} // namespace host
