/*
 * Runs time-driven states chosen by bool parameters. update() first moves every parameter's clock
 * on and collects the states due, then calls them in a second pass, each inside the error boundary
 * so that one throwing does not stop the others.
 */
#include "host/ui/Animator.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

#include <vector>

namespace host {

void Animator::addState(const std::string& parameter, bool value, State state) {
    // Registering creates the parameter if needed. A second state for the same value replaces the
    // first, and the elapsed time is left alone.
    Parameter& p = parameters_[parameter];
    (value ? p.whenTrue : p.whenFalse) = std::move(state);
}

void Animator::setBool(const std::string& parameter, bool value) {
    Parameter& p = parameters_[parameter];
    if (p.value != value) {
        p.value = value;
        p.elapsed = 0.0f;
    }
}

bool Animator::getBool(const std::string& parameter) const {
    // Uses find, not operator[], so asking about an unknown parameter does not add it.
    auto it = parameters_.find(parameter);
    return it != parameters_.end() && it->second.value;
}

float Animator::stateTime(const std::string& parameter) const {
    auto it = parameters_.find(parameter);
    return it == parameters_.end() ? 0.0f : it->second.elapsed;
}

void Animator::update() {
    const float dt = engine().time().deltaTime;
    // A state may set parameters (or add states); it runs on a copy so the map may change.
    std::vector<std::pair<std::string, State>> due;
    for (auto& [name, p] : parameters_) {
        // Added before the states run: after a setBool(), the first call in a 0.02 s frame gets
        // 0.02, not 0.
        p.elapsed += dt;
        const State& state = p.value ? p.whenTrue : p.whenFalse;
        if (state) {
            due.emplace_back(name, state);
        }
    }
    for (const auto& entry : due) {
        const std::string& name = entry.first;
        const State& state = entry.second;
        const auto it = parameters_.find(name);
        const float elapsed = it == parameters_.end() ? 0.0f : it->second.elapsed;
        guarded([&] { return describe() + " state of \"" + name + "\""; },
                [&] { state(sceneObject(), elapsed); });
    }
}

} // namespace host
