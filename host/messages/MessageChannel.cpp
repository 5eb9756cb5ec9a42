/*
 * Carries text messages from any thread to components on the engine's side, addressed by object
 * and method name. post() puts a message into a mutex-protected mailbox shared by the process, or
 * refuses it when a limit is exceeded. Once per run of the messages phase the engine's Router
 * empties the mailbox in one go and calls the matching handlers in posting order. Only the mailbox
 * is locked; the handler list is not, so listening, unlistening and delivery belong on one thread.
 */
#include "host/messages/MessageChannel.h"

#include "host/base/Guard.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

struct Message {
    std::string objectName;
    std::string methodName;
    std::string text;
};

// Counts string bytes only: object "Map", method "onOpen" and text "ok" cost 3 + 6 + 2 = 11.
std::size_t costOf(const Message& m) {
    return m.objectName.size() + m.methodName.size() + m.text.size();
}

// What posting threads share with the main thread. Left alive at exit: a native thread may still
// post while static objects are destroyed.
struct Mailbox {
    std::mutex mutex;
    std::deque<Message> queue;
    // The sum of costOf() over the queue. Whatever changes the queue must change this under the
    // same lock, or the byte limit in post() drifts.
    std::size_t bytes = 0;
    std::size_t refused = 0;
    std::string firstRefused; // "object.method (why)" of the first refusal since the last report
};

Mailbox& mailbox() {
    static auto* box = new Mailbox();
    return *box;
}

struct Refusals {
    std::size_t count = 0;
    std::string first;
};

// Empties the mailbox and resets the refusal report under one lock. The lock is released before
// handlers run, so a handler may call post() without deadlock; its message waits for the next
// batch.
std::vector<Message> takeAll(Refusals& refusals) {
    Mailbox& box = mailbox();
    std::lock_guard<std::mutex> hold(box.mutex);
    std::vector<Message> batch(std::make_move_iterator(box.queue.begin()),
                               std::make_move_iterator(box.queue.end()));
    box.queue.clear();
    box.bytes = 0;
    refusals.count = box.refused;
    refusals.first = std::move(box.firstRefused);
    box.refused = 0;
    box.firstRefused.clear();
    return batch;
}

std::string address(const std::string& objectName, const std::string& methodName) {
    return "\"" + objectName + "\"." + methodName;
}

class Router : public Subsystem {
public:
    explicit Router(Engine& engine) : Subsystem(engine) {
        engine.addSystem(FramePhase::Messages, SystemOrder::kMessages, *this,
                         MessageChannel::kSystemKey, [this] { deliverAll(); });
    }

    // Registering the same owner and method again replaces the earlier handler, as the old entry
    // is removed first. The entry holds only a handle to the owner, and prune() drops it once the
    // owner is gone.
    void listen(Component& owner, const std::string& methodName, MessageChannel::Handler fn) {
        if (owner.isDestroying()) {
            throw std::logic_error("MessageChannel::listen: " + owner.describe() +
                                   " is being destroyed");
        }
        unlisten(owner, methodName);
        entries_.push_back(
            std::make_shared<Entry>(Entry{Handle<Component>(owner), methodName, std::move(fn)}));
    }

    void unlisten(Component& owner, const std::string& methodName) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const std::shared_ptr<Entry>& e) {
                                          return e->owner.get() == &owner &&
                                                 e->methodName == methodName;
                                      }),
                       entries_.end());
    }

    void deliverAll() {
        prune();
        Refusals refusals;
        const std::vector<Message> batch = takeAll(refusals);
        if (refusals.count > 0) {
            log::warning("MessageChannel: refused ", refusals.count,
                         " message(s) since the last frame; the first: ", refusals.first);
        }
        droppedThisFrame_ = 0;
        for (const Message& m : batch) {
            deliver(m);
        }
        // With 11 drops in a frame, eight get their own line and this one reports the other 3.
        if (droppedThisFrame_ > kDropLinesPerFrame) {
            log::warning("MessageChannel: ", droppedThisFrame_ - kDropLinesPerFrame,
                         " more message(s) dropped this frame");
        }
    }

