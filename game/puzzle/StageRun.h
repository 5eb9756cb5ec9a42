// The rules of one stage and how far it has come, with nothing of the engine in them: the clock
// held within 0…60 seconds, a find, a repeat and a miss (±10 s), the last find, the clock running
// out, a continue, the two help items, a restore, and what a save stores. GameLogic turns each
// outcome into markers, sounds, tweens and panels; what it shows is drawn from here, never read
// back from what is on screen.
//
// A region is an index into the stage's difference map (GameContainer::diffAreas). The found ones
// are kept in the order they were found, restored ones first: the order of the stored positions.
//
// The run state of the scene (GameState: countdown, pause, panels) is not the run's: the caller
// decides when the clock may run and when a tap counts, and asks the run what follows.
#pragma once

#include "game/state/GameConstants.h"
#include "game/state/MyStageState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

enum class TapOutcome {
    Found,  // a region not found before: 10 s gained
    Repeat, // a region found before: counts as a miss
    Miss,   // no region: 10 s lost
};

// What a save of the stage stores. A stage not begun stores only its state and index: the clock
// and the positions stored earlier stay as they were.
struct SavedProgress {
    MyStageState state = MyStageState::WaitStart;
    std::int32_t stageIndex = 0;
    std::optional<float> clock;                   // under way or finished
    std::optional<std::vector<int>> foundRegions; // once begun: under way, failed or finished
};

class StageRun {
public:
    static constexpr float kFullClock = static_cast<float>(GameConstants::total_game_time);
    static constexpr float kSecondsPerHit = 10.0f; // gained by a find, lost by a miss or repeat
    // Added by the time item and by a continue.
    static constexpr float kSecondsPerItem = static_cast<float>(GameConstants::time_per_timeItem);

    // The stage's place and progress as plain values. No rule below takes the clock out of
    // 0…kFullClock; a value written here directly is taken as it stands.
    std::int32_t stageIndex = 0;
    MyStageState state = MyStageState::WaitStart;
    float clock = kFullClock;

    // A stage of regionCount regions, none of them found. The index, state and clock stay.
    void open(std::int32_t regionCount);

    // The clock := seconds, within 0…kFullClock; a NaN reads as a full clock, since it would
    // slip past both bounds and stop the clock for good.
    void setClock(float seconds);
    void addTime(float seconds);
    // A running frame of the given length: the clock goes down, never below 0. True when the
    // clock ran out with this frame (see checkOutOfTime).
    bool tick(float seconds);

    // A tap judged against the map: region is the index under it, or negative for none.
    TapOutcome tap(int region);
    // The reveal item: the first region not yet found, found now exactly as a tap would find it;
    // nothing when every region is found.
    std::optional<int> reveal();
    // A find read back from the store: no time. False, and nothing changes, for a region that
    // does not exist or is found already.
    bool restore(int region);
    // The first region not yet found, or -1 when all are.
    int firstUnfound() const;

    bool allFound() const { return foundCount_ == regionCount_; }
    bool isFound(int region) const;
    // When every region is found the stage is finished: true then.
    bool finishIfAllFound();
    // When the clock is at 0 with regions left on a stage that has not failed already, the stage
    // fails: true then, once per failure.
    bool checkOutOfTime();

    // The countdown ended: the stage is under way.
    void beginPlay() { state = MyStageState::Playing; }
    // A failed (or running) stage continues with more time. It stays under way through the
    // countdown that follows: quitting then must bring back its finds and clock, which a stage
    // not begun would not.
    void continueWith(float seconds);
    // Replay, the next stage or a restart: the stage opens afresh.
    void startAfresh() { state = MyStageState::WaitStart; }

    SavedProgress saved() const;

    const std::vector<int>& foundRegions() const { return found_; }
    // References, so that a face may show them as fields.
    const std::int32_t& regionCount() const { return regionCount_; }
    const std::int32_t& foundCount() const { return foundCount_; }

private:
    bool exists(int region) const { return region >= 0 && region < regionCount_; }
    void markFound(int region);

    std::int32_t regionCount_ = 0;
    std::int32_t foundCount_ = 0; // found_.size()
    std::vector<int> found_;
    std::vector<bool> isFound_;
};

} // namespace velmora
