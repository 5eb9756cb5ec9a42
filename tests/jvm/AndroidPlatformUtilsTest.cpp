// The Android platform interface against the test plug-in in a real JVM, reached the way the
// game reaches it: through the dispatcher, with the plug-in's answers coming back through the
// native answer method and the engine's message channel.
#include "game/platform/AndroidPlatformUtils.h"

#include "../game/PlatformTestSupport.h"
#include "JvmTestSupport.h"
#include "game/coins/BuyItemSuccessListener.h"
#include "game/coins/CoinStore.h"
#include "game/coins/StoreConstants.h"
#include "game/platform/CrossPlatform.h"
#include "host/java/JavaError.h"
#include "host/messages/MessageChannel.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace velmora {
namespace {

using host::java::JavaError;
using jvmtest::kPlugin;
using Strings = std::vector<std::string>;

const std::string kPacks = "velmora_coins_30,velmora_coins_70,velmora_coins_150,velmora_coins_320";

class AndroidPlatformTest : public jvmtest::JvmTest, public testing::DispatcherFixture {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // The production path of the answers instead of the rig's log.
        receiver.reset();
        answersToChannel = AndroidPlatformUtils::ConnectAnswers(bridge);
        CrossPlatform::SetPlatformFactory(
            [this] { return std::make_unique<AndroidPlatformUtils>(bridge); });
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        answersToChannel.reset();
        JvmTest::TearDown();
    }

    // The dispatcher after its first frame, with the plug-in's record of its start taken.
    CrossPlatform& startedDispatcher() {
        CrossPlatform& d = makeDispatcher();
        h.step();
        startCalls = takeCalls();
        d.OnWaittingTaskFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(life, [this](const std::string&, bool) {
                if (std::this_thread::get_id() != mainThread) {
                    ++eventsOffMainThread;
                }
            }));
        return d;
    }

    // Waits (without stepping the engine) until the plug-in's worker has posted `count`
    // answers, so that what one frame delivers is known beforehand.
    void waitForPendingAnswers(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (host::MessageChannel::pendingCount() < count &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(host::MessageChannel::pendingCount(), count);
    }

    std::unique_ptr<host::java::AnswerReceiver> answersToChannel;
    std::thread::id mainThread;
    Strings startCalls;
    int eventsOffMainThread = 0;
};

