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
    if (!awakeCalled_ || destroying_ || owner_->constructing_ || !owner_->activeInHierarchy()) {
        return;
    }
    if (enabled && !enableNotified_) {
        engine().enableComponent(*this);
    } else if (!enabled && enableNotified_) {
        engine().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_->activeInHierarchy() && !owner_->isDestroying();
}

bool Component::isDestroying() const {
    return destroying_ || owner_->isDestroying();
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
