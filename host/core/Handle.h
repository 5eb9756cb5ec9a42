// Handles: references to tracked objects that read as absent once their target is gone.
//
// Every scene object and component is Tracked (host/core/Life.h): it owns a small shared token
// that says whether it is still alive. A Handle keeps the token and a plain pointer; once the
// target has been destroyed the handle reads as absent, so a component may keep a reference to
// another scene object or component for as long as it likes without ever touching freed memory.
#pragma once

#include "host/core/Life.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace host {

// Thrown when code dereferences a handle whose target is gone. Engine-to-game calls catch it at
// their error boundary like any other error.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), life_(target ? target->lifeToken() : nullptr) {}
    Handle(T& target) : Handle(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other)
        : ptr_(other.get()), life_(other.get() ? other.token() : nullptr) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const std::unique_ptr<U>& owner) : Handle(static_cast<T*>(owner.get())) {}

    T* get() const { return life_ && life_->alive() ? ptr_ : nullptr; }
    // Present and not being destroyed: what may still be written to or called back.
    bool live() const { return life_ && life_->live(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        T* target = get();
        if (!target) {
            throw MissingReferenceError(
                "the referenced object has been destroyed or was never set");
        }
        return *target;
    }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::shared_ptr<LifeToken>& token() const { return life_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// Casts a handle to a derived type; absent when the target is gone or of another type.
template <class To, class From> Handle<To> handle_cast(const Handle<From>& from) {
    return Handle<To>(dynamic_cast<To*>(from.get()));
}

} // namespace host