// Each record is the call as Java received it; the plug-in declares each method with exactly the
// plug-in contract's parameter and result types, so a call made with any other JNI signature
// would have failed with NoSuchMethodError instead of being recorded.
TEST_F(AndroidPlatformTest, EveryOperationReachesThePluginByNameWithItsArguments) {
    CrossPlatform& d = startedDispatcher();
    EXPECT_EQ(typeid(d.Utils()), typeid(AndroidPlatformUtils));
    EXPECT_EQ(startCalls, (Strings{"GameSartupFinished()", "InitAllADs()", "LoginGameCenter()"}));

    struct Case {
        std::function<void()> call;
        Strings record;
    };
    const std::vector<Case> cases = {
        {[&] { d.ShowAlertDialog("Grüße 😀", "OK 👍"); },
         {R"(ShowAlertDialog("Gr\u{FC}\u{DF}e \u{1F600}", "OK \u{1F44D}"))"}},
        {[&] { d.InitAllADS(); }, {"InitAllADs()"}},
        {[&] {
             d.ShowBannerAD(true);
             d.ShowBannerAD(false);
         },
         {"ShowBannerAD(true)", "ShowBannerAD(false)"}},
        {[&] { d.HideBannerAD(); }, {"HideBannerAD()"}},
        {[&] { d.ShowScreenAD(); }, {"ShowScreenAD()"}},
        {[&] { d.ShowRewardAD("task_watch_video_add_time"); }, {"ShowRewardAD()"}},
        {[&] { EXPECT_TRUE(d.HasRewardAD()); }, {"HasRewardAD()"}},
        {[&] { d.RateGame(); }, {std::string(R"(RateGame(")") + build::kAppStoreId + "\")"}},
        {[&] { d.LoginGameCenter(); }, {"LoginGameCenter()"}},
        {[&] {
             d.PostScore(7, "lb_main");
             d.PostScore(-3, "");
         },
         {R"(PostScore(7000, "lb_main"))", R"(PostScore(-3000, ""))"}},
        {[&] { d.ShowLeaderboard("lb_main"); }, {R"(ShowLeaderboard("lb_main"))"}},
        {[&] { d.BuyItem("velmora_coins_30", "BuyCoins"); }, {R"(BuyItem("velmora_coins_30"))"}},
        {[&] { d.RestoreItems("restore_items"); }, {"RestoreItems()"}},
        {[&] {
             d.GetAllPurchasableItems(kPacks, "GetAllPurchasableItems");
             d.GetAllPurchasableItems(" a,,b ,", "GetAllPurchasableItems");
         },
         {"GetAllPurchasableItems(\"" + kPacks + "\")", R"(GetAllPurchasableItems(" a,,b ,"))"}},
        {[&] { d.ShareGame("Spiel 🎯", "https://x.test/?q=1", "/tmp/pic.png"); },
         {R"(ShareGame("Spiel \u{1F3AF}", "https://x.test/?q=1", "/tmp/pic.png"))"}},
        {[&] { d.ShowWebView("https://x.test/"); }, {R"(ShowWebView("https://x.test/"))"}},
        {[&] { d.GameSartupFinished(); }, {"GameSartupFinished()"}},
        {[&] { EXPECT_TRUE(d.SaveImageToPhoneAlbum("/tmp/a.png", "日本.png")); },
         {R"(SaveImageToPhoneAlbum("/tmp/a.png", "\u{65E5}\u{672C}.png"))"}},
        {[&] { EXPECT_FALSE(d.CheckAppIsInstalledByPackgeName("com.other")); },
         {R"(CheckAppIsInstalledByPackgeName("com.other"))"}},
        {[&] { EXPECT_EQ(d.GetTwoLetterCountryCode(), "US"); }, {"GetTwoLetterCountryCode()"}},
        {[&] {
             d.PostAnalytics("a_clicked_rate_bt_later", "request_rate_dialog");
             d.PostAnalytics("e", "");
         },
         {R"(PostAnalytics("a_clicked_rate_bt_later", "{\u{A}\"a_clicked_rate_bt_later\":\"request_rate_dialog\"\u{A}}"))",
          R"(PostAnalytics("e", ""))"}},
        {[&] { d.OpenAlbum(); }, {"OpenAlbum()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.front());
        c.call();
        EXPECT_EQ(takeCalls(), c.record);
    }
    // Nothing of the BasePlatformUtils fallbacks ran.
    EXPECT_TRUE(fallbackLines().empty());
}

TEST_F(AndroidPlatformTest, ResultsComeBackAsThePluginGaveThem) {
    CrossPlatform& d = startedDispatcher();
    bridge.callVoid(kPlugin, "setRewardVideoReady", {false});
    EXPECT_FALSE(d.HasRewardAD());
    bridge.callVoid(kPlugin, "setRewardVideoReady", {true});
    EXPECT_TRUE(d.HasRewardAD());

    bridge.callVoid(kPlugin, "setSaveImageResult", {false});
    EXPECT_FALSE(d.SaveImageToPhoneAlbum("a", "b"));
    bridge.callVoid(kPlugin, "setSaveImageResult", {true});
    EXPECT_TRUE(d.SaveImageToPhoneAlbum("a", "b"));

    bridge.callVoid(kPlugin, "setInstalledPackages", {"com.one,com.two"});
    EXPECT_TRUE(d.CheckAppIsInstalledByPackgeName("com.two"));
    EXPECT_FALSE(d.CheckAppIsInstalledByPackgeName("com.tw"));

    bridge.callVoid(kPlugin, "setCountryCode", {R"(\u{1F1E9}\u{1F1EA})"}); // a flag: two pairs
    EXPECT_EQ(d.GetTwoLetterCountryCode(), "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    bridge.callVoid(kPlugin, "setCountryCode", {R"(\u{C9}S)"});
    EXPECT_EQ(d.GetTwoLetterCountryCode(), "\xC3\x89S");
    bridge.callVoid(kPlugin, "setCountryCode", {""});
    EXPECT_EQ(d.GetTwoLetterCountryCode(), std::optional<std::string>(""));
    bridge.callVoid(kPlugin, "setCountryCodeNull");
    EXPECT_EQ(d.GetTwoLetterCountryCode(), std::nullopt); // missing, not the fallback's "US"
}

TEST_F(AndroidPlatformTest, AScoreBeyondAJavaIntIsSentAsTheNearestInt) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},          {7, 7000},        {-7, -7000},  {2147483, 2147483000},
        {2147484, kMax}, {-2147484, kMin}, {kMax, kMax}, {kMin, kMin},
    };
    for (const auto& [score, sent] : cases) {
        EXPECT_EQ(AndroidPlatformUtils::ScoreForPlugin(score), sent) << score;
    }
    CrossPlatform& d = startedDispatcher();
    d.PostScore(2147484, "lb");
    EXPECT_EQ(takeCalls(), Strings{R"(PostScore(2147483647, "lb"))"});
}

// A component of the game whose frame asks the platform for something.
class AsksForAVideoEachFrame : public host::Component {
public:
    int asked = 0;

protected:
    void update() override {
        ++asked;
        CrossPlatform::Require().ShowRewardAD("task_watch_video_add_time");
    }
};

TEST_F(AndroidPlatformTest, AThrownJavaExceptionReachesTheCallerAfterTheClassIsReleased) {
    CrossPlatform& d = startedDispatcher();
    struct Case {
        const char* method;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"InitAllADs", [&] { d.InitAllADS(); }},
        {"HasRewardAD", [&] { d.HasRewardAD(); }},
        {"SaveImageToPhoneAlbum", [&] { d.SaveImageToPhoneAlbum("a", "b"); }},
        {"CheckAppIsInstalledByPackgeName", [&] { d.CheckAppIsInstalledByPackgeName("x"); }},
        {"GetTwoLetterCountryCode", [&] { d.GetTwoLetterCountryCode(); }},
        {"PostScore", [&] { d.PostScore(1, "lb"); }},
    };
    // Many failures in a row on this thread: had any call kept its class or another local
    // reference when its error left it, the thread would hold more JNI local references after
    // them than before.
    const std::size_t referencesBefore = jvmtest::jniLocalReferenceCount();
    for (int round = 0; round < 20; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.method);
            bridge.callVoid(kPlugin, "throwOnNextCall", {c.method, R"(service gone \u{1F4A5})"});
            try {
                c.call();
                ADD_FAILURE() << "no error";
            } catch (const JavaError& e) {
                EXPECT_EQ(e.exceptionClass(), "java.lang.IllegalStateException");
                EXPECT_EQ(e.exceptionMessage(), "service gone 💥");
                EXPECT_NE(std::string(e.what()).find(c.method), std::string::npos) << e.what();
            }
        }
    }
    takeCalls();
    EXPECT_EQ(jvmtest::jniLocalReferenceCount(), referencesBefore);
    EXPECT_TRUE(jvmtest::jvmWarnings().empty());

    // A waiting task whose call fails: the caller gets the error, the dialog goes and the task
    // ends as failed, and the next request works as usual.
    trace.clear();
    bridge.callVoid(kPlugin, "throwOnNextCall", {"BuyItem", "billing unavailable"});
    EXPECT_THROW(d.BuyItem("velmora_coins_30", "BuyCoins"), JavaError);
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "task BuyCoins failed"}));
    EXPECT_FALSE(dialog()->activeSelf());
    trace.clear();
    d.BuyItem("velmora_coins_30", "BuyCoins");
    h.step();
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "buy velmora_coins_30 ok",
                              "task BuyCoins ok"}));
}

