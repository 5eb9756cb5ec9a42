// A development scene for the coin economy and the advertisement flows, until the home screen
// lands: the global objects made by the bootstrap, a coin counter that opens the store, the
// sound and music switches, buttons for the banners and the full-screen and forced
// advertisements, and a line that shows the dispatcher's last answer.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

inline constexpr const char* kStoreDemoSceneName = "StoreDemo";

// Registers the global templates, the coin store template and the scene. withAdSimulator puts
// the on-screen ad simulator among the global objects.
void registerStoreDemoScene(host::Engine& engine, bool withAdSimulator);

} // namespace velmora
