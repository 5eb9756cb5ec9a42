// What a screen's layout is made for: the screen's size and its safe area. A phone turned over,
// a window resized, a browser page of another shape or a notch simulated in a development run
// all change it; every layout of the game that depends on it follows it through
// FollowScreenShape.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"

#include <functional>

namespace velmora {

struct ScreenShape {
    int width = 0; // pixels
    int height = 0;
    host::Rect safeArea; // pixels from the bottom-left corner; the simulated phone's in --dev

    // The screen as it is now (Services::screen() and MyUISafeArea::currentSafeArea()).
    static ScreenShape current();

    // Wider than high: the screens then put their parts side by side. A square screen counts as
    // tall, as every layout of the game takes it.
    bool wide() const { return width > height; }
    host::Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    bool operator==(const ScreenShape&) const = default;
};

// Lays out its object's screen again whenever the screen's shape changes: the shape at its
// construction counts as the one the screen was built for, and each update that finds another
// calls `layout`, before that frame's UI layout and drawing. The layout runs
// inside the error boundary; one that throws is logged and runs again at the next change.
//
// A screen whose layout the engine's anchors cannot express (which of two arrangements, what a
// camera sees, the size of a picture that must keep its aspect) puts one of these on its root
// and does that work in `layout`.
class FollowScreenShape : public host::Component {
public:
    using Layout = std::function<void(const ScreenShape&)>;
    explicit FollowScreenShape(Layout layout);

    const ScreenShape& shape() const { return shape_; }
    // Lays out now for the present shape, changed or not.
    void relayout();

protected:
    void update() override;

private:
    Layout layout_;
    ScreenShape shape_;
};

} // namespace velmora
