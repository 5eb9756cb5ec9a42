// The coin economy's pieces of UI: the coin store template and the coin counter.
#pragma once

#include "game/coins/CoinBt.h"
#include "game/state/GameState.h"
#include "host/base/Math.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

#include <vector>

namespace velmora {

// Registers the template "CoinStore" (CoinStore::kTemplateName): a dimmed layer that takes every
// press, and on it the panel with the balance, the four packs with their prices, the 5-coin video
// offer, the success tip and the close control.
void registerCoinStoreTemplate(host::Engine& engine);

// A coin counter under parent (a UI object), its centre at position from the anchor; pressing
// it opens the store except in the states listed.
CoinBt& buildCoinBt(host::SceneObject& parent, host::Vec2 anchor, host::Vec2 position,
                    std::vector<GameState> preventOpenStates = {});

} // namespace velmora
