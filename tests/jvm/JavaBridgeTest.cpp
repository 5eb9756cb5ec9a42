#include "JvmTestSupport.h"
#include "host/java/JavaError.h"
#include "host/java/JavaVirtualMachine.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::java::JavaBridge;
using host::java::JavaError;
using jvmtest::kPlugin;

class JavaBridgeTest : public jvmtest::JvmTest {};

// One row of the argument table. The label may stay empty, because the failure trace also prints
// the expected record, which names the method.
struct MethodCase {
    const char* label;
    std::function<void(const JavaBridge&)> call;
    std::string record; // the call as the plug-in recorded it
};

TEST_F(JavaBridgeTest, EachPluginMethodReceivesItsArgumentsAsJavaSawThem) {
    using namespace std::string_literals;
    const std::vector<MethodCase> cases = {
        {"non-ASCII and emoji",
         [](auto& b) {
             b.callVoid(kPlugin, "ShowAlertDialog", {"Grüße 😀", "OK"});
         },
         R"(ShowAlertDialog("Gr\u{FC}\u{DF}e \u{1F600}", "OK"))"},
        {"no arguments", [](auto& b) { b.callVoid(kPlugin, "InitAllADs"); }, "InitAllADs()"},
        {"true", [](auto& b) { b.callVoid(kPlugin, "ShowBannerAD", {true}); },
         "ShowBannerAD(true)"},
        {"false", [](auto& b) { b.callVoid(kPlugin, "ShowBannerAD", {false}); },
         "ShowBannerAD(false)"},
        {"", [](auto& b) { b.callVoid(kPlugin, "HideBannerAD"); }, "HideBannerAD()"},
        {"", [](auto& b) { b.callVoid(kPlugin, "ShowScreenAD"); }, "ShowScreenAD()"},
        {"", [](auto& b) { b.callVoid(kPlugin, "ShowRewardAD"); }, "ShowRewardAD()"},
        {"", [](auto& b) { EXPECT_TRUE(b.callBoolean(kPlugin, "HasRewardAD")); }, "HasRewardAD()"},
        {"", [](auto& b) { b.callVoid(kPlugin, "RateGame", {velmora::build::kAppStoreId}); },
         R"(RateGame(")"s + velmora::build::kAppStoreId + R"("))"},
        {"", [](auto& b) { b.callVoid(kPlugin, "LoginGameCenter"); }, "LoginGameCenter()"},
        {"int, negative int",
         [](auto& b) {
             b.callVoid(kPlugin, "PostScore", {7000, "lb_main"});
             // The smallest 32-bit value has to be computed: 2147483648 does not fit in a 32-bit
             // int, so writing it with a minus sign would give a wider type than the int argument
             // meant here.
             b.callVoid(kPlugin, "PostScore", {std::int32_t{-2147483647 - 1}, "lb"});
         },
         "PostScore(7000, \"lb_main\")\nPostScore(-2147483648, \"lb\")"},
        {"empty string", [](auto& b) { b.callVoid(kPlugin, "ShowLeaderboard", {""}); },
         R"(ShowLeaderboard(""))"},
        {"", [](auto& b) { b.callVoid(kPlugin, "BuyItem", {"velmora_coins_30"}); },
         R"(BuyItem("velmora_coins_30"))"},
        {"", [](auto& b) { b.callVoid(kPlugin, "RestoreItems"); }, "RestoreItems()"},
        {"comma list unchanged",
         [](auto& b) {
             // The leading space, the empty item between two commas and the trailing comma must
             // all arrive untouched; splitting the list is not the bridge's job.
             b.callVoid(kPlugin, "GetAllPurchasableItems",
                        {" velmora_coins_30,,velmora_coins_70 ,"});
         },
         R"(GetAllPurchasableItems(" velmora_coins_30,,velmora_coins_70 ,"))"},
        {"NUL inside, quotes",
         [](auto& b) {
             // The s suffix keeps the text after the NUL. As a plain character pointer the
             // argument would end at "a" and the case would prove nothing.
             b.callVoid(kPlugin, "ShareGame", {"a\0b"s, "https://x.test/?q=\"1\"", "/tmp/pic.png"});
         },
         R"(ShareGame("a\u{0}b", "https://x.test/?q=\"1\"", "/tmp/pic.png"))"},
        {"ill-formed UTF-8",
         [](auto& b) {
             // Three kinds of damage give five replacements: one for the byte FF, one for the
             // cut-off E2 82, and three for ED A0 80, an encoded surrogate. The literal is split
             // because b and c are hex digits and would otherwise be read as part of the escape
             // before them.
             b.callVoid(kPlugin, "ShowWebView",
                        {"a\xFF"
                         "b\xE2\x82"
                         "c\xED\xA0\x80"});
         },
         R"(ShowWebView("a\u{FFFD}b\u{FFFD}c\u{FFFD}\u{FFFD}\u{FFFD}"))"},
        {"", [](auto& b) { b.callVoid(kPlugin, "GameSartupFinished"); }, "GameSartupFinished()"},
        {"",
         [](auto& b) {
             EXPECT_TRUE(
                 b.callBoolean(kPlugin, "SaveImageToPhoneAlbum", {"/tmp/a.png", "日本.png"}));
         },
         R"(SaveImageToPhoneAlbum("/tmp/a.png", "\u{65E5}\u{672C}.png"))"},
        {"",
         [](auto& b) {
             EXPECT_FALSE(b.callBoolean(kPlugin, "CheckAppIsInstalledByPackgeName", {"com.other"}));
         },
         R"(CheckAppIsInstalledByPackgeName("com.other"))"},
        {"", [](auto& b) { EXPECT_EQ(b.callString(kPlugin, "GetTwoLetterCountryCode"), "US"); },
         "GetTwoLetterCountryCode()"},
        {"line feeds and quotes",
         [](auto& b) {
             b.callVoid(kPlugin, "PostAnalytics",
                        {"a_clicked_rate_bt_later",
                         "{\n\"a_clicked_rate_bt_later\":\"request_rate_dialog\"\n}"});
         },
         R"(PostAnalytics("a_clicked_rate_bt_later", "{\u{A}\"a_clicked_rate_bt_later\":\"request_rate_dialog\"\u{A}}"))"},
        {"", [](auto& b) { b.callVoid(kPlugin, "OpenAlbum"); }, "OpenAlbum()"},
    };
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.record + " " + c.label);
        c.call(bridge);
        std::string recorded;
        // Joins the lines with a line feed between them and none at the ends, so the PostScore
        // row, which makes two calls, compares against two lines. A call recorded twice or not at
        // all also shows up as a difference.
        for (const std::string& line : takeCalls()) {
            recorded += (recorded.empty() ? "" : "\n") + line;
        }
        EXPECT_EQ(recorded, c.record);
    }
}

