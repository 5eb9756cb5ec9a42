// The process-wide run state. It belongs to no scene, so the state the game scene leaves is still
// there when the home scene runs.
#pragma once

#include "game/state/GameState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace velmora {

class TheGame {
public:
    // The single instance, made on first use. Creation is double-checked under `locker`.
    static TheGame& Instance();

    GameState CurrentState() const { return currentState; }
    void SetCurrentState(GameState state) { currentState = state; }

private:
    TheGame() = default;

    static std::mutex locker;
    static std::atomic<TheGame*> sInstance;

    GameState currentState = GameState::WaitForStart;
};

} // namespace velmora
