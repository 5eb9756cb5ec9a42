// A small state animator: bool parameters, and for each value of a parameter a state that is a
// function of the time spent in it.
//
//   animator.addState("state", true,  [](SceneObject& o, float t) { ...unfold at time t... });
//   animator.addState("state", false, [](SceneObject& o, float t) { ...fold at time t... });
//   animator.setBool("state", !animator.getBool("state"));
//
// Every frame (in its update, with the scaled frame time) the animator adds the frame time to
// each parameter's elapsed time and calls the state registered for the parameter's present
// value with the object and that time; a state function that loops (a pulse) takes the time
// modulo its period, a transition clamps it. Setting a parameter to a new value restarts its
// elapsed time at 0; setting it to the value it has changes nothing. Parameters start false.
// A parameter with no state for its value animates nothing.
#pragma once

#include "host/core/Component.h"

#include <functional>
#include <map>
#include <string>

namespace host {

class SceneObject;

class Animator : public Component {
public:
    using State = std::function<void(SceneObject& target, float elapsed)>;

    void addState(const std::string& parameter, bool value, State state);
    void setBool(const std::string& parameter, bool value);
    // False for a parameter never set or registered.
    bool getBool(const std::string& parameter) const;
    // Seconds since the parameter took its present value (as of the last update).
    float stateTime(const std::string& parameter) const;

protected:
    void update() override;

private:
    struct Parameter {
        bool value = false;
        float elapsed = 0.0f;
        State whenTrue;
        State whenFalse;
    };
    std::map<std::string, Parameter> parameters_;
};

} // namespace host