// Each value is set in Java first and then read back, so a bridge that returned a constant would
// fail on one of the two boolean answers.
TEST_F(JavaBridgeTest, ResultsComeBackAsJavaGaveThem) {
    bridge.callVoid(kPlugin, "setRewardVideoReady", {false});
    EXPECT_FALSE(bridge.callBoolean(kPlugin, "HasRewardAD"));
    bridge.callVoid(kPlugin, "setRewardVideoReady", {true});
    EXPECT_TRUE(bridge.callBoolean(kPlugin, "HasRewardAD"));

    bridge.callVoid(kPlugin, "setSaveImageResult", {false});
    EXPECT_FALSE(bridge.callBoolean(kPlugin, "SaveImageToPhoneAlbum", {"a", "b"}));

    bridge.callVoid(kPlugin, "setInstalledPackages", {"com.one,com.two"});
    EXPECT_TRUE(bridge.callBoolean(kPlugin, "CheckAppIsInstalledByPackgeName", {"com.two"}));
    // "com.tw" is the beginning of an installed name, so a match by prefix or substring would
    // wrongly answer true.
    EXPECT_FALSE(bridge.callBoolean(kPlugin, "CheckAppIsInstalledByPackgeName", {"com.tw"}));

    // Texts made in Java from code points, so the way back is checked on its own.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {R"(\u{1F1FA}\u{1F1F8})", "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8"}, // a flag: two pairs
        {R"(de\u{0}x)", std::string("de\0x", 4)},
        {R"(\u{E9}\u{4E2D})", "\xC3\xA9\xE4\xB8\xAD"},
        {R"(\u{D83D}!)", "\xEF\xBF\xBD!"}, // a lone surrogate becomes U+FFFD
        {"", ""},                          // empty, not missing
    };
    for (const auto& [escaped, utf8] : texts) {
        bridge.callVoid(kPlugin, "setCountryCode", {escaped});
        EXPECT_EQ(bridge.callString(kPlugin, "GetTwoLetterCountryCode"), utf8) << escaped;
    }
    // A Java null must come back as an empty optional, distinct from the empty string in the last
    // row above, which is a present value of length zero.
    bridge.callVoid(kPlugin, "setCountryCodeNull");
    EXPECT_EQ(bridge.callString(kPlugin, "GetTwoLetterCountryCode"), std::nullopt);
}

