#pragma once

#include <cstdint>

namespace velmora {

// How far the current stage has come; stored as its decimal value under "current_stage_state".
enum class MyStageState : std::int32_t {
    WaitStart = 0, // not started: a fresh stage, or a continue whose countdown has not ended
    Playing = 1,
    Failed = 2, // the clock ran out with differences left
    Finished = 3,
};

} // namespace velmora
