// The global templates the bootstrap copies (InitGlobalObject): the platform dispatcher with its
// loading dialog, the sound service, and the on-screen ad simulator of development runs.
#pragma once

#include "host/core/Engine.h"

#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kSoundServiceTemplate = "AudioManager";
inline constexpr const char* kAdSimulatorTemplate = "CrossPlatformTest";

// Registers the three templates; the dispatcher's is named PlatformConstants::
// dispatcher_object_name, the name native answers are addressed to.
void registerGlobalTemplates(host::Engine& engine);

// The bootstrap's list, in creation order: the dispatcher, the sound service, and the simulator
// when asked for (development runs on the desktop, unless left out).
std::vector<std::string> globalTemplateNames(bool withAdSimulator);

} // namespace velmora
