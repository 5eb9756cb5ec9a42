// Events: ordered lists of listeners, each bound to the life of its owner.
//
// A listener is a method of a Tracked object (a scene object, a component, anything holding a
// life of its own) or a lambda given with the Tracked owner it belongs to (Callback::of); a
// listener without a tracked owner cannot be made, so no event keeps a pointer nothing checks.
//
// Raising calls every listener synchronously, in the order they were added. During a raise:
// a listener removed before its turn is not called; a listener added is not called until the
// next raise. A listener whose owner is being destroyed is skipped, and dropped once the owner
// is gone. An exception thrown by one listener is logged and the others still run.
// Adding the same pair twice adds it twice; removing removes the most recently added match,
// so adds and removes pair up like subscriptions.
#pragma once

#include "host/base/Guard.h"
#include "host/core/Handle.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace host {

namespace detail {
// Identity of a member function, comparable by value.
using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

template <class M> MethodKey methodKey(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "unsupported member function pointer");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
}

inline MethodKey uniqueKey() {
    static unsigned long long counter = 0;
    MethodKey key{};
    ++counter;
    std::memcpy(key.data(), &counter, sizeof(counter));
    key.back() = 0xff; // never equal to a real member pointer's trailing adjustment byte pattern
    return key;
}

} // namespace detail

// One bound listener: an object, the identity of the method and the call itself.
template <class... Args> class Callback {
public:
    Callback() = default;

    template <class C, class R> static Callback bind(C* object, R (C::*method)(Args...)) {
        static_assert(
            std::is_base_of_v<Tracked, C>,
            "a listener's object must be Tracked (a scene object, a component, or another "
            "Tracked class); a lambda takes Callback::of(owner, fn)");
        Callback cb;
        if (!object) {
            return cb;
        }
        cb.object_ = object;
        cb.key_ = detail::methodKey(method);
        cb.life_ = object->life();
        cb.fn_ = [object, method](Args... args) { (object->*method)(args...); };
        cb.description_ = [object] { return typeName(*object); };
        return cb;
    }

    // A lambda that belongs to the owner: it runs only while the owner lives (see Life.h). Each
    // call makes a callback with an identity of its own: keep it to remove it later.
    template <class F> static Callback of(const Tracked& owner, F&& fn) {
        Callback cb;
        cb.object_ = &owner;
        cb.key_ = detail::uniqueKey();
        cb.life_ = owner.life();
        cb.fn_ = std::function<void(Args...)>(std::forward<F>(fn));
        const Tracked* o = &owner;
        cb.description_ = [o] { return typeName(*o); };
        return cb;
    }

    explicit operator bool() const { return static_cast<bool>(fn_) && live(); }
    // The owner is gone: the callback never runs again.
    bool expired() const { return !life_ || !life_->alive(); }
    // The owner lives and is not being destroyed: the callback may run.
    bool live() const { return life_ && life_->live(); }
    bool sameAs(const Callback& other) const {
        return object_ == other.object_ && key_ == other.key_;
    }

    // Calls the listener inside the error boundary; an owner being destroyed is not called.
    void invoke(Args... args) const {
        if (!fn_ || !live()) {
            return;
        }
        guarded([this] { return "listener of " + description_(); }, [&] { fn_(args...); });
    }

private:
    const void* object_ = nullptr;
    detail::MethodKey key_{};
    LifeRef life_;
    std::function<void(Args...)> fn_;
    std::function<std::string()> description_;
};

template <class... Args> class Event {
public:
    using CallbackType = Callback<Args...>;

    template <class C, class R> void add(C* object, R (C::*method)(Args...)) {
        add(CallbackType::bind(object, method));
    }
    template <class C, class R> void remove(C* object, R (C::*method)(Args...)) {
        remove(CallbackType::bind(object, method));
    }

    void add(const CallbackType& callback) {
        if (callback) {
            listeners_.push_back(std::make_shared<Entry>(Entry{callback, false}));
        }
    }
    void remove(const CallbackType& callback) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (!(*it)->removed && (*it)->callback.sameAs(callback)) {
                (*it)->removed = true;
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    void clear() {
        for (auto& entry : listeners_) {
            entry->removed = true;
        }
        listeners_.clear();
    }

    void raise(Args... args) {
        auto snapshot = listeners_;
        // A listener may destroy the event itself (its holder goes away): stop there.
        const LifeRef alive = life_.life->life();
        for (const auto& entry : snapshot) {
            if (!alive->alive()) {
                return;
            }
            if (entry->removed) {
                continue;
            }
            if (entry->callback.expired()) {
                // This very entry: a new owner at the gone one's address, listening with the same
                // method, compares equal to it and must not be the one removed.
                drop(entry);
                continue;
            }
            entry->callback.invoke(args...);
        }
    }

    // Live listeners (owners being destroyed or gone not counted).
    int count() const {
        int n = 0;
        for (const auto& entry : listeners_) {
            n += entry->callback.live() ? 1 : 0;
        }
        return n;
    }

private:
    struct Entry {
        CallbackType callback;
        bool removed;
    };
    void drop(const std::shared_ptr<Entry>& entry) {
        entry->removed = true;
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), entry),
                         listeners_.end());
    }
    // Each event, copies included, has a life of its own.
    struct OwnLife {
        std::unique_ptr<Life> life = std::make_unique<Life>();
        OwnLife() = default;
        OwnLife(const OwnLife&) : OwnLife() {}
        OwnLife& operator=(const OwnLife&) { return *this; }
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
    OwnLife life_;
};

// The typed events the game passes around.
using IntEvent = Event<int>;
using StringEvent = Event<const std::string&>;
using StringBoolEvent = Event<const std::string&, bool>;
using DictionaryEvent = Event<const std::map<std::string, std::string>&>;
using VoidEvent = Event<>;

} // namespace host
