// The templates of the global objects: the platform dispatcher with its loading dialog, and the
// sound service with its players, clips and switch images. Registered once per engine; a scene
// entered first holds an InitGlobalObject that makes their copies.
#pragma once

#include "host/core/Engine.h"

#include <string>
#include <vector>

namespace velmora {

void registerGlobalTemplates(host::Engine& engine);
// The templates InitGlobalObject copies, in the order they must be made.
std::vector<std::string> globalTemplateNames();

} // namespace velmora
