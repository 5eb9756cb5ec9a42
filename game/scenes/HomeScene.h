// The home scene "VHomeScene": the bootstrap of the global objects, and the home screen with its
// controller HomeSceneUI, the coin counter, the switches, the play button, the row of secondary
// buttons, the fold-out panel of the ad-removal purchase and restore, and the message shown after
// a successful ad removal. The screen follows every change of the screen's size or safe area
// while it is open: the canvas's scaling and the sky's picture by FollowScreenShape, the rest by
// its anchors, and the row of buttons stays over a banner that reaches higher than its place.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

// Registers the global templates, the templates the home screen opens (coin store, lucky
// roulette, language dialog) and the scene. withAdSimulator puts the on-screen ad simulator
// among the global objects.
void registerHomeScene(host::Engine& engine, bool withAdSimulator);

} // namespace velmora
