/*
 * Sends requests to the test plug-in through the Java bridge and compares the answers that come
 * back through the native answer method with the expected ones. A shared table pairs each request
 * with its answers, and three tests replay it with the answers sent inside the call, from a worker
 * thread, or split between both. The fixture's receiver puts what it gets into a log, which the
 * tests read with take or waitFor. The later tests replace or remove that receiver, and since one
 * may exist at a time, the old one has to go first.
 */
#include "JvmTestSupport.h"
#include "host/java/JavaError.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::java::AnswerReceiver;
using host::java::JavaError;
using jvmtest::Answer;
using jvmtest::kPlugin;

class AnswerReceiverTest : public jvmtest::JvmTest {};

const std::string kObject = velmora::build::kDispatcherName;

// The thread stays default-constructed, which matches no running thread. Comparing an expected
// answer with a received one therefore works only while Answer's equality ignores the thread;
// tests that care about it check it separately.
Answer to(std::string method, std::string message = "") {
    return {kObject, std::move(method), std::move(message), {}};
}

// One request with the answers it causes, in the order they must arrive. The label is also how the
// delayed test picks out the rows it skips, so renaming one means changing that test too.
struct ProtocolCase {
    const char* label;
    std::function<void(const host::java::JavaBridge&)> request;
    std::vector<Answer> answers;
};

const std::vector<ProtocolCase>& protocolCases() {
    static const std::vector<ProtocolCase> cases = {
        {"full-screen ad",
         [](auto& b) { b.callVoid(kPlugin, "ShowScreenAD"); },
         {to("HideLoaddingDialog")}},
        {"rewarded video watched",
         [](auto& b) { b.callVoid(kPlugin, "ShowRewardAD"); },
         {to("HideLoaddingDialog"), to("RewardVideoComplete"), to("OnWaittingTaskFinished", "1")}},
        {"no video ready",
         [](auto& b) {
             // This setting outlasts the request. A test that replays the table has to reset the
             // plug-in before each row or leave this row out.
             b.callVoid(kPlugin, "setRewardVideoReady", {false});
             b.callVoid(kPlugin, "ShowRewardAD");
         },
         {to("HideLoaddingDialog"), to("OnWaittingTaskFinished", "0")}},
        {"purchase",
         [](auto& b) { b.callVoid(kPlugin, "BuyItem", {"velmora_coins_30"}); },
         {to("HideLoaddingDialog"), to("OnBuyItemFinished", "velmora_coins_30:1"),
          to("OnWaittingTaskFinished", "1")}},
        {"refused purchase",
         [](auto& b) {
             b.callVoid(kPlugin, "setRefusePurchases", {true});
             b.callVoid(kPlugin, "BuyItem", {"velmora_coins_320"});
         },
         {to("HideLoaddingDialog"), to("OnBuyItemFinished", "velmora_coins_320:0"),
          to("OnWaittingTaskFinished", "0")}},
        {"restore",
         [](auto& b) {
             // Two restorable ids give two separate OnRestoreItemFinished answers between one
             // dialog answer and one final result.
             b.callVoid(kPlugin, "setRestorableItems", {"velmora_remove_ads,other"});
             b.callVoid(kPlugin, "RestoreItems");
         },
         {to("HideLoaddingDialog"), to("OnRestoreItemFinished", "velmora_remove_ads"),
          to("OnRestoreItemFinished", "other"), to("OnWaittingTaskFinished", "1")}},
        {"item list",
         [](auto& b) {
             // Unlike a restore, two ids here give a single answer: items are joined by ^ and the
             // fields of an item by #. The comma can't separate anything in the answer because the
             // prices contain it, as in 1,99 €.
             b.callVoid(kPlugin, "GetAllPurchasableItems", {"velmora_coins_30,velmora_coins_70"});
         },
         {to("HideLoaddingDialog"),
          to("OnGetAllPurchasableItemsFinished", "velmora_coins_30#Title 0#Description 0#1,99 €^"
                                                 "velmora_coins_70#Title 1#Description 1#2,99 €"),
          to("OnWaittingTaskFinished", "1")}},
        {"share",
         [](auto& b) {
             b.callVoid(kPlugin, "ShareGame", {"m", "u", "i"});
         },
         {to("OnShareGameSuccessed")}},
        {"album",
         [](auto& b) { b.callVoid(kPlugin, "OpenAlbum"); },
         {to("OnPicChooseFinished", "1:/sdcard/Pictures/chosen.png")}},
    };
    return cases;
}

