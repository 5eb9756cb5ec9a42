/*
 * Gives a test its own engine between two resets of process-wide state and drives it frame by
 * frame. Reset hooks outlive the harness that runs them, so one registration also serves later
 * harnesses.
 */
#include "host/testing/Harness.h"

#include "host/core/Resources.h"
#include "host/messages/MessageChannel.h"
#include "host/services/Services.h"

#include <stdexcept>
#include <vector>

namespace host::testing {

namespace {
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void resetAll() {
    Resources::clear();
    MessageChannel::clear();
    Services::resetForTests();
    for (auto& hook : resetHooks()) {
        hook();
    }
}
} // namespace

void Harness::addResetHook(std::function<void()> hook) {
    resetHooks().push_back(std::move(hook));
}

Harness::Harness(float frameTime) : frameTime_(frameTime) {
    log::setStderrLevel(LogLevel::Warning);
    resetAll();
    engine_ = std::make_unique<Engine>();
}

Harness::~Harness() {
    // The engine goes first, while the services and resources its objects may use during
    // destruction are still in place.
    engine_.reset();
    resetAll();
}

void Harness::restartEngine() {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine().step(frameTime_);
    }
}

void Harness::runFor(float seconds) {
    // The negated test refuses NaN along with zero and negative values; without time gained, the
    // loop below would not end.
    if (!(frameTime_ > 0.0f)) {
        throw std::invalid_argument("Harness::runFor needs a positive frame time");
    }
    const double end = engine().time().unscaledTime + static_cast<double>(seconds) - kTimeTolerance;
    while (engine().time().unscaledTime < end) {
        engine().step(frameTime_);
    }
}

bool Harness::runUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) {
            return true;
        }
        engine().step(frameTime_);
    }
    // Sees the effect of the last step: maxFrames 3 allows three steps and up to four checks, and
    // 0 checks once without stepping.
    return condition();
}

void Harness::loadScene(const std::string& name, SceneBuilder builder) {
    engine().registerScene(name, std::move(builder));
    engine().loadScene(name);
}

} // namespace host::testing
