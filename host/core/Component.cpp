/*
 * Keeps a component's own state and decides when a change to it is worth a call, while the engine
 * makes the calls. transition is the gate: the engine asks it before awake, onEnable and the like,
 * and goes on only if it answers true. setEnabled calls back into the engine, and names, routines
 * and activity are reached through the owner. That owner is set when the engine attaches the
 * component, so a constructor must not use these methods.
 */
#include "host/core/Component.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"

namespace host {

const std::string& Component::name() const {
    return owner_->name();
}

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // No call is due in these cases, but enabled_ has already changed: a later activation of the
    // object reads it and decides on onEnable then.
    if (stage_ == ComponentStage::Created || stage_ == ComponentStage::Destroyed || doomed_ ||
        owner_->constructing_ || !owner_->activeInHierarchy()) {
        return;
    }
    if (enabled && stage_ == ComponentStage::Awake) {
        engine().enableComponent(*this);
    } else if (!enabled && stage_ == ComponentStage::Enabled) {
        engine().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !doomed_ && owner_->activeInHierarchy() && !owner_->isDestroying();
}

bool Component::isDestroying() const {
    return doomed_ || owner_->isDestroying();
}

bool Component::transition(ComponentStep step) {
    switch (step) {
    case ComponentStep::Wake:
        if (stage_ != ComponentStage::Created) {
            return false;
        }
        stage_ = ComponentStage::Awake;
        return true;
    case ComponentStep::Enable:
        if (stage_ != ComponentStage::Awake) {
            return false;
        }
        stage_ = ComponentStage::Enabled;
        return true;
    case ComponentStep::Disable:
        if (stage_ != ComponentStage::Enabled) {
            return false;
        }
        stage_ = ComponentStage::Awake;
        return true;
    case ComponentStep::Start:
        if (started_ || stage_ == ComponentStage::Created || stage_ == ComponentStage::Destroyed) {
            return false;
        }
        started_ = true;
        return true;
    // Doom leaves the stage alone, so an enabled component can still take Disable and Finish
    // afterwards.
    case ComponentStep::Doom:
        if (doomed_) {
            return false;
        }
        doomed_ = true;
        return true;
    case ComponentStep::Finish: {
        // onDestroy is due once, and only for a component that was ever awake.
        const bool wasAwake = stage_ == ComponentStage::Awake || stage_ == ComponentStage::Enabled;
        doomed_ = true;
        stage_ = ComponentStage::Destroyed;
        return wasAwake;
    }
    }
    return false;
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle routine) {
    engine().stopRoutine(routine);
}

void Component::stopAllRoutines() {
    engine().stopRoutinesOf(*this);
}

std::string Component::describe() const {
    return owner_->name() + "/" + typeName(*this);
}

} // namespace host