TEST_F(AnswerReceiverTest, SynchronousAnswersArriveInsideTheCallInProtocolOrder) {
    for (const ProtocolCase& c : protocolCases()) {
        SCOPED_TRACE(c.label);
        // Clears what an earlier row set, such as refused purchases, so that the rows don't depend
        // on their order.
        bridge.callVoid(kPlugin, "reset");
        c.request(bridge);
        const auto got = answers.take(); // no waiting: they came before the call returned
        EXPECT_EQ(got, c.answers);
        for (const Answer& a : got) {
            EXPECT_EQ(a.thread, std::this_thread::get_id());
        }
    }
}

TEST_F(AnswerReceiverTest, DelayedAnswersArriveFromTheWorkerThreadInOrder) {
    bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});
    std::vector<Answer> expected;
    // The requests go out back to back with no reset, so order is checked across requests as well
    // as within one. The restore row changes a setting too, but no later row restores anything.
    for (const ProtocolCase& c : protocolCases()) {
        if (std::string(c.label) == "no video ready" ||
            std::string(c.label) == "refused purchase") {
            continue; // they change the plug-in's settings for the requests after them
        }
        c.request(bridge);
        expected.insert(expected.end(), c.answers.begin(), c.answers.end());
    }
    // The seven remaining rows expect 1 + 3 + 3 + 4 + 3 + 1 + 1 = 16 answers, collected in one
    // wait.
    const auto got = answers.waitFor(expected.size());
    EXPECT_EQ(got, expected);
    for (const Answer& a : got) {
        EXPECT_NE(a.thread, std::this_thread::get_id()) << a;
    }
    EXPECT_EQ(takeRefusedAnswers(), "");
}

TEST_F(AnswerReceiverTest, SplitAnswersComeFirstFromTheCallThenFromTheWorkerInOrder) {
    for (const ProtocolCase& c : protocolCases()) {
        SCOPED_TRACE(c.label);
        bridge.callVoid(kPlugin, "reset");
        // Both settings follow the reset, so that it can't undo them for this row.
        bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});
        bridge.callVoid(kPlugin, "setSplitAnswers", {true});
        c.request(bridge);
        const auto got = answers.waitFor(c.answers.size());
        // Empties the log, so that nothing of this row is counted among the next row's answers.
        answers.take();
        ASSERT_EQ(got, c.answers);
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Only the answer at index 0 may carry this thread's id. A row with a single answer,
            // such as the share, is therefore answered wholly inside the call.
            EXPECT_EQ(got[i].thread == std::this_thread::get_id(), i == 0) << got[i];
        }
    }
}

TEST_F(AnswerReceiverTest, AnswersOfEachJavaThreadKeepTheirOrder) {
    constexpr int kCount = 2000, kThreads = 4;
    bridge.callVoid(kPlugin, "sendNumberedAnswers", {kCount, kThreads});
    // Four threads with 2000 answers each make 8000. They may interleave freely, so only the order
    // within one sender is checked.
    const auto got = answers.waitFor(kCount * kThreads);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kCount * kThreads));
    std::map<std::string, int> next; // per sender, the next number expected
    for (const Answer& a : got) {
        ASSERT_EQ(a.method, "Numbered");
        const auto colon = a.message.find(':');
        ASSERT_NE(colon, std::string::npos) << a;
        // A sender seen for the first time starts at 0 in the map, so its first message must end
        // in :0. A lost, repeated or swapped answer breaks the count at once.
        int& expected = next[a.message.substr(0, colon)];
        ASSERT_EQ(a.message.substr(colon + 1), std::to_string(expected)) << a;
        ++expected;
    }
    EXPECT_EQ(next.size(), static_cast<std::size_t>(kThreads));
}

