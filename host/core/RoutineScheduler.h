// The routine scheduler of one engine: the routines its components started, resumed in the two
// routine phases of the frame (see Engine.h and Routine.h).
//
// A routine belongs to the component that started it and never runs again once that component is
// being destroyed, or after stop(). Its waits are measured on this scheduler's engine clock: the
// awaiter only says what it waits for, the scheduler stamps the time and frame it suspended at.
// A routine that is running at the moment it is stopped finishes its step and is then freed.
#pragma once

#include "host/core/Handle.h"
#include "host/core/Routine.h"
#include "host/core/Time.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class Component;

class RoutineScheduler {
public:
    // `time` is the engine's clock; `busy` its depth of calls into game code, raised while a step
    // runs so that what the step requests (a scene change) waits for a safe moment.
    RoutineScheduler(const Time& time, int& busy) : time_(time), busy_(busy) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait, unless its owner is inactive or going.
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle routine);
    void stopAllOf(const Component& owner);
    // Resumes every routine whose wait is over: in the routine phase after the updates, or (with
    // endOfFrame) the ones waiting for the end of the frame.
    void resumeWaiting(bool endOfFrame);
    int runningCount() const;
    // Frees every routine without running it again.
    void clear();

private:
    struct Entry {
        unsigned long long id = 0;
        Routine::Handle handle;
        Handle<Component> owner;
        std::string ownerName;
        bool stopped = false;
        bool running = false;
        bool done = false;
    };

    bool resume(Entry& entry);
    bool ready(Entry& entry, bool endOfFrame);

    const Time& time_;
    int& busy_;
    std::vector<std::unique_ptr<Entry>> routines_;
    unsigned long long nextId_ = 1;
};

} // namespace host
