// The engine demo: every piece of the presentation layer on one screen. Masked pictures that
// zoom, a tween sequence with callbacks, a button with press feedback that plays a sound and a
// particle burst, and one greeting in each of the twelve languages.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

inline constexpr const char* kDemoSceneName = "Demo";

void registerDemoScene(host::Engine& engine);

} // namespace velmora