TEST_F(AnswerReceiverTest, ANullMessageArrivesEmptyAndNullNamesAreRefusedToJava) {
    bridge.callVoid(kPlugin, "sendNullAnswers");
    EXPECT_EQ(answers.take(), std::vector<Answer>{to("NullMessage")});
    // A refusal is recorded under the method name of its answer, so the answer sent without a
    // method name appears under null.
    const std::string refused = takeRefusedAnswers();
    EXPECT_NE(refused.find("NullObject: java.lang.NullPointerException"), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("null: java.lang.NullPointerException"), std::string::npos) << refused;
}

TEST_F(AnswerReceiverTest, ASinkThatThrowsRefusesThatAnswerToJavaAndTheNextOneArrives) {
    receiver.reset();
    int calls = 0;
    receiver.emplace(bridge, kPlugin, [&](std::string, std::string method, std::string) {
        // ShareGame sends one answer per call, so the first request meets the throwing sink and
        // the second the working one.
        if (++calls == 1) {
            throw std::runtime_error("queue full \xF0\x9F\x98\x80");
        }
        answers.add(kObject, std::move(method), "");
    });
    bridge.callVoid(kPlugin, "ShareGame", {"m", "u", "i"});
    // The C++ exception doesn't leave callVoid: it reaches the Java sender as an
    // IllegalStateException carrying the what() text. The four UTF-8 bytes show up as the one code
    // point U+1F600, so the text was converted correctly on its way.
    EXPECT_EQ(takeRefusedAnswers(), "OnShareGameSuccessed: java.lang.IllegalStateException: "
                                    "sendAnswer: the receiver failed: queue full \\u{1F600}");
    bridge.callVoid(kPlugin, "ShareGame", {"m", "u", "i"});
    EXPECT_EQ(answers.take(), std::vector<Answer>{to("OnShareGameSuccessed")});
}

TEST_F(AnswerReceiverTest, AfterTheReceiverIsGoneAnswersAreRefusedAndReachNoSink) {
    receiver.reset();
    bridge.callVoid(kPlugin, "ShowScreenAD");
    // The sender gets an ordinary Java exception and not a link error, so the native method can
    // still be called once its receiver is destroyed.
    EXPECT_EQ(takeRefusedAnswers(), "HideLoaddingDialog: java.lang.IllegalStateException: "
                                    "sendAnswer: no receiver is registered");
    EXPECT_TRUE(answers.take().empty());
}

TEST_F(AnswerReceiverTest, OneReceiverAtATimeAndOnlyOnAClassThatDeclaresTheNativeMethod) {
    auto sink = [](std::string, std::string, std::string) {};
    // The fixture's receiver is still registered here, so even a correct class is refused.
    EXPECT_THROW(AnswerReceiver(bridge, kPlugin, sink), std::logic_error);
    // With the place free again, the failures below can come only from the class that is named.
    receiver.reset();
    try {
        AnswerReceiver wrong(bridge, std::string(kPlugin) + "$NoAnswers", sink);
        ADD_FAILURE() << "registered on a class without the native method";
    } catch (const JavaError& e) {
        EXPECT_EQ(e.exceptionClass(), "java.lang.NoSuchMethodError") << e.what();
    }
    EXPECT_THROW(AnswerReceiver(bridge, "com.velmora.Missing", sink), JavaError);
    // The failures left nothing registered: a receiver can be made again.
    receiver.emplace(bridge, kPlugin, [this](std::string o, std::string m, std::string t) {
        answers.add(std::move(o), std::move(m), std::move(t));
    });
    bridge.callVoid(kPlugin, "ShowScreenAD");
    EXPECT_EQ(answers.take(), std::vector<Answer>{to("HideLoaddingDialog")});
}

} // namespace
