/*
 * Checks how a typed event keeps and calls its listeners, which are added as an object with a
 * method or as a callback made from a host::Life and a lambda. Apart from the component case,
 * which counts calls, listeners append strings to a vector, so one comparison shows who ran, in
 * what order and with which value. The harder cases are a listener already gone, a list changed
 * during a raise, a throwing listener and an event destroyed while raised.
 */
#include "host/core/Event.h"

#include "host/core/Engine.h"
#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// The vector is borrowed and must outlive the listener. Two methods of one signature let a case
// add the same object twice and tell the entries apart by their text.
struct Listener : host::Tracked {
    Listener(std::vector<std::string>* o, std::string l) : out(o), label(std::move(l)) {}
    std::vector<std::string>* out;
    std::string label;
    void onValue(int v) { out->push_back(label + std::to_string(v)); }
    void other(int v) { out->push_back(label + "other" + std::to_string(v)); }
};

TEST(Event, RaisesInOrderAndRemovalNamesTheSamePair) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    host::IntEvent event;
    event.add(&a, &Listener::onValue);
    event.add(&b, &Listener::onValue);
    event.add(&a, &Listener::other);
    event.raise(1);
    event.remove(&a, &Listener::onValue);
    event.remove(&b, &Listener::other); // not added: nothing happens
    event.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "aother1", "b2", "aother2"}));
    EXPECT_EQ(event.count(), 2);
}

// A listener's owner gone and a new owner made at the same address, with the same method: the
// gone one's entry is dropped at the next raise, and the new owner's listener must stay.
TEST(Event, DroppingAGoneListenerKeepsANewOwnerAtTheSameAddress) {
    std::vector<std::string> out;
    host::IntEvent event;
    alignas(Listener) unsigned char place[sizeof(Listener)];
    auto* gone = new (place) Listener(&out, "gone");
    event.add(gone, &Listener::onValue);
    // Ends the object but not its storage, so the next placement new gets the same address and an
    // entry matched by address and method alone would fit both listeners.
    gone->~Listener();
    auto* fresh = new (place) Listener(&out, "fresh");
    event.add(fresh, &Listener::onValue);
    event.raise(1);
    event.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"fresh1", "fresh2"}));
    EXPECT_EQ(event.count(), 1);
    fresh->~Listener();
}

TEST(Event, ChangesDuringARaiseAreDefined) {
    std::vector<std::string> out;
    host::IntEvent event;
    host::Life life;
    Listener late{&out, "late"};
    Listener second{&out, "second"};
    auto first = host::IntEvent::CallbackType::of(life, [&](int v) {
        out.push_back("first" + std::to_string(v));
        event.remove(&second, &Listener::onValue); // not yet called: skipped in this raise
        event.add(&late, &Listener::onValue);      // added: called from the next raise on
    });
    event.add(first);
    event.add(&second, &Listener::onValue);
    event.raise(1);
    // A lambda has no object and method to name, so the callback kept in first identifies the
    // entry.
    event.remove(first);
    event.raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"first1", "late2"}));
}

TEST(Event, ListenerThatThrowsIsLoggedAndOthersStillRun) {
    host::testing::Harness h;
    std::vector<std::string> out;
    host::StringEvent event;
    event.add(host::StringEvent::CallbackType::of(
        h.life(), [](const std::string&) { throw std::runtime_error("bad"); }));
    // Added after the throwing listener, so it is reached only if the exception stays inside the
    // raise.
    event.add(host::StringEvent::CallbackType::of(h.life(),
                                                  [&](const std::string& s) { out.push_back(s); }));
    event.raise("x");
    EXPECT_EQ(out, (std::vector<std::string>{"x"}));
    EXPECT_EQ(h.log().count(host::LogLevel::Error, "bad"), 1);
}

class Counter : public host::Component {
public:
    int calls = 0;
    void hit(const std::string&, bool) { ++calls; }
};

TEST(Event, DestroyedComponentListenerIsSkipped) {
    host::testing::Harness h;
    host::StringBoolEvent event;
    auto& counter = h.engine().createObject("c").addComponent<Counter>();
    event.add(&counter, &Counter::hit);
    event.raise("t", true);
    EXPECT_EQ(counter.calls, 1);
    h.engine().destroy(&counter.sceneObject());
    // The component is freed by the end of this step, so from here on only the event is asked, not
    // counter.
    h.step();
    event.raise("t", true); // would touch freed memory if the listener were still called
    EXPECT_EQ(event.count(), 0);
}

} // namespace

namespace {
TEST(Event, ListenerThatDestroysTheEventEndsTheRaise) {
    std::vector<std::string> out;
    auto event = std::make_unique<host::IntEvent>();
    host::Life life;
    event->add(host::IntEvent::CallbackType::of(life, [&](int) {
        // Recorded before the reset, because the captures may be destroyed together with the event
        // that holds this callback.
        out.push_back("first");
        event.reset(); // the holder of the event goes away while it is raised
    }));
    event->add(host::IntEvent::CallbackType::of(life, [&](int) { out.push_back("second"); }));
    event->raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"first"}));
}
} // namespace
