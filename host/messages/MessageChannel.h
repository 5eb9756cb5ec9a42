// The message channel: text messages addressed to a scene object and a method by name.
//
// Native code answers the game this way (object name, method name, one text). Any thread may
// post; the main thread delivers, once per frame in the engine's FramePhase::Messages, every
// message that was waiting when the phase began, in the order posted (messages posted during a
// delivery wait for the next frame). A message goes to the first active scene object of that
// name (Engine::find) and there to every handler registered under the method's name by a
// component of that object, in the order of registration.
//
// Handlers belong to a component: one never runs once its component is being destroyed (itself
// or with its object), and is forgotten when it is gone. A handler runs whether or not its
// component is enabled, as long as its object is active.
//
// Faults stay with their message: an unknown object or method is logged and the message
// dropped (a flood of them gets a few lines a frame and a count); a handler that throws is logged
// and abandons only that message.
//
// The queue is bounded, so a platform that floods the channel cannot grow memory without limit:
// at most kMaxPendingMessages messages and kMaxPendingBytes bytes of names and texts wait at once,
// and no name may exceed kMaxNameBytes nor a text kMaxTextBytes. Past a bound the new message is
// refused (post returns false) and what was queued stays as it was, so the order of what is
// delivered never has holes in the middle. Posting never logs (it may run on any thread); the
// main thread logs the count of refused messages at its next delivery, once per frame.
#pragma once

#include "host/core/Component.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace host {

class Engine;

class MessageChannel {
public:
    MessageChannel() = delete;

    static constexpr const char* kSystemKey = "messages";
    static constexpr std::size_t kMaxPendingMessages = 1024;
    static constexpr std::size_t kMaxPendingBytes = 1024 * 1024;
    static constexpr std::size_t kMaxNameBytes = 256;
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    using Handler = std::function<void(const std::string& text)>;

    // Any thread. False when the message was refused (a bound above).
    static bool post(std::string objectName, std::string methodName, std::string text);

    // Main thread from here on.

    // Makes the engine deliver (also done by the first listen). Until an engine delivers,
    // posted messages wait, within the bounds.
    static void install(Engine& engine);

    // Registers the handler of methodName for the owner's object, replacing the owner's earlier
    // handler of that name. Throws std::logic_error when the owner is being destroyed.
    static void listen(Component& owner, const std::string& methodName, Handler handler);
    template <class C>
    static void listen(C& owner, const std::string& methodName,
                       void (C::*method)(const std::string&)) {
        C* self = &owner;
        listen(static_cast<Component&>(owner), methodName,
               [self, method](const std::string& text) { (self->*method)(text); });
    }
    static void unlisten(Component& owner, const std::string& methodName);

    // Messages waiting for delivery (any thread).
    static std::size_t pendingCount();
    // Drops every waiting message and the count of refused ones (tests, a fresh engine).
    static void clear();
};

} // namespace host
