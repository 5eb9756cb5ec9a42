// A button: press, release and click from the pointers the UI layer is fed.
//
// A pointer that goes down over the button (the topmost UI element under it belongs to the
// button's object or a descendant) presses it: onPress. When that pointer lifts, onRelease, and
// if it lifts over the same button, onClick. Sliding off and back before lifting still clicks.
// A button that is not interactable takes no presses and gives no clicks, but still stops
// presses from reaching what lies under it. A button pressed and then made non-interactable
// still reports its release, so press feedback always returns to rest. The app going to the
// background releases pressed buttons without a click.
#pragma once

#include "host/core/Component.h"
#include "host/core/Event.h"

namespace host {

namespace ui::detail {
struct ButtonAccess;
}

class Button : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    VoidEvent& onClick() { return onClick_; }
    VoidEvent& onPress() { return onPress_; }
    VoidEvent& onRelease() { return onRelease_; }

    // Some pointer pressed the button and has not lifted yet.
    bool isPressed() const { return pressCount_ > 0; }
    // Some pointer that pressed the button is over it now (as of the last pointer move): where
    // a lift would click.
    bool isPressedInside() const { return insideCount_ > 0; }

private:
    friend struct ui::detail::ButtonAccess;

    bool interactable_ = true;
    int pressCount_ = 0;
    int insideCount_ = 0;
    VoidEvent onClick_;
    VoidEvent onPress_;
    VoidEvent onRelease_;
};

} // namespace host
