// A developer's frame-rate label: the mean of the per-frame rates (each scaled by the time
// scale) over each period of updateInterval seconds, shown as "FPS : 60.00". Periods are
// measured in real time, so a game paused through the time scale reads "FPS : 0.00" instead of
// stopping the label. A frame of no duration has no rate and is left out.
//
// Without a text label it logs that it needs one, once, and disables itself.
#pragma once

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/ui/UIText.h"

#include <string>

namespace velmora {

class FPSIndicator_NewUI : public host::Component {
public:
    float updateInterval = 0.5f;
    float accum = 0.0f;
    float frames = 0.0f;
    float timeleft = 0.0f;
    host::Handle<host::UIText> text;

    // "FPS : " and the rate with exactly two decimals.
    static std::string label(float rate);

protected:
    void start() override;
    void update() override;
};

} // namespace velmora
