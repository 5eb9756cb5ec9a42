// Also built alone with ThreadSanitizer (tests/tsan/): uses the engine and services only, no
// test harness (which pulls in the renderer).
#include "host/messages/MessageChannel.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/services/Services.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::MessageChannel;

// Exercises a channel that queues text messages by object name and method name and hands them to
// registered handlers when the engine runs a frame. A test posts messages, steps the engine, then
// compares what arrived in the shared output vector, or what was logged, with what it expects.
// Receivers register their handler on waking and append "label:text", so one vector shows the
// recipient, the content and the order. The channel is reached through static calls and outlives a
// single engine, so the fixture clears it before and after each test.
class Receiver : public host::Component {
public:
    // Null until the fixture's receiver() sets it, and Say() dereferences it unchecked, so it must
    // be set before a frame delivers anything.
    std::vector<std::string>* out = nullptr;
    std::string label;
    void awake() override { MessageChannel::listen(*this, "Say", &Receiver::Say); }
    void Say(const std::string& text) { out->push_back(label + ":" + text); }
};

class MessageChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many cases provoke warnings on purpose; they are checked through the log capture and
        // need not appear on stderr.
        host::log::setStderrLevel(host::LogLevel::Error);
        reset();
        engine_ = std::make_unique<host::Engine>();
    }
    void TearDown() override { reset(); }
    // The engine goes first, so its components are torn down before the services and the channel
    // are reset. In SetUp() the pointer is still null and resetting it does nothing.
    void reset() {
        engine_.reset();
        host::Services::resetForTests();
        MessageChannel::clear();
    }
    host::Engine& engine() { return *engine_; }
    // Creates a new object on each call, even when the name is taken; some tests need two objects
    // with the same name.
    Receiver& receiver(const std::string& objectName, const std::string& label = "r") {
        auto& r = engine().createObject(objectName).addComponent<Receiver>();
        r.out = &out;
        r.label = label;
        return r;
    }
    void step() { engine().step(1.0f / 60.0f); }

    host::LogCapture log;
    std::vector<std::string> out;

private:
    std::unique_ptr<host::Engine> engine_;
};

TEST_F(MessageChannelTest, DeliversInOrderSentOnTheNextFrameOnly) {
    receiver("Dispatcher");
    MessageChannel::post("Dispatcher", "Say", "one");
    MessageChannel::post("Dispatcher", "Say", "two");
    EXPECT_TRUE(out.empty()); // nothing outside a frame's Messages phase
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"r:one", "r:two"}));
    EXPECT_EQ(MessageChannel::pendingCount(), 0u);
}

TEST_F(MessageChannelTest, MessagesPostedDuringDeliveryWaitForTheNextFrame) {
    auto& r = receiver("Dispatcher");
    // The handler posts while the queue is being delivered. If that frame also took the new
    // message, the first step would already give "r:x".
    MessageChannel::listen(r, "Echo", [&](const std::string& text) {
        out.push_back("echo:" + text);
        MessageChannel::post("Dispatcher", "Say", text);
    });
    MessageChannel::post("Dispatcher", "Echo", "x");
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"echo:x"}));
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"echo:x", "r:x"}));
}

TEST_F(MessageChannelTest, GoesOnlyToTheActiveObjectOfThatName) {
    auto& hidden = receiver("Dispatcher", "hidden");
    // The inactive object was created first, so a lookup that ignored the active state could pick
    // it.
    hidden.sceneObject().setActive(false);
    receiver("Dispatcher", "shown");
    receiver("Other", "other");
    MessageChannel::post("Dispatcher", "Say", "a");
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"shown:a"}));
}

TEST_F(MessageChannelTest, UnknownObjectOrMethodIsLoggedAndDropped) {
    receiver("Dispatcher");
    struct Case {
        std::string object, method, logged;
    };
    const std::vector<Case> cases = {
        {"Nobody", "Say", "no active object for \"Nobody\".Say"},
        {"Dispatcher", "Shout", "no method for \"Dispatcher\".Shout"},
        {"", "", "no active object for \"\"."},
        {"dispatcher", "Say", "no active object for \"dispatcher\".Say"}, // names are exact
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count of 1 below belongs to this case alone.
        log.clear();
        MessageChannel::post(c.object, c.method, "t");
        // A valid message behind the bad one shows that dropping one does not stop the rest of the
        // queue.
        MessageChannel::post("Dispatcher", "Say", "after");
        step();
        EXPECT_EQ(log.count(host::LogLevel::Warning, c.logged), 1) << c.logged;
    }
    // One "after" per case, and nothing from the misaddressed messages.
    EXPECT_EQ(out, std::vector<std::string>(cases.size(), "r:after"));
}

