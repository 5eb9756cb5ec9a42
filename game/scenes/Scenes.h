// What every program of the game does with its scenes: register them all, and open the one its
// launch options name (the home screen unless a development scene is asked for).
#pragma once

#include "game/shell/LaunchOptions.h"
#include "host/core/Engine.h"

#include <string>
#include <vector>

namespace velmora {

// The engine demo, the store demo, the home screen and the game scene. withAdSimulator puts the
// on-screen ad simulator among the global objects (a run without native advertisements).
void registerScenes(host::Engine& engine, bool withAdSimulator);

// The scenes --scene may name: the game scene and the two development scenes.
const std::vector<std::string>& openableScenes();

// --scene, else --demo or --store-demo, else the home screen.
std::string firstScene(const LaunchOptions& options);

} // namespace velmora
