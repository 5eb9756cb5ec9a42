/*
 * Keeps back handlers in the order they were taken and offers a press to the newest first. The
 * search stops at the first handler that returns true; when none does, the fallback runs if one is
 * set. take returns the id that release needs, and entries whose owner is no longer alive are
 * dropped at the next press.
 */
#include "host/input/BackAction.h"

#include "host/base/Guard.h"

#include <algorithm>
#include <string>
#include <utility>

namespace host {

bool BackAction::isBackKey(SDL_Keycode key, SDL_Scancode scancode) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || scancode == SDL_SCANCODE_ESCAPE ||
           scancode == SDL_SCANCODE_AC_BACK;
}

int BackAction::take(const Tracked& owner, Handler handler) {
    const int id = ++nextId_;
    // The handler is shared with the snapshot in press, so one that releases itself is not
    // destroyed during its own call.
    entries_.push_back({id, owner.life(), std::make_shared<Handler>(std::move(handler))});
    return id;
}

void BackAction::release(int id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

void BackAction::setFallback(std::function<void()> fallback) {
    fallback_ = std::move(fallback);
}

bool BackAction::press() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return !e.life || !e.life->alive(); }),
                   entries_.end());
    // A copy: handlers may take, release or clear while this press goes down the list.
    const std::vector<Entry> snapshot = entries_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (!it->life->live() || !*it->handler) {
            continue; // its owner is being destroyed, perhaps by a handler called before it
        }
        const int id = it->id;
        // The snapshot still holds entries that an earlier handler released, so the current list
        // decides.
        const bool released = std::none_of(entries_.begin(), entries_.end(),
                                           [id](const Entry& e) { return e.id == id; });
        if (released) {
            continue;
        }
        // Starts as true, so a handler that throws uses up the press instead of passing it on.
        bool taken = true;
        guarded([] { return std::string("back action handler"); },
                [&] { taken = (*it->handler)(); });
        if (taken) {
            return true;
        }
    }
    if (!fallback_) {
        return false;
    }
    // Copied because the fallback may call setFallback or clear, which would destroy the function
    // while it runs.
    const std::function<void()> fallback = fallback_;
    guarded([] { return std::string("back action fallback"); }, [&] { fallback(); });
    return true;
}

void BackAction::clear() {
    entries_.clear();
    fallback_ = nullptr;
}

} // namespace host
