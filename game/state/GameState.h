#pragma once

#include <cstdint>

namespace velmora {

// What the game scene is doing right now; never stored.
enum class GameState : std::int32_t {
    WaitForStart = 0, // a stage is loaded and waits for (or runs) its countdown
    Playing = 1,      // the clock runs and taps are judged
    Pause = 2,        // the pause panel, the coin store or the no-more-coins dialog is open
    WaitForContinue = 3,
    GameOver = 4, // the clock ran out with differences left
    Finished = 5, // every difference of the stage is found
};

} // namespace velmora
