// iOS has no native services of its own yet: it behaves exactly like a development run,
// simulator hand-over included.
#pragma once

#include "game/platform/BasePlatformUtils.h"

namespace velmora {

class iOSPlatformUtils : public BasePlatformUtils {};

} // namespace velmora
