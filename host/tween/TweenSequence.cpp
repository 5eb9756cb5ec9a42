/*
 * Plays a list of steps against one clock. advance() adds the frame time to position_, enters the
 * step at index_ once, then either applies its tweens part way and stops, or sets them to their
 * end and takes the time left over into the next step. position_ and stepStart_ both count from
 * the start of the current loop. Callbacks run in the middle of this and may pause, kill or extend
 * the sequence, so state_ is read again along the way.
 */
#include "host/tween/TweenSequence.h"

#include "host/base/Guard.h"
#include "host/core/Time.h"

#include <algorithm>
#include <utility>

namespace host::detail {

void TweenSequence::append(Tween tween) {
    Step step;
    step.duration = static_cast<double>(tween.duration());
    step.actions.push_back({std::move(tween), {}, {}});
    steps_.push_back(std::move(step));
}

void TweenSequence::join(Tween tween) {
    // With no step to join, the tween becomes the first step.
    if (steps_.empty()) {
        append(std::move(tween));
        return;
    }
    Step& last = steps_.back();
    // An interval can be joined too: a 0.5 s wait joined by a 0.3 s tween still lasts 0.5 s, by a
    // 0.8 s tween 0.8 s.
    last.duration = std::max(last.duration, static_cast<double>(tween.duration()));
    last.actions.push_back({std::move(tween), {}, {}});
}

void TweenSequence::appendInterval(float seconds) {
    Step step;
    // A negative wait counts as 0; it would otherwise pull the next step's start back.
    step.duration = std::max(0.0, static_cast<double>(seconds));
    steps_.push_back(std::move(step));
}

void TweenSequence::appendCallback(LifeRef owner, std::function<void()> callback) {
    Step step;
    step.actions.push_back({std::nullopt, std::move(callback), std::move(owner)});
    steps_.push_back(std::move(step));
}

void TweenSequence::setLink(const Tracked& owner, std::string name) {
    linked_ = true;
    link_ = owner.life();
    linkName_ = std::move(name);
}

bool TweenSequence::linkBroken() const {
    return linked_ && !link_->live();
}

double TweenSequence::duration() const {
    double total = 0.0;
    for (const Step& s : steps_) {
        total += s.duration;
    }
    return total;
}

std::string TweenSequence::describe() const {
    std::string out = "tween sequence #" + std::to_string(id_);
    if (linked_) {
        out += " of " + linkName_;
    }
    return out;
}

void TweenSequence::runCallback(const LifeRef& owner, const std::function<void()>& callback,
                                const char* what) {
    if (!callback || !owner || !owner->live()) {
        return;
    }
    guarded([&] { return describe() + " " + what; }, callback);
}

bool TweenSequence::enterStep() {
    // By index and re-checked each time: a callback may append to this very sequence.
    for (std::size_t j = 0; j < steps_[index_].actions.size(); ++j) {
        if (state_ != State::Running) {
            return false;
        }
        Action& action = steps_[index_].actions[j];
        if (action.tween) {
            guarded([&] { return describe() + " tween start"; }, [&] { action.tween->capture(); });
        } else if (action.callback) {
            if (linkBroken()) {
                kill();
                return false;
            }
            // Copied: the callback may append to this sequence and move its slot.
            const std::function<void()> callback = action.callback;
            const LifeRef owner = action.owner;
            runCallback(owner, callback, "callback");
        }
    }
    // A callback may have destroyed the linked object: the tweens joined to it must not write.
    if (state_ == State::Running && linkBroken()) {
        kill();
    }
    return state_ == State::Running;
}

void TweenSequence::applyStep(std::size_t index, double localTime, bool finished) {
    for (Action& action : steps_[index].actions) {
        if (!action.tween) {
            continue;
        }
        Tween& tween = *action.tween;
        const double d = static_cast<double>(tween.duration());
        double t = 1.0;
        // Joined tweens each divide by their own length: 0.4 s into a step, a 0.2 s tween gets 2,
        // clamped to 1, while a 0.8 s one gets 0.5. A zero-length tween goes straight to 1 without
        // a division.
        if (!finished && d > 0.0) {
            t = std::clamp(localTime / d, 0.0, 1.0);
        }
        guarded([&] { return describe() + " tween"; }, [&] { tween.apply(static_cast<float>(t)); });
    }
}

void TweenSequence::advance(double dt) {
    if (state_ != State::Running) {
        return;
    }
    // Comes before the paused_ test, so a paused sequence whose linked object is gone is still
    // killed.
    if (linkBroken()) {
        kill();
        return;
    }
    if (paused_) {
        return;
    }
    position_ += dt;
    for (;;) {
        while (index_ < steps_.size()) {
            if (!entered_) {
                if (linkBroken()) {
                    kill();
                    return;
                }
                // Stays set when a callback pauses the sequence, so play() resumes inside this
                // step without repeating its callbacks or captures.
                entered_ = true;
                if (!enterStep()) {
                    return;
                }
                if (paused_) {
                    return; // paused by a callback: the rest waits for play()
                }
            }
            const double end = stepStart_ + steps_[index_].duration;
            if (position_ < end - kTimeTolerance) {
                applyStep(index_, position_ - stepStart_, false);
                return;
            }
            applyStep(index_, 0.0, true);
            if (state_ != State::Running) {
                return;
            }
            // The step's planned end, not position_, starts the next one: with steps of 0.3 and
            // 0.5 s and position_ at 0.4, the second begins at once with 0.1 s behind it.
            stepStart_ = end;
            ++index_;
            entered_ = false;
        }
        ++completedLoops_;
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            finish();
            return;
        }
        // stepStart_ has by now summed all step lengths. Position 1.05 in a 1 s loop starts the
        // next at 0.05; the max covers a loop that the tolerance ended slightly early.
        const double loopLength = stepStart_;
        position_ = std::max(0.0, position_ - loopLength);
        stepStart_ = 0.0;
        index_ = 0;
        entered_ = false;
        if (loopLength <= kTimeTolerance) {
            return; // a loop of instants runs once a frame, not endlessly in one
        }
    }
}

void TweenSequence::complete() {
    if (state_ != State::Running) {
        return;
    }
    if (linkBroken()) {
        kill();
        return;
    }
    // Steps go in order, so where several tweens write the same value, the last one's end value
    // stands.
    for (std::size_t i = index_; i < steps_.size(); ++i) {
        applyStep(i, 0.0, true);
    }
    index_ = steps_.size();
    finish();
}

void TweenSequence::finish() {
    if (state_ != State::Running) {
        return;
    }
    if (linkBroken()) {
        kill();
        return;
    }
    // Leaving Running before the callback makes a complete() called from inside it return at once.
    state_ = State::Finished;
    const std::function<void()> callback = std::move(onComplete_);
    const LifeRef owner = std::move(completionOwner_);
    onComplete_ = nullptr;
    runCallback(owner, callback, "completion");
}

} // namespace host::detail