TEST_F(AndroidPlatformTest, APluginFailureInsideAFrameIsLoggedAndTheEngineGoesOn) {
    startedDispatcher();
    auto& asker = h.engine().createObject("Asker").addComponent<AsksForAVideoEachFrame>();
    bridge.callVoid(kPlugin, "throwOnNextCall", {"ShowRewardAD", "no network"});
    h.step(); // the asker's first frame: the call fails
    EXPECT_EQ(asker.asked, 1);
    ASSERT_EQ(h.errorCount(), 1);
    h.step(2); // the next frames run, and their calls reach the plug-in
    EXPECT_EQ(asker.asked, 3);
    EXPECT_EQ(h.errorCount(), 1);
    EXPECT_EQ(takeCalls(), (Strings{"ShowRewardAD()", "ShowRewardAD()", "ShowRewardAD()"}));
}

TEST_F(AndroidPlatformTest, AnswersFromAJavaWorkerArriveOnTheMainThreadInTheOrderSent) {
    CrossPlatform& d = startedDispatcher();
    bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});
    bridge.callVoid(kPlugin, "setRestorableItems", {"velmora_remove_ads"});
    d.BuyItem("velmora_coins_70", "BuyCoins");
    d.RestoreItems("restore_items");
    d.GetAllPurchasableItems("velmora_coins_30", "GetAllPurchasableItems");
    d.ShowRewardAD("task_name_watch_video_get_coin");
    // Three answers each, all from the worker: nothing is delivered before a frame runs.
    waitForPendingAnswers(12);
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog shown", "dialog shown", "dialog shown"}));
    trace.clear();
    h.step();
    // Delivered as sent; the task name is the newest request's, as for any late answer.
    const std::string task = " task_name_watch_video_get_coin";
    EXPECT_EQ(trace, (Strings{"dialog hidden", "buy velmora_coins_70 ok", "task" + task + " ok",
                              "dialog hidden", "restore velmora_remove_ads", "task" + task + " ok",
                              "dialog hidden", "items 1", "task" + task + " ok", "dialog hidden",
                              "reward" + task, "task" + task + " ok"}));
    EXPECT_EQ(lastItems.at("velmora_coins_30").Price(), "1,99 €");
    EXPECT_EQ(eventsOffMainThread, 0);
    EXPECT_EQ(host::MessageChannel::pendingCount(), 0u);
    EXPECT_EQ(takeRefusedAnswers(), "");
}

