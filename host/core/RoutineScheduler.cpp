/*
 * Owns the coroutine frames from start until the sweep at the end of resumeWaiting. start runs the
 * first step through resume, which stamps the frame and time at which the step suspended.
 * resumeWaiting later asks ready, which compares those stamps with the clock, and calls resume
 * again when the wait is over. stop and stopAllOf only set a flag; the frame itself is destroyed
 * by the sweep or by clear.
 */
#include "host/core/RoutineScheduler.h"

#include "host/base/Guard.h"
#include "host/core/Component.h"
#include "host/core/SceneObject.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace host {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    // A coroutine handle does not own its frame, so dropping the entries alone would leak the
    // frames.
    for (auto& entry : routines_) {
        if (entry->handle) {
            entry->handle.destroy();
        }
    }
    routines_.clear();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = handle;
    entry->owner = Handle<Component>(owner);
    entry->ownerName = owner.describe();
    Entry& ref = *entry;
    // Listed before its first step, so that stop and stopAllOf can find it from inside that step.
    // The entry sits behind a unique_ptr, so ref stays valid when the step starts more routines
    // and routines_ reallocates.
    routines_.push_back(std::move(entry));
    if (owner.isDestroying() || !owner.sceneObject().activeInHierarchy()) {
        ref.stopped = true; // like any routine of an inactive object, it never runs
        return {ref.id};
    }
    resume(ref);
    return {ref.id};
}

bool RoutineScheduler::resume(Entry& entry) {
    ++busy_;
    entry.running = true;
    auto& promise = entry.handle.promise();
    // Cleared so that the previous step's wait is not taken for a new one. A step that suspends
    // without setting it is ready in the next routine phase.
    promise.wait = WaitKind::None;
    entry.handle.resume();
    entry.running = false;
    --busy_;
    // The step suspended (or ended) now: its wait is measured from this frame and time.
    promise.frame = time_.frameCount;
    // A step that suspends at time 2.0 with a wait of 0.5 gets until = 2.5.
    if (promise.wait == WaitKind::Seconds) {
        promise.until = time_.time + promise.seconds;
    }
    // final_suspend keeps the frame, so the promise can still be read after the last step.
    // Rethrowing inside guarded reports the error under the owner's name, which was saved at
    // start.
    if (promise.error) {
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        guarded([&] { return "routine of " + entry.ownerName; },
                [&] { std::rethrow_exception(error); });
        entry.done = true;
    } else if (entry.handle.done()) {
        entry.done = true;
    }
    return entry.done;
}

bool RoutineScheduler::ready(Entry& entry, bool endOfFrame) {
    auto& promise = entry.handle.promise();
    const bool laterFrame = promise.frame < time_.frameCount;
    switch (promise.wait) {
    case WaitKind::None:
        return !endOfFrame;
    case WaitKind::Seconds:
        // Even a wait of zero seconds lasts until a later frame, because laterFrame is required
        // too.
        return !endOfFrame && laterFrame && time_.time + kTimeTolerance >= promise.until;
    case WaitKind::Frame:
        return !endOfFrame && laterFrame;
    case WaitKind::EndOfFrame:
        // Needs no frame test: a pass visits an entry once, so a routine that waits for the end of
        // the frame again is left for the next such pass.
        return endOfFrame;
    case WaitKind::Until: {
        if (endOfFrame || !laterFrame) {
            return false;
        }
        bool holds = false;
        const bool ok = guarded([&] { return "wait condition of " + entry.ownerName; },
                                [&] { holds = promise.condition && promise.condition(); });
        // A condition that throws ends the routine without resuming it.
        if (!ok) {
            entry.done = true;
        }
        return ok && holds;
    }
    }
    return false;
}

void RoutineScheduler::resumeWaiting(bool endOfFrame) {
    // By index over the routines present now: a step may start more, which wait their turn.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* entry = routines_[i].get();
        if (entry->stopped || entry->done) {
            continue;
        }
        if (!entry->owner.live()) {
            entry->stopped = true;
            continue;
        }
        if (ready(*entry, endOfFrame)) {
            resume(*entry);
        }
    }
    // Free what finished or was stopped; a routine that is running right now stays.
    for (auto& e : routines_) {
        if ((e->done || e->stopped) && !e->running) {
            e->handle.destroy();
            // The empty handle is what the erase below looks for.
            e->handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<Entry>& e) { return !e->handle; }),
                    routines_.end());
}

// Only marks the entry, since destroying a coroutine in the middle of its step is undefined. Ids
// start at 1, so a default RoutineHandle matches nothing.
void RoutineScheduler::stop(RoutineHandle routine) {
    for (auto& e : routines_) {
        if (e->id == routine.id) {
            e->stopped = true;
        }
    }
}

void RoutineScheduler::stopAllOf(const Component& owner) {
    for (auto& e : routines_) {
        if (e->owner.get() == &owner) {
            e->stopped = true;
        }
    }
}

int RoutineScheduler::runningCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<Entry>& e) {
            return !e->done && !e->stopped && e->owner;
        }));
}

} // namespace host
