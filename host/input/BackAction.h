// The back action: Escape on the desktop, the Back button on Android (SDL's AC_BACK key).
//
// Screens take it while they are shown: a press goes to the most recently added handler whose
// owner (a scene object or a component) lives and is not being destroyed; a handler that returns
// false passes it on to the one added before it. When no handler takes it, the fallback runs: the
// program's own meaning of "back" at its top level (the desktop program closes). A handler whose
// owner has been destroyed is never called and is dropped at the next press; one may be released
// sooner with the id that take() returned. A handler added during a press is first called at the
// next one; one released during a press is no longer called. An exception thrown by a handler is
// logged and counts as taken, so a broken screen never closes the program behind it.
#pragma once

#include "host/core/Handle.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <vector>

namespace host {

class BackAction {
public:
    using Handler = std::function<bool()>; // true: taken

    static bool isBackKey(SDL_Keycode key, SDL_Scancode scancode);

    int take(const Tracked& owner, Handler handler);
    void release(int id);
    void setFallback(std::function<void()> fallback);
    // Runs one press; true when a handler or the fallback took it.
    bool press();
    void clear();

private:
    struct Entry {
        int id;
        LifeRef life;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
    std::function<void()> fallback_;
    int nextId_ = 0;
};

} // namespace host
