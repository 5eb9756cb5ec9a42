// Components: the behaviour attached to scene objects.
//
// The engine calls a component at fixed moments (all calls are optional overrides):
//   awake()      once, when its object is first active in the hierarchy (at once when the
//                component is added to an active object; for a scene or a template copy, after
//                the whole scene or copy has been built, object by object in hierarchy order);
//   onEnable()   right after awake, and each time the object becomes active again or the
//                component is enabled again;
//   start()      once, in the frame after awake, before that frame's first update of any
//                component (all starts of a frame run before its updates);
//   update()     every frame while the component is enabled and its object active;
//   onDisable()  when the object leaves the active hierarchy, the component is disabled, or
//                it is destroyed while enabled;
//   onDestroy()  when it is destroyed (end of the frame of the destroy request, or a scene
//                change), after onDisable, if it was ever awake;
//   onApplicationPause(paused)  the app went to the background (true) or came back (false);
//   onApplicationQuit()         the app quits.
// Every call runs inside the error boundary.
#pragma once

#include "host/core/Handle.h"
#include "host/core/Routine.h"

#include <string>
#include <vector>

namespace host {

class Engine;
class SceneObject;

// Where a component is in its life. Only Component::transition changes it.
enum class ComponentStage : unsigned char {
    Created,   // attached, not awake yet
    Awake,     // awake has run; not receiving (onEnable not run, or onDisable run since)
    Enabled,   // onEnable has run and onDisable not since
    Destroyed, // its destruction calls are done (onDestroy, if it was ever awake)
};

// The moves between stages, and two marks that only ever go on: started, and doomed (destroy
// was requested, by itself or with its object).
enum class ComponentStep : unsigned char { Wake, Enable, Disable, Start, Doom, Finish };

class Component : public Tracked {
public:
    ~Component() override { markDead(); }

    SceneObject& sceneObject() const { return *owner_; }
    const std::string& name() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    ComponentStage stage() const { return stage_; }
    bool started() const { return started_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroyed during this frame, itself or with its object.
    bool isDestroying() const;

    template <class T> T* getComponent() const;

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle routine);
    void stopAllRoutines();

    std::string describe() const; // "ObjectName/ComponentType", for log lines

protected:
    Component() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;

    bool lifeEnding() const override { return doomed_ || (owner_ && isDestroying()); }
    // The one place the lifecycle changes: true when the step applies now (the call it stands
    // for is then due), false when it does not (already taken, or not from this stage).
    bool transition(ComponentStep step);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true; // what setEnabled asked for
    ComponentStage stage_ = ComponentStage::Created;
    bool started_ = false;
    bool doomed_ = false;
};

} // namespace host
