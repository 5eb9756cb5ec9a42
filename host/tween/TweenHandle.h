// What game code keeps of a running tween sequence.
//
// The tween system owns every sequence; a handle only refers to one. It reads as inactive once
// the sequence has been killed, has completed, or died with its link or its engine, and
// every call on an inactive (or default-constructed) handle does nothing. So a component keeps
// its running sequence in a field and may kill, pause or replace it at any time.
//
// A sequence is a flat list of steps run one after another: a tween, an interval (a wait) or a
// callback (an instant step), each bound to an owner: a tween to its target, a callback to the
// owner given with it, so no step ever runs on something being destroyed. join() adds a tween to
// the last step, to run alongside it; a step lasts as long as its longest tween. Time a frame
// carries past the end of a step flows into the next one (and into the next loop), so callbacks and
// values fall at the same simulated time whatever the frame rate.
#pragma once

#include "host/tween/Tween.h"

#include <functional>
#include <memory>

namespace host {

class SceneObject;

namespace detail {
class TweenSequence;
}

class TweenHandle {
public:
    TweenHandle() = default;

    // Building. Steps may also be appended while the sequence runs.
    TweenHandle& append(Tween tween);
    TweenHandle& join(Tween tween);
    TweenHandle& appendInterval(float seconds);
    // A callback belongs to its owner (the component whose `this` it captures, usually): it is
    // skipped once that owner is being destroyed, and the sequence goes on. Callbacks run inside
    // the error boundary: an exception is logged, abandons only that callback, and the sequence
    // goes on.
    TweenHandle& appendCallback(const Tracked& owner, std::function<void()> callback);
    // How many times the steps run, each loop restarting from the first step; -1 is endless.
    TweenHandle& setLoops(int loops);
    // The sequence dies with the scene object or component: once it is being destroyed, nothing
    // more runs (no callback, no completion, no tween writes), and the handle reads as inactive.
    // A later link replaces an earlier one.
    TweenHandle& setLink(const Tracked& owner);
    // Runs once when the sequence completes (at its natural end or by complete()), not when it
    // is killed without completing, nor once its owner is being destroyed.
    TweenHandle& onComplete(const Tracked& owner, std::function<void()> callback);

    // Stops the sequence for good. With complete, it completes first (see complete()).
    void kill(bool complete = false);
    // Jumps to the end: every tween not yet finished in the current loop is set to its end
    // value, the remaining appended callbacks are skipped, then the completion callback runs. An
    // endless sequence ends after the current loop's end state.
    void complete();
    void pause();
    void play();

    // Neither killed nor finished (nor its linked object being destroyed).
    bool isActive() const;
    // Active and not paused.
    bool isPlaying() const;
    // The length of one loop in seconds; loops run so far.
    float duration() const;
    int completedLoops() const;

private:
    friend class Tweens;
    explicit TweenHandle(std::weak_ptr<detail::TweenSequence> sequence)
        : sequence_(std::move(sequence)) {}

    std::weak_ptr<detail::TweenSequence> sequence_;
};

} // namespace host
