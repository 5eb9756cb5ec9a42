// The error boundary of every engine-to-game call.
//
// An exception thrown by a component call, an event listener, a routine step, a tween callback
// or a delivered message stops that one operation: it is caught here, logged with where it
// happened, and the frame goes on.
#pragma once

#include "host/base/Log.h"

#include <exception>
#include <string>
#include <utility>

namespace host {

std::string demangle(const char* mangled);

template <class T> std::string typeName(const T& value) {
    return demangle(typeid(value).name());
}

void logCaughtError(const std::string& where, const char* what);

// Runs f; on an exception logs "<where()>: <what>" and returns false. `where` is only evaluated
// when something was thrown, so the happy path builds no strings.
template <class Where, class F> bool guarded(Where&& where, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        logCaughtError(where(), e.what());
    } catch (...) {
        logCaughtError(where(), "unknown exception");
    }
    return false;
}

} // namespace host
