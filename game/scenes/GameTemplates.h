// The named templates of the game scene's dialogs: the rate request ("RequesRatePanel") and the
// how-to-play guide ("HowToPlay"), plus the found and miss markers the stage controller places.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

inline constexpr const char* kResultCircleTemplate = "ResultCircle";
inline constexpr const char* kErrorTipTemplate = "ErrorTip";

// Every template below.
void registerGameTemplates(host::Engine& engine);
void registerRequestRatePanelTemplate(host::Engine& engine);
void registerHowToPlayTemplate(host::Engine& engine);
// The found marker (a ring, 0.6 × 0.6 local units at scale 1) and the miss marker (a cross).
void registerMarkerTemplates(host::Engine& engine);

} // namespace velmora
