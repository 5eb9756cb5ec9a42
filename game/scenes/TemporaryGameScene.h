// TEMPORARY: a stand-in for the game scene "VGameScene" until the real one is registered, so
// that the home screen's play button leads somewhere and back. It shows one line and a button
// home; nothing of stage play. Registered only when no scene of that name is: register the real
// game scene first and this one never appears. Delete it with its call in app/velmora/main.cpp
// once the game scene is on this branch.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

// Registers the stand-in unless a scene "VGameScene" is registered; true when it did.
bool registerTemporaryGameSceneIfMissing(host::Engine& engine);

} // namespace velmora
