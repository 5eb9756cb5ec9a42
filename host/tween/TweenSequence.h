// The tween system's own record of one sequence (game code uses TweenHandle).
#pragma once

#include "host/core/Handle.h"
#include "host/tween/Tween.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host::detail {

class TweenSequence {
public:
    TweenSequence(unsigned long long id, long long bornFrame) : id_(id), bornFrame_(bornFrame) {}

    void append(Tween tween);
    void join(Tween tween);
    void appendInterval(float seconds);
    void appendCallback(LifeRef owner, std::function<void()> callback);
    void setLoops(int loops) { loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops); }
    void setLink(const Tracked& owner, std::string name);
    void setOnComplete(LifeRef owner, std::function<void()> callback) {
        completionOwner_ = std::move(owner);
        onComplete_ = std::move(callback);
    }

    // Moves the sequence dt seconds on.
    void advance(double dt);
    void kill() { state_ = State::Killed; }
    void complete();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }

    bool active() const { return state_ == State::Running && !linkBroken(); }
    bool playing() const { return active() && !paused_; }
    long long bornFrame() const { return bornFrame_; }
    double duration() const;
    int completedLoops() const { return completedLoops_; }

private:
    enum class State { Running, Finished, Killed };
    struct Action {
        std::optional<Tween> tween;
        std::function<void()> callback;
        LifeRef owner;
    };
    struct Step {
        std::vector<Action> actions;
        double duration = 0.0;
    };

    bool linkBroken() const;
    // Starts the current step: captures its tweens' start values and runs its callbacks, in
    // the order appended. False when the sequence stopped meanwhile.
    bool enterStep();
    void applyStep(std::size_t index, double localTime, bool finished);
    void runCallback(const LifeRef& owner, const std::function<void()>& callback, const char* what);
    void finish();
    std::string describe() const;

    unsigned long long id_;
    long long bornFrame_;
    State state_ = State::Running;
    bool paused_ = false;
    int loops_ = 1;
    int completedLoops_ = 0;
    std::vector<Step> steps_;
    std::function<void()> onComplete_;
    LifeRef completionOwner_;
    bool linked_ = false;
    LifeRef link_;
    std::string linkName_;

    double position_ = 0.0;  // time into the current loop
    double stepStart_ = 0.0; // where the current step begins in the loop
    std::size_t index_ = 0;  // the current step
    bool entered_ = false;   // the current step has started
};

} // namespace host::detail