TEST_F(MessageChannelTest, AHandlerThatThrowsAbandonsOnlyItsMessage) {
    auto& r = receiver("Dispatcher");
    MessageChannel::listen(r, "Fail", [](const std::string&) { throw std::runtime_error("bad"); });
    MessageChannel::post("Dispatcher", "Fail", "");
    MessageChannel::post("Dispatcher", "Say", "still");
    step();
    EXPECT_EQ(log.count(host::LogLevel::Error, "message \"Dispatcher\".Fail: bad"), 1);
    EXPECT_EQ(out, (std::vector<std::string>{"r:still"}));
}

TEST_F(MessageChannelTest, NoHandlerRunsOnceItsComponentIsBeingDestroyed) {
    auto& first = receiver("Dispatcher", "first");
    auto& doomed = receiver("Dispatcher", "doomed");
    // Destroys another component in the middle of delivery, with a message for the same name still
    // queued behind this one.
    MessageChannel::listen(first, "Kill", [&](const std::string&) { engine().destroy(&doomed); });
    MessageChannel::post("Dispatcher", "Kill", "");
    MessageChannel::post("Dispatcher", "Say", "a"); // doomed is destroyed at the frame's end
    step();
    // The first frame covers a component that is marked but still exists, the second one that is
    // gone.
    MessageChannel::post("Dispatcher", "Say", "b");
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"first:a", "first:b"}));
}

TEST_F(MessageChannelTest, NoHandlerRunsOnceItsObjectIsBeingDestroyed) {
    auto& r = receiver("Dispatcher");
    engine().destroy(&r.sceneObject());
    MessageChannel::post("Dispatcher", "Say", "late");
    step();
    EXPECT_TRUE(out.empty());
    // Matches only the end of the warning, so the test does not fix which reason is given for the
    // drop.
    EXPECT_EQ(log.count(host::LogLevel::Warning, "\"Dispatcher\".Say; message dropped"), 1);
}

TEST_F(MessageChannelTest, ListenReplacesAndUnlistenRemoves) {
    auto& r = receiver("Dispatcher");
    // Uses the name already registered in awake(). Had the old handler stayed, "r:1" would arrive
    // as well.
    MessageChannel::listen(r, "Say", [&](const std::string& t) { out.push_back("new:" + t); });
    MessageChannel::post("Dispatcher", "Say", "1");
    step();
    MessageChannel::unlisten(r, "Say");
    MessageChannel::post("Dispatcher", "Say", "2");
    step();
    EXPECT_EQ(out, (std::vector<std::string>{"new:1"}));
    // The object is still found but has no handler: removing the replacement does not bring back
    // the one from awake().
    EXPECT_EQ(log.count(host::LogLevel::Warning, "no method for"), 1);
}

TEST_F(MessageChannelTest, ListenDuringDestructionIsRefused) {
    auto& r = receiver("Dispatcher");
    engine().destroy(&r);
    EXPECT_THROW(MessageChannel::listen(r, "Say", [](const std::string&) {}), std::logic_error);
}

TEST_F(MessageChannelTest, QueueIsBoundedAndRefusalsAreReportedOnce) {
    receiver("Dispatcher");
    for (std::size_t i = 0; i < MessageChannel::kMaxPendingMessages; ++i) {
        ASSERT_TRUE(MessageChannel::post("Dispatcher", "Say", std::to_string(i)));
    }
    EXPECT_FALSE(MessageChannel::post("Dispatcher", "Say", "over"));
    EXPECT_FALSE(MessageChannel::post("Dispatcher", "Say", "over again"));
    EXPECT_EQ(MessageChannel::pendingCount(), MessageChannel::kMaxPendingMessages);
    step();
    ASSERT_EQ(out.size(), MessageChannel::kMaxPendingMessages);
    // Texts run from 0 to the limit minus one, so this last entry shows that neither refused
    // message got in.
    EXPECT_EQ(out.back(), "r:" + std::to_string(MessageChannel::kMaxPendingMessages - 1));
    // Both refusals share one warning, written when the next frame runs and naming only the first.
    EXPECT_EQ(log.count(host::LogLevel::Warning,
                        "refused 2 message(s) since the last frame; the first: "
                        "\"Dispatcher\".Say (queue full"),
              1);
    EXPECT_TRUE(MessageChannel::post("Dispatcher", "Say", "room again"));
}

