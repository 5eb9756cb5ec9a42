// The Android entry point's start-up (app/android/AndroidGame.h) against the test plug-in in a
// real JVM: the JNIEnv handed in as SDL_AndroidGetJNIEnv() hands it in on a phone, a headless
// screen, frames of a fixed length, a fixed date, sounds recorded. The game opens at its home
// screen as on a phone, and the plug-in's answers come back through the receiver the entry
// connected.
#include "../scenarios/ScenarioTools.h"
#include "JvmTestSupport.h"
#include "app/android/AndroidGame.h"
#include "game/coins/CoinStore.h"
#include "game/coins/StoreConstants.h"
#include "game/home/HomeSceneUI.h"
#include "game/platform/ADManager.h"
#include "game/platform/AndroidPlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "host/audio/Audio.h"
#include "host/backend/Display.h"
#include "host/messages/MessageChannel.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace velmora {
namespace {

using Strings = std::vector<std::string>;
using android::AndroidGame;

const std::string kSafe = "Canvas/SafeArea";
const std::string kFold = kSafe + "/ButtonGroup/Panel";
const std::string kRoulette = "LuckyRouletteDialog(Clone)";

class AndroidEntryTest : public jvmtest::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        receiver.reset(); // the entry connects the plug-in's answers itself
        // Each test is the start of a process.
        HomeSceneUI::isFirstStartGame = true;
        CoinStore::purchasItems.clear();
        host::Services::setDevelopmentRun(false);
        host::Services::setClock(
            std::make_unique<host::FixedClock>(host::makeLocalTime(2026, 12, 23)));
        host::Audio::useRecordingBackend();
        display = host::Display::openHeadless(h.engine(), 540, 960);
        ASSERT_TRUE(display);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Under the build tree: two builds running this test at once lock different save files.
        dataDir = std::filesystem::path(VELMORA_BINARY_DIR) / "android-entry" / test->name();
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override {
        game.reset();
        AndroidGame::disconnectAnswers();
        display.reset();
        host::Audio::reset();
        std::filesystem::remove_all(dataDir);
        JvmTest::TearDown();
    }

    JNIEnv* env() const {
        void* env = nullptr;
        EXPECT_EQ(jvmtest::jvm()->GetEnv(&env, JNI_VERSION_1_6), JNI_OK);
        return static_cast<JNIEnv*>(env);
    }
    android::AndroidGameSetup setup(JNIEnv* jni) const {
        android::AndroidGameSetup setup;
        setup.env = jni;
        setup.dataDir = dataDir.string();
        setup.mixerAudio = false;
        return setup;
    }
    void start(JNIEnv* jni) {
        game = std::make_unique<AndroidGame>(h.engine(), setup(jni));
        h.step(); // the home screen's first frame: the dispatcher starts the platform
    }
    void press(const std::string& path) {
        host::SceneObject* object = testing::findPath(h.engine(), path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->activeInHierarchy()) << path;
        testing::pressAt(h, *object);
    }
    // The ad removal as a player asks for it: the daily roulette closed, the fold-out panel
    // opened, its button pressed.
    void pressRemoveAds() {
        press(kRoulette + "/Panel/Close");
        h.step();
        h.runFor(1.0f);
        press(kSafe + "/MoreBt");
        h.runFor(0.3f);
        press(kFold + "/NoADsBt");
    }
    // Waits (without stepping the engine) until the plug-in's worker has posted `count` answers.
    static void waitForPendingAnswers(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (host::MessageChannel::pendingCount() < count &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(host::MessageChannel::pendingCount(), count);
    }

    host::testing::Harness h;
    std::unique_ptr<host::Display> display;
    std::filesystem::path dataDir;
    std::unique_ptr<AndroidGame> game;
};

TEST_F(AndroidEntryTest, APurchaseAnsweredByThePluginReachesTheHomeScreenAndTheDialogCloses) {
    start(env());
    EXPECT_EQ(game->pluginProblem(), "");
    CrossPlatform& dispatcher = CrossPlatform::Require();
    EXPECT_EQ(typeid(dispatcher.Utils()), typeid(AndroidPlatformUtils));
    const Strings calls = takeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 3),
              (Strings{"GameSartupFinished()", "InitAllADs()", "LoginGameCenter()"}));

    // Answered from the plug-in's worker thread, as a store would.
    bridge.callVoid(jvmtest::kPlugin, "setAnswerDelayMillis", {5});
    pressRemoveAds();
    EXPECT_TRUE(dispatcher.IsLoaddingDialogShown());
    EXPECT_FALSE(ADManager::IsRemovedADsForever());
    waitForPendingAnswers(3);
    h.step();
    EXPECT_FALSE(dispatcher.IsLoaddingDialogShown());
    EXPECT_TRUE(ADManager::IsRemovedADsForever());
    EXPECT_TRUE(testing::shownAt(h.engine(), "Canvas/RemovedADsSuccessDialog"));
    const Strings later = takeCalls();
    EXPECT_NE(std::find(later.begin(), later.end(), R"(BuyItem("velmora_remove_ads"))"),
              later.end());
    EXPECT_EQ(takeRefusedAnswers(), "");
    EXPECT_EQ(h.errorCount(), 0);
}