private:
    struct Entry {
        Handle<Component> owner;
        std::string methodName;
        MessageChannel::Handler fn;
    };

    // A flood of misaddressed messages gets a few lines a frame, not one line each.
    static constexpr int kDropLinesPerFrame = 8;

    void dropped(const Message& m, const char* why) {
        if (++droppedThisFrame_ <= kDropLinesPerFrame) {
            log::warning("MessageChannel: ", why, " ", address(m.objectName, m.methodName),
                         "; message dropped");
        }
    }

    void deliver(const Message& m) {
        const Handle<SceneObject> target(engine().find(m.objectName));
        if (!target) {
            dropped(m, "no active object for");
            return;
        }
        // Handlers may register or remove others while they run: go over a snapshot and check
        // each entry again just before its turn.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        bool delivered = false;
        for (const auto& entry : snapshot) {
            Component* owner = entry->owner.get();
            // An earlier handler may have destroyed this owner or the target, or unregistered this
            // entry, so all of it is tested again on each turn. The snapshot's shared pointers
            // keep an entry's function alive even if the handler unregisters itself while running.
            // Several components of the target may each receive the message.
            if (!owner || entry->methodName != m.methodName || owner->isDestroying() || !target ||
                &owner->sceneObject() != target.get() || !isRegistered(entry)) {
                continue;
            }
            // Set before the call: it records that a handler was found, not that it succeeded.
            delivered = true;
            guarded([&] { return "message " + address(m.objectName, m.methodName); },
                    [&] { entry->fn(m.text); });
        }
        if (!delivered) {
            dropped(m, "no method for");
        }
    }

    bool isRegistered(const std::shared_ptr<Entry>& entry) const {
        return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
    }

    void prune() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const std::shared_ptr<Entry>& e) { return !e->owner; }),
                       entries_.end());
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    int droppedThisFrame_ = 0;
};

Router& routerOf(Engine& engine) {
    return engine.subsystem<Router>();
}

} // namespace

bool MessageChannel::post(std::string objectName, std::string methodName, std::string text) {
    Message m{std::move(objectName), std::move(methodName), std::move(text)};
    // Stays null as long as the message is acceptable. The length checks read only local data and
    // need no lock.
    const char* why = nullptr;
    if (m.objectName.size() > kMaxNameBytes || m.methodName.size() > kMaxNameBytes) {
        why = "name too long";
    } else if (m.text.size() > kMaxTextBytes) {
        why = "text too long";
    }
    const std::size_t cost = costOf(m);
    Mailbox& box = mailbox();
    std::lock_guard<std::mutex> hold(box.mutex);
    // Reaching the byte limit exactly is still accepted. Oversized messages are already ruled out
    // here, which bounds cost in the sum.
    if (!why && (box.queue.size() >= kMaxPendingMessages || box.bytes + cost > kMaxPendingBytes)) {
        why = "queue full";
    }
    if (why) {
        // Only the first refusal since the last report builds a string; later ones just add to the
        // count, which keeps a flood cheap.
        if (box.refused++ == 0) {
            // Names are cut so that the report stays short whatever was posted.
            box.firstRefused = address(m.objectName.substr(0, 64), m.methodName.substr(0, 64)) +
                               " (" + why + ", " + std::to_string(m.text.size()) +
                               " bytes of text)";
        }
        return false;
    }
    box.bytes += cost;
    box.queue.push_back(std::move(m));
    return true;
}

void MessageChannel::install(Engine& engine) {
    // Called for its effect: the Router's constructor registers the delivery step, without which
    // posted messages would stay in the mailbox.
    routerOf(engine);
}

void MessageChannel::listen(Component& owner, const std::string& methodName, Handler handler) {
    routerOf(owner.engine()).listen(owner, methodName, std::move(handler));
}

void MessageChannel::unlisten(Component& owner, const std::string& methodName) {
    routerOf(owner.engine()).unlisten(owner, methodName);
}

std::size_t MessageChannel::pendingCount() {
    Mailbox& box = mailbox();
    std::lock_guard<std::mutex> hold(box.mutex);
    return box.queue.size();
}

// Discards waiting messages along with refusals not yet reported. Registered handlers stay, as
// they live in the Router.
void MessageChannel::clear() {
    Mailbox& box = mailbox();
    std::lock_guard<std::mutex> hold(box.mutex);
    box.queue.clear();
    box.bytes = 0;
    box.refused = 0;
    box.firstRefused.clear();
}

} // namespace host
