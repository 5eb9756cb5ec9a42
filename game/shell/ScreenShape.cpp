/*
 * Compares the screen's present size and safe area with the last shape seen on each update, and
 * reruns the stored layout when they differ.
 */
#include "game/shell/ScreenShape.h"

#include "game/shell/MyUISafeArea.h"
#include "host/base/Guard.h"
#include "host/services/Services.h"

#include <string>
#include <utility>

namespace velmora {

ScreenShape ScreenShape::current() {
    const host::ScreenInfo& screen = host::Services::screen();
    return {screen.width(), screen.height(), MyUISafeArea::currentSafeArea()};
}

FollowScreenShape::FollowScreenShape(Layout layout)
    : layout_(std::move(layout)), shape_(ScreenShape::current()) {}

void FollowScreenShape::relayout() {
    // Stored before the layout runs, so a layout that throws is not called again every frame.
    shape_ = ScreenShape::current();
    if (layout_) {
        host::guarded([this] { return "laying out " + describe() + " for a new screen shape"; },
                      [this] { layout_(shape_); });
    }
}

void FollowScreenShape::update() {
    if (ScreenShape::current() != shape_) {
        relayout();
    }
}

} // namespace velmora