TEST_F(MessageChannelTest, OversizedMessagesAndTheByteBudgetAreRefused) {
    // One byte over the limit is refused, while a text of exactly the limit is accepted below.
    const std::string longName(MessageChannel::kMaxNameBytes + 1, 'n');
    EXPECT_FALSE(MessageChannel::post(longName, "Say", ""));
    EXPECT_FALSE(MessageChannel::post("Dispatcher", longName, ""));
    EXPECT_FALSE(MessageChannel::post("Dispatcher", "Say",
                                      std::string(MessageChannel::kMaxTextBytes + 1, 't')));
    EXPECT_TRUE(
        MessageChannel::post("Dispatcher", "Say", std::string(MessageChannel::kMaxTextBytes, 't')));
    // Texts at the limit fill the byte budget long before the count runs out.
    std::size_t accepted = 1;
    while (MessageChannel::post("Dispatcher", "Say",
                                std::string(MessageChannel::kMaxTextBytes, 't'))) {
        ++accepted;
    }
    // A message costs its text plus both names, here 13 bytes, and the division rounds down. With
    // a text limit of 100 and a budget of 1000, each would cost 113 and 8 would fit.
    EXPECT_EQ(accepted, MessageChannel::kMaxPendingBytes /
                            (MessageChannel::kMaxTextBytes + std::string("DispatcherSay").size()));
    // The refusal depended on that message's size; this one needs only 18 bytes and fits in what
    // is left.
    EXPECT_TRUE(MessageChannel::post("Dispatcher", "Say", "short")); // the count still has room
}

TEST_F(MessageChannelTest, AFloodOfMisaddressedMessagesGetsAFewLines) {
    for (int i = 0; i < 100; ++i) {
        MessageChannel::post("Nobody", "Say", "");
    }
    // No receiver is created here, so no listen() call has run before the step; the channel is
    // attached to the engine explicitly.
    MessageChannel::install(engine());
    step();
    // Of the 100 messages, 8 get their own line and the other 92 are summed up in one.
    EXPECT_EQ(log.count(host::LogLevel::Warning, "no active object"), 8);
    EXPECT_EQ(log.count(host::LogLevel::Warning, "92 more message(s) dropped this frame"), 1);
}

// Posts from several threads while the main thread runs frames: each thread's messages arrive
// in the order that thread sent them, every accepted message arrives once, and nothing races
// (the ThreadSanitizer build runs this).
TEST_F(MessageChannelTest, PostsFromSeveralThreadsArriveInOrderPerThread) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int>> received(kThreads);
    auto& r = receiver("Dispatcher");
    MessageChannel::listen(r, "Seq", [&](const std::string& text) {
        const auto colon = text.find(':');
        // "2:17" is message 17 of thread 2. Handlers run inside step() on the main thread, so the
        // vectors need no lock.
        received.at(std::stoul(text.substr(0, colon))).push_back(std::stoi(text.substr(colon + 1)));
    });
    std::atomic<int> accepted{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &accepted, &finished] {
            for (int i = 0; i < kPerThread; ++i) {
                if (MessageChannel::post("Dispatcher", "Seq",
                                         std::to_string(t) + ":" + std::to_string(i))) {
                    accepted.fetch_add(1, std::memory_order_relaxed);
                } else {
                    // The refused number is not retried, so a thread's sequence may have gaps.
                    std::this_thread::yield(); // full: let the main thread drain
                }
            }
            // Pairs with the acquire load below: once the main thread sees all four, their earlier
            // posts are visible to it too.
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    while (finished.load(std::memory_order_acquire) < kThreads) {
        step();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    step(); // what was posted after the last frame inside the loop
    int total = 0;
    for (const auto& seq : received) {
        total += static_cast<int>(seq.size());
        for (std::size_t i = 1; i < seq.size(); ++i) {
            // Strictly increasing rather than consecutive, because refused numbers are missing; a
            // repeated or reordered message fails here.
            ASSERT_LT(seq[i - 1], seq[i]);
        }
    }
    EXPECT_EQ(total, accepted.load());
    // Without this, a run in which nothing was accepted would pass.
    EXPECT_GT(total, 0);
    EXPECT_EQ(MessageChannel::pendingCount(), 0u);
}

} // namespace
