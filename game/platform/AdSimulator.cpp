/*
 * Keeps one registration for the whole process: a simulator and a handle to its owner component.
 * Instance checks the owner on each call, so the raw simulator pointer is not handed out once the
 * owner is gone; SetInstance replaces the earlier pair.
 */
#include "game/platform/AdSimulator.h"

#include "host/core/Handle.h"

namespace velmora {

namespace {
struct Registration {
    host::Handle<host::Component> owner;
    AdSimulator* simulator = nullptr;
};
Registration& registration() {
    static Registration current;
    return current;
}
} // namespace

AdSimulator* AdSimulator::Instance() {
    const Registration& r = registration();
    host::Component* owner = r.owner.get();
    return owner && !owner->isDestroying() ? r.simulator : nullptr;
}

void AdSimulator::SetInstance(host::Component& owner, AdSimulator& simulator) {
    registration() = Registration{host::Handle<host::Component>(owner), &simulator};
}

} // namespace velmora
