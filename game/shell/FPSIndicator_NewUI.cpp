/*
 * Sums one rate per frame into accum and counts the frames until timeleft runs out, then writes
 * the mean to the label and starts a new period.
 */
#include "game/shell/FPSIndicator_NewUI.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"

#include <cstdio>

namespace velmora {

std::string FPSIndicator_NewUI::label(float rate) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(rate));
    return std::string("FPS : ") + digits;
}

void FPSIndicator_NewUI::start() {
    if (!text) {
        host::log::warning("FPSIndicator_NewUI on ", sceneObject().name(),
                           " needs a text label to show the frame rate");
        setEnabled(false);
        return;
    }
    timeleft = updateInterval;
}

void FPSIndicator_NewUI::update() {
    const host::Time& time = engine().time();
    const float elapsed = time.unscaledDeltaTime;
    if (!(elapsed > 0.0f)) {
        return;
    }
    timeleft -= elapsed;
    // This averages rates, not frames over time: at time scale 1, frames of 0.01 s and 0.04 s give
    // 100 and 25, shown as 62.50.
    accum += time.timeScale / elapsed;
    frames += 1.0f;
    // At least one frame has been counted here, so the mean never divides by zero.
    if (timeleft <= 0.0f) {
        if (host::UIText* label = text.get()) {
            label->setText(FPSIndicator_NewUI::label(accum / frames));
        }
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0.0f;
    }
}

} // namespace velmora