// Covers the void, boolean and string calls, since each result kind could handle a pending
// exception differently. An exception left pending in the JVM would spoil the next call, hence the
// repeated call after each throw.
TEST_F(JavaBridgeTest, AThrownJavaExceptionReachesTheCallerAndTheNextCallWorks) {
    struct Case {
        const char* method;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"BuyItem", [&] { bridge.callVoid(kPlugin, "BuyItem", {"velmora_coins_70"}); }},
        {"HasRewardAD", [&] { bridge.callBoolean(kPlugin, "HasRewardAD"); }},
        {"GetTwoLetterCountryCode", [&] { bridge.callString(kPlugin, "GetTwoLetterCountryCode"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Arms one throw for the named method. The message is given in escaped form and decoded in
        // Java, so the comparison below checks the path from a Java message to UTF-8.
        bridge.callVoid(kPlugin, "throwOnNextCall", {c.method, R"(billing gone \u{E9}\u{1F600})"});
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const JavaError& e) {
            EXPECT_EQ(e.exceptionClass(), "java.lang.IllegalStateException");
            EXPECT_EQ(e.exceptionMessage(), "billing gone é😀");
            EXPECT_NE(std::string(e.what()).find(c.method), std::string::npos) << e.what();
        }
        // The same call again, now without a throw armed: it must succeed, which shows that the
        // exception was cleared when it was turned into a JavaError.
        EXPECT_NO_THROW(c.call());
        // The method was called twice, once throwing and once succeeding, and two records are
        // expected. Taking them also empties the log for the next case.
        EXPECT_EQ(takeCalls().size(), 2u);
    }
    // An exception without a message must give an empty optional, not an empty text, and what()
    // must end after the class name with no trailing separator.
    bridge.callVoid(kPlugin, "throwOnNextCallWithoutMessage", {"InitAllADs"});
    try {
        bridge.callVoid(kPlugin, "InitAllADs");
        ADD_FAILURE() << "no error";
    } catch (const JavaError& e) {
        EXPECT_EQ(e.exceptionClass(), "java.lang.IllegalStateException");
        EXPECT_EQ(e.exceptionMessage(), std::nullopt);
        // The text names the class, the method and its JNI signature; ()V means no arguments and a
        // void result.
        EXPECT_EQ(std::string(e.what()),
                  std::string(kPlugin) + ".InitAllADs()V failed: java.lang.IllegalStateException");
    }
}

TEST_F(JavaBridgeTest, AMissingClassOrMethodOrAMalformedNameIsAnError) {
    struct Case {
        std::string className, method;
        // Empty means that the JavaError carries no Java exception class, as expected for names
        // that are malformed rather than merely not found. The "reset" row is the exception: its
        // expected class is filled in by the loop.
        const char* exceptionClass;
    };
    const std::vector<Case> cases = {
        {"com.velmora.NoSuchPlugin", "InitAllADs", "java.lang.NoClassDefFoundError"},
        {kPlugin, "NoSuchMethod", "java.lang.NoSuchMethodError"},
        {kPlugin, "reset", ""}, // exists, but as void(): asked for with a String argument below
        {"", "InitAllADs", ""},
        {"com..Plugin", "InitAllADs", ""},
        {"com/velmora/Plugin", "InitAllADs", ""},
        {"[Ljava.lang.String;", "InitAllADs", ""},
        {kPlugin, "", ""},
        {kPlugin, "<clinit>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className + "." + c.method);
        try {
            if (c.method == "reset") {
                // The argument becomes part of the signature looked up. The plug-in's reset takes
                // none, so the lookup must fail although a method of that name exists.
                bridge.callVoid(c.className, c.method, {"unexpected"});
            } else {
                bridge.callVoid(c.className, c.method);
            }
            ADD_FAILURE() << "no error";
        } catch (const JavaError& e) {
            const std::string expected =
                c.method == "reset" ? "java.lang.NoSuchMethodError" : c.exceptionClass;
            EXPECT_EQ(e.exceptionClass(), expected) << e.what();
        }
    }
    // A method asked for with the wrong result kind is missing too.
    EXPECT_THROW(bridge.callBoolean(kPlugin, "GetTwoLetterCountryCode"), JavaError);
    // A valid call straight after the failures shows that they left no exception pending on this
    // thread.
    EXPECT_EQ(bridge.callString(kPlugin, "GetTwoLetterCountryCode"), "US");
}

TEST_F(JavaBridgeTest, HundredThousandCallsLeakNoLocalReference) {
    // Every kind of call and every way a call can fail, on one thread; the thread's JNI local
    // references are counted from the JVM's heap roots (the counter is proven by the detector
    // test below), so a reference left over by any path shows up whatever the JVM prints.
    const std::vector<std::function<void()>> calls = {
        [&] {
            bridge.callVoid(kPlugin, "ShareGame", {"msg", "url", "img"});
        },
        [&] { EXPECT_EQ(bridge.callString(kPlugin, "GetTwoLetterCountryCode"), "US"); },
        [&] {
            EXPECT_FALSE(bridge.callBoolean(kPlugin, "CheckAppIsInstalledByPackgeName", {"x"}));
        },
        [&] { EXPECT_THROW(bridge.callVoid(kPlugin, "NoSuchMethod", {"x"}), JavaError); },
        [&] { EXPECT_THROW(bridge.callVoid("com.velmora.NoSuchPlugin", "InitAllADs"), JavaError); },
        [&] { EXPECT_THROW(bridge.callVoid("com..Plugin", "InitAllADs"), JavaError); },
        [&] {
            bridge.callVoid(kPlugin, "throwOnNextCall", {"BuyItem", R"(gone \u{1F600})"});
            EXPECT_THROW(bridge.callVoid(kPlugin, "BuyItem", {"velmora_coins_30"}), JavaError);
        },
        [&] {
            bridge.callVoid(kPlugin, "throwOnNextCallWithoutMessage", {"HasRewardAD"});
            EXPECT_THROW(bridge.callBoolean(kPlugin, "HasRewardAD"), JavaError);
        },
        [&] {
            bridge.callVoid(kPlugin, "setCountryCodeNull");
            EXPECT_EQ(bridge.callString(kPlugin, "GetTwoLetterCountryCode"), std::nullopt);
            bridge.callVoid(kPlugin, "setCountryCode", {"US"});
        },
    };
    const std::size_t before = jvmtest::jniLocalReferenceCount();
    for (int i = 0; i < 100000; ++i) {
        calls[static_cast<std::size_t>(i) % calls.size()]();
        if (i % 10000 == 9999) {
            takeCalls();
            answers.take();
            ASSERT_EQ(jvmtest::jniLocalReferenceCount(), before) << "after " << i + 1 << " calls";
        }
    }
    EXPECT_TRUE(jvmtest::jvmWarnings().empty());
}

TEST_F(JavaBridgeTest, AnswerReceiverRegistrationLeavesNoLocalReference) {
    receiver.reset();
    const std::size_t before = jvmtest::jniLocalReferenceCount();
    auto sink = [](std::string, std::string, std::string) {};
    for (int i = 0; i < 100; ++i) {
        host::java::AnswerReceiver registered(bridge, kPlugin, sink);
        EXPECT_THROW(host::java::AnswerReceiver(bridge, std::string(kPlugin) + "$NoAnswers", sink),
                     std::logic_error); // another one lives
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_THROW(host::java::AnswerReceiver(bridge, std::string(kPlugin) + "$NoAnswers", sink),
                     JavaError);
        EXPECT_THROW(host::java::AnswerReceiver(bridge, "com.velmora.Missing", sink), JavaError);
    }
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), before);
}