// SDL may run SDL_main again in the same process: the second start finds the receiver of the
// first one, locks the save file the first one gave back, and its answers arrive.
TEST_F(AndroidEntryTest, ASecondStartInTheProcessKeepsTheReceiverAndItsAnswersArrive) {
    start(env());
    host::java::AnswerReceiver* const first = AndroidGame::connectedAnswers();
    ASSERT_NE(first, nullptr);
    game.reset();
    endGame(h.engine());
    h.restartEngine();
    display->attach(h.engine());
    takeCalls();

    start(env());
    EXPECT_EQ(AndroidGame::connectedAnswers(), first);
    EXPECT_EQ(game->pluginProblem(), "");
    CrossPlatform& dispatcher = CrossPlatform::Require();
    dispatcher.ShowRewardAD(StoreConstants::task_name_watch_video_get_coin);
    h.step();
    EXPECT_FALSE(dispatcher.IsLoaddingDialogShown());
    EXPECT_EQ(takeRefusedAnswers(), "");
    EXPECT_EQ(h.errorCount(), 0);
}

// A start that throws gives back what it installed: the platform of the next dispatcher is the
// build's own again, and the next start in the process locks and uses the same save file.
TEST_F(AndroidEntryTest, AStartThatThrowsLeavesNothingInstalledForTheNext) {
    android::AndroidGameSetup failing = setup(env());
    failing.beforeFirstScene = [](host::Engine&) { throw std::runtime_error("no first scene"); };
    EXPECT_THROW((AndroidGame{h.engine(), failing}), std::runtime_error);
    endGame(h.engine());
    h.restartEngine(); // each start in its own engine, as SDL_main makes one
    display->attach(h.engine());
    EXPECT_EQ(dynamic_cast<host::FilePreferenceStore*>(&host::Services::prefs()), nullptr);

    GameStartup plain;
    plain.adSimulator = false;
    plain.mixerAudio = false;
    startGame(h.engine(), plain);
    h.step();
    EXPECT_EQ(typeid(CrossPlatform::Require().Utils()), typeid(BasePlatformUtils));
    endGame(h.engine());
    h.restartEngine();
    display->attach(h.engine());
    takeCalls();

    start(env());
    const auto* store = dynamic_cast<host::FilePreferenceStore*>(&host::Services::prefs());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->holdsLock());
    EXPECT_EQ(std::filesystem::path(store->path()).parent_path(), dataDir);
    EXPECT_EQ(typeid(CrossPlatform::Require().Utils()), typeid(AndroidPlatformUtils));
}

// A phone whose thread gives no JNIEnv: the game opens without native services, and a request
// ends as failed instead of leaving its loading dialog up.
TEST_F(AndroidEntryTest, WithoutAJniEnvTheGameRunsAndNoRequestWaitsForGood) {
    start(nullptr);
    EXPECT_NE(game->pluginProblem(), "");
    EXPECT_EQ(AndroidGame::connectedAnswers(), nullptr);
    CrossPlatform& dispatcher = CrossPlatform::Require();
    EXPECT_FALSE(dispatcher.IsPlatformAvailable());
    pressRemoveAds();
    h.step();
    EXPECT_FALSE(dispatcher.IsLoaddingDialogShown());
    EXPECT_FALSE(ADManager::IsRemovedADsForever());
    EXPECT_TRUE(takeCalls().empty()); // nothing reached the plug-in
    EXPECT_GT(h.errorCount(), 0);
}

} // namespace
} // namespace velmora
