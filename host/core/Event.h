// Events: ordered lists of listeners, each bound to an object and a method.
//
// Raising calls every listener synchronously, in the order they were added. During a raise:
// a listener removed before its turn is not called; a listener added is not called until the
// next raise. A listener whose object is a Tracked engine object that has been destroyed is
// skipped and dropped. An exception thrown by one listener is logged and the others still run.
// Adding the same pair twice adds it twice; removing removes the most recently added match,
// so adds and removes pair up like subscriptions.
#pragma once

#include "host/core/Guard.h"
#include "host/core/Handle.h"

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

template <class C> std::shared_ptr<LifeToken> lifeOf(C* object) {
    if constexpr (std::is_base_of_v<Tracked, C>) {
        return object ? object->lifeToken() : nullptr;
    } else {
        return nullptr;
    }
}
} // namespace detail

// One bound listener: an object, the identity of the method and the call itself.
template <class... Args> class Callback {
public:
    Callback() = default;

    template <class C, class R> static Callback bind(C* object, R (C::*method)(Args...)) {
        Callback cb;
        cb.object_ = object;
        cb.key_ = detail::methodKey(method);
        cb.life_ = detail::lifeOf(object);
        cb.fn_ = [object, method](Args... args) { (object->*method)(args...); };
        cb.description_ = [object] { return typeName(*object); };
        return cb;
    }

    // A lambda owned by an object; the callback dies with a Tracked owner. Each call makes a
    // callback with an identity of its own: keep it to remove it later.
    template <class C, class F> static Callback of(C* owner, F&& fn) {
        Callback cb;
        cb.object_ = owner;
        cb.key_ = detail::uniqueKey();
        cb.life_ = detail::lifeOf(owner);
        cb.fn_ = std::function<void(Args...)>(std::forward<F>(fn));
        cb.description_ = [owner] { return owner ? typeName(*owner) : std::string("lambda"); };
        return cb;
    }

    // A free-standing function (tests, glue code).
    template <class F> static Callback function(F&& fn) {
        Callback cb;
        cb.key_ = detail::uniqueKey();
        cb.fn_ = std::function<void(Args...)>(std::forward<F>(fn));
        cb.description_ = [] { return std::string("function"); };
        return cb;
    }

    explicit operator bool() const { return static_cast<bool>(fn_) && !expired(); }
    bool expired() const { return life_ && !life_->alive; }
    bool sameAs(const Callback& other) const {
        return object_ == other.object_ && key_ == other.key_;
    }

    // Calls the listener inside the error boundary; a dead owner is not called.
    void invoke(Args... args) const {
        if (!fn_ || expired()) {
            return;
        }
        guarded([this] { return "listener of " + description_(); }, [&] { fn_(args...); });
    }

private:
    const void* object_ = nullptr;
    detail::MethodKey key_{};
    std::shared_ptr<LifeToken> life_;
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
        const std::shared_ptr<LifeToken> alive = life_.token;
        for (const auto& entry : snapshot) {
            if (!alive->alive) {
                return;
            }
            if (entry->removed) {
                continue;
            }
            if (entry->callback.expired()) {
                remove(entry->callback);
                continue;
            }
            entry->callback.invoke(args...);
        }
    }

    // Live listeners (destroyed owners not counted).
    int count() const {
        int n = 0;
        for (const auto& entry : listeners_) {
            n += entry->callback.expired() ? 0 : 1;
        }
        return n;
    }

private:
    struct Entry {
        CallbackType callback;
        bool removed;
    };
    // Each event, copies included, has a life of its own.
    struct Life {
        std::shared_ptr<LifeToken> token = std::make_shared<LifeToken>();
        Life() = default;
        Life(const Life&) : Life() {}
        Life& operator=(const Life&) { return *this; }
        ~Life() { token->alive = false; }
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
    Life life_;
};

// The typed events the game passes around.
using IntEvent = Event<int>;
using StringEvent = Event<const std::string&>;
using StringBoolEvent = Event<const std::string&, bool>;
using DictionaryEvent = Event<const std::map<std::string, std::string>&>;
using VoidEvent = Event<>;

} // namespace host