TEST_F(AndroidPlatformTest, ASplitAnswerKeepsItsOrderAcrossTheCallAndTheWorker) {
    CrossPlatform& d = startedDispatcher();
    bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});
    bridge.callVoid(kPlugin, "setSplitAnswers", {true});
    d.BuyItem("velmora_coins_30", "BuyCoins");
    // The first answer was posted inside the call, on this thread; it too waits for a frame.
    EXPECT_EQ(trace, Strings{"dialog shown"});
    waitForPendingAnswers(3);
    h.step();
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "buy velmora_coins_30 ok",
                              "task BuyCoins ok"}));
}

TEST_F(AndroidPlatformTest, APurchaseThroughTheJvmCreditsItsCoinsAndARefusedOneNothing) {
    CrossPlatform& d = startedDispatcher();
    Strings notified;
    BuyItemSuccessListener::Instance().NotifyUIEvents.add(
        BuyItemSuccessNotifyUIEvent::CallbackType::of(
            life, [&](const std::string& id, int count, bool ok) {
                notified.push_back(id + " " + std::to_string(count) + (ok ? " ok" : " failed"));
            }));
    bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});

    d.BuyItem(StoreConstants::coins150, "BuyCoins");
    waitForPendingAnswers(3);
    EXPECT_EQ(CoinStore::getCoinCount(), 0); // not before the answers are delivered
    h.step();
    EXPECT_EQ(CoinStore::getCoinCount(), 150);
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(notified, Strings{"velmora_coins_150 150 ok"});
    EXPECT_FALSE(dialog()->activeSelf());

    bridge.callVoid(kPlugin, "setRefusePurchases", {true});
    trace.clear();
    d.BuyItem(StoreConstants::coins320, "BuyCoins");
    waitForPendingAnswers(3);
    h.step();
    EXPECT_EQ(CoinStore::getCoinCount(), 150);
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "buy velmora_coins_320 failed",
                              "task BuyCoins failed"}));
    EXPECT_EQ(takeCalls(),
              (Strings{R"(BuyItem("velmora_coins_150"))", R"(BuyItem("velmora_coins_320"))"}));
}

// The coin store panel credits its reward when the dispatcher reports the completed video of its
// task; here a listener does what the panel does on that report, so the test shows that a video
// played through the JVM yields exactly one such report, under the coin store's task name.
TEST_F(AndroidPlatformTest, ARewardedVideoThroughTheJvmGrantsTheCoinStoresReward) {
    CrossPlatform& d = startedDispatcher();
    d.OnRewardVideoCompleteEvent.add(
        MyOneStringMsgEvent::CallbackType::of(life, [](const std::string& task) {
            if (task == StoreConstants::task_name_watch_video_get_coin) {
                CoinStore::setCoinCount(CoinStore::getCoinCount() +
                                        StoreConstants::watch_video_reward_coin_count);
            }
        }));
    bridge.callVoid(kPlugin, "setAnswerDelayMillis", {5});

    d.ShowRewardAD(StoreConstants::task_name_watch_video_get_coin);
    waitForPendingAnswers(3);
    h.step();
    EXPECT_EQ(CoinStore::getCoinCount(), 5);
    EXPECT_EQ(trace,
              (Strings{"dialog shown", "dialog hidden", "reward task_name_watch_video_get_coin",
                       "task task_name_watch_video_get_coin ok"}));

    // A video that could not play: no completion, so no coins; the task ends as failed.
    bridge.callVoid(kPlugin, "setRewardVideoReady", {false});
    trace.clear();
    d.ShowRewardAD(StoreConstants::task_name_watch_video_get_coin);
    waitForPendingAnswers(2);
    h.step();
    EXPECT_EQ(CoinStore::getCoinCount(), 5);
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden",
                              "task task_name_watch_video_get_coin failed"}));
}

TEST_F(AndroidPlatformTest, TheDefaultConstructorUsesTheJvmOfThisProcess) {
    AndroidPlatformUtils utils;
    utils.GameSartupFinished();
    EXPECT_EQ(takeCalls(), Strings{"GameSartupFinished()"});
}

#if VELMORA_PLATFORM_ANDROID
TEST_F(AndroidPlatformTest, AnAndroidBuildChoosesTheBridgeByItself) {
    CrossPlatform::SetPlatformFactory(nullptr);
    CrossPlatform& d = startedDispatcher();
    EXPECT_EQ(typeid(d.Utils()), typeid(AndroidPlatformUtils));
    EXPECT_EQ(startCalls, (Strings{"GameSartupFinished()", "InitAllADs()", "LoginGameCenter()"}));
}
#endif

} // namespace
} // namespace velmora
