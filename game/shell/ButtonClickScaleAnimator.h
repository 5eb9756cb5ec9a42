// Press feedback: while a finger holds the button down its scene object takes pressedScale, and
// it takes normalScale when the finger lifts, wherever the finger is by then (sliding off the
// button keeps the pressed look until the lift). The change is immediate.
//
// It answers the press and release of the button on its own scene object, found when it wakes;
// without one it logs an error and does nothing.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/ui/Button.h"

namespace velmora {

class ButtonClickScaleAnimator : public host::Component {
public:
    host::Vec3 pressedScale{1.2f, 1.2f, 1.0f};
    host::Vec3 normalScale{1.0f, 1.0f, 1.0f};

    void onPress();
    void onRelease();

protected:
    void awake() override;
    void onDestroy() override;

private:
    host::Handle<host::Button> button_;
};

} // namespace velmora
