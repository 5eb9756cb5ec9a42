// The how-to-play guide: a panel made from the template "HowToPlay" over the screen's canvas. Its
// close control raises OnClose, then the panel destroys its own object; back (Escape, Android's
// Back) closes it the same way.
#pragma once

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/ui/RectTransform.h"

namespace velmora {

class HowToPlay : public host::Component {
public:
    static constexpr const char* kTemplateName = "HowToPlay";

    host::VoidEvent OnClose;

    // A new guide under canvasTransform; onClose (if given) is told when it closes.
    static HowToPlay& showHowToPlay(host::RectTransform& canvasTransform,
                                    const host::VoidEvent::CallbackType& onClose = {});

    // Bound to the panel's close control.
    void Close();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    int backTake = 0;
};

} // namespace velmora