TEST_F(JavaBridgeTest, WarningDetectorSeesAnUncheckedCallAndALeakedReference) {
    JNIEnv* env = nullptr;
    ASSERT_EQ(jvmtest::jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    // The counter sees every reference a call would leave behind, in the thread's own frame and
    // in a frame pushed on it, and sees them go again.
    const std::size_t before = jvmtest::jniLocalReferenceCount();
    constexpr std::size_t kLeaked = 37;
    std::vector<jobject> leaked;
    for (std::size_t i = 0; i < kLeaked; ++i) {
        leaked.push_back(env->NewStringUTF("leak"));
        ASSERT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), before + kLeaked);
    ASSERT_EQ(env->PushLocalFrame(1), JNI_OK);
    for (int i = 0; i < 5; ++i) {
        env->NewStringUTF("leak");
        ASSERT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), before + kLeaked + 5);
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), before + kLeaked);
    for (jobject reference : leaked) {
        env->DeleteLocalRef(reference);
    }
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), before);

    // A Java call, then another JNI call without ExceptionCheck in between: -Xcheck:jni warns,
    // and the rig takes what it prints for a warning (any line of that kind, whatever its text).
    const std::size_t output = host::java::JavaVirtualMachine::output().size();
    jclass type = env->FindClass("java/lang/Thread");
    ASSERT_FALSE(env->ExceptionCheck());
    jmethodID yield = env->GetStaticMethodID(type, "yield", "()V");
    ASSERT_FALSE(env->ExceptionCheck());
    env->CallStaticVoidMethod(type, yield);
    env->GetSuperclass(type);
    env->ExceptionCheck();
    env->DeleteLocalRef(type);
    EXPECT_FALSE(jvmtest::jvmWarnings(output).empty())
        << host::java::JavaVirtualMachine::output().substr(output);
    allowJvmOutputSoFar();
}

TEST_F(JavaBridgeTest, ACallFromAnotherThreadAttachesItAndItIsDetachedWhenItEnds) {
    std::optional<std::string> name;
    std::thread caller([&] { name = bridge.callString(kPlugin, "callerThreadName"); });
    // The join makes it valid to read name here and guarantees that the thread has ended before
    // Java is asked about it.
    caller.join();
    EXPECT_EQ(name, "native-caller");
    // A thread that ended without detaching would still be listed as live by the JVM.
    EXPECT_FALSE(bridge.callBoolean(kPlugin, "hasLiveThread", {"native-caller"}));
    // The test's own thread must keep its attachment and its name.
    EXPECT_EQ(bridge.callString(kPlugin, "callerThreadName"), "main");
}

TEST_F(JavaBridgeTest, ASecondJvmInTheProcessIsRefused) {
    // The fixture's bridge member has already started the process's JVM through jvm(), so this
    // construction is the second one.
    EXPECT_THROW(host::java::JavaVirtualMachine({}), std::runtime_error);
}

} // namespace
