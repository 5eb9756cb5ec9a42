/*
 * Applies the rules of one stage to plain values, so the caller reads outcomes and no engine
 * object is touched. The region count is set first; taps, reveals and restores then meet in one
 * marking step that keeps the flag per region, the list in order of finding and the count in
 * agreement. Time changes are clamped, and losing is decided apart from them, when the clock is
 * checked.
 */
#include "game/puzzle/StageRun.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void StageRun::open(std::int32_t regionCount) {
    regionCount_ = std::max(regionCount, 0);
    foundCount_ = 0;
    found_.clear();
    // One flag per region, so exists() must hold before the vector is indexed. A negative count
    // was raised to 0 above, which keeps this cast from producing a huge size.
    isFound_.assign(static_cast<std::size_t>(regionCount_), false);
}

void StageRun::setClock(float seconds) {
    clock = std::isnan(seconds) ? kFullClock : seconds;
    if (clock > kFullClock) {
        clock = kFullClock;
    } else if (clock < 0.0f) {
        clock = 0.0f;
    }
}

void StageRun::addTime(float seconds) {
    // The sum is clamped, so time beyond a full clock is lost: with a 60-second clock, a find at
    // 55 s gives 60 and not 65, and a miss at 4 s gives 0.
    setClock(clock + seconds);
}

bool StageRun::tick(float seconds) {
    clock = std::max(clock - seconds, 0.0f);
    return checkOutOfTime();
}

TapOutcome StageRun::tap(int region) {
    if (!exists(region)) {
        // This may bring the clock to 0 but leaves the state alone; the stage fails only at the
        // next checkOutOfTime().
        addTime(-kSecondsPerHit);
        return TapOutcome::Miss;
    }
    if (isFound(region)) {
        addTime(-kSecondsPerHit);
        return TapOutcome::Repeat;
    }
    markFound(region);
    addTime(kSecondsPerHit);
    return TapOutcome::Found;
}

std::optional<int> StageRun::reveal() {
    const int region = firstUnfound();
    if (region < 0) {
        return std::nullopt;
    }
    // Going through tap() gives the revealed region the same time gain and place in the list as a
    // find by hand.
    tap(region);
    return region;
}

bool StageRun::restore(int region) {
    if (!exists(region) || isFound(region)) {
        return false;
    }
    markFound(region);
    return true;
}

int StageRun::firstUnfound() const {
    const auto it = std::find(isFound_.begin(), isFound_.end(), false);
    return it == isFound_.end() ? -1 : static_cast<int>(it - isFound_.begin());
}

bool StageRun::isFound(int region) const {
    return exists(region) && isFound_[static_cast<std::size_t>(region)];
}

void StageRun::markFound(int region) {
    // No check here: callers must have established that the region exists and is not yet found, or
    // the list would hold it twice and the count would run ahead.
    isFound_[static_cast<std::size_t>(region)] = true;
    found_.push_back(region);
    foundCount_ = static_cast<std::int32_t>(found_.size());
}

bool StageRun::finishIfAllFound() {
    if (!allFound()) {
        return false;
    }
    state = MyStageState::Finished;
    return true;
}

bool StageRun::checkOutOfTime() {
    // Written as "not above 0" so that a clock set to NaN directly also ends the stage.
    if (state == MyStageState::Failed || clock > 0.0f || allFound()) {
        return false;
    }
    state = MyStageState::Failed;
    return true;
}

void StageRun::continueWith(float seconds) {
    addTime(seconds);
    // Leaving Failed also arms checkOutOfTime() again, which ignores a stage that has already
    // failed.
    state = MyStageState::Playing;
}

SavedProgress StageRun::saved() const {
    SavedProgress progress;
    progress.state = state;
    progress.stageIndex = stageIndex;
    // A failed stage stores its finds but leaves the clock unset.
    if (state == MyStageState::Playing || state == MyStageState::Finished) {
        progress.clock = clock;
    }
    if (state != MyStageState::WaitStart) {
        progress.foundRegions = found_;
    }
    return progress;
}

} // namespace velmora
