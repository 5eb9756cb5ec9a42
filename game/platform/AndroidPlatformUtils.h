// Native services on Android: each operation is one call of a static method of the app's native
// plug-in, the Java class named by the build setting VELMORA_PLUGIN_CLASS, through the Java
// bridge. The method has the operation's name and takes the operation's arguments in order
// (String, boolean, int; see docs/android.md for the 22 Java signatures).
//
// What holds for every operation:
// - The plug-in class is looked up for the call and released again before the operation
//   returns or throws; nothing of the plug-in is kept between calls.
// - A call that fails (the class or the method missing, an exception thrown by the plug-in)
//   throws host::java::JavaError once the class is released; no operation puts a default value
//   in its place. A request the plug-in cannot serve is no failure: the plug-in says so in its
//   answers.
// - PostScore sends score × 1000. A product beyond the range of a Java int is sent as the
//   nearest int (2147483647 or -2147483648) instead of wrapping round to an unrelated score.
// - GetTwoLetterCountryCode returns what the plug-in returns; a Java null is a missing string.
//
// The answers the plug-in sends back (through its native method sendAnswer, from any thread)
// reach the dispatcher through the engine's message channel once ConnectAnswers has registered
// that method; they are delivered on the main thread, in the order sent.
//
// Main thread only: the calls block it for as long as the plug-in's method runs.
#pragma once

#include "game/platform/BasePlatformUtils.h"
#include "host/java/AnswerReceiver.h"
#include "host/java/JavaBridge.h"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class AndroidPlatformUtils : public BasePlatformUtils {
public:
    // The process's JVM: on Android the app's (SDL's JNIEnv); on the desktop the one the program
    // started (host::java::JavaVirtualMachine). Throws host::java::JavaError when there is none.
    AndroidPlatformUtils();
    explicit AndroidPlatformUtils(host::java::JavaBridge bridge);

    void ShowAlertDialog(const std::string& msg, const std::string& btText) override;
    void InitAllADs() override;
    void ShowBannerAD(bool isBottom) override;
    void HideBannerAD() override;
    void ShowScreenAD() override;
    void ShowRewardAD() override;
    bool HasRewardAD() override;
    void RateGame(const std::string& appid) override;
    void LoginGameCenter() override;
    void PostScore(int score, const std::string& leaderboardId) override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void BuyItem(const std::string& itemId) override;
    void RestoreItems() override;
    void GetAllPurchasableItems(const std::string& items) override;
    void ShareGame(const std::string& msg, const std::string& url, const std::string& img) override;
    void ShowWebView(const std::string& url) override;
    void GameSartupFinished() override;
    bool SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                               const std::string& saveImageName) override;
    bool CheckAppIsInstalledByPackgeName(const std::string& packgeName) override;
    std::optional<std::string> GetTwoLetterCountryCode() override;
    void PostAnalytics(const std::string& evnetName, const std::string& paramJsonStr) override;
    void OpenAlbum() override;

    // The bridge to the process's JVM, as the default constructor finds it.
    static host::java::JavaBridge ProcessBridge();

    // Registers the plug-in class's native answer method (declared in the plug-in as
    // `static native void sendAnswer(String objectName, String methodName, String message)`) so
    // that every answer is posted into the engine's message channel, which delivers it to the
    // scene object of that name on the main thread. Answers flow while the returned receiver
    // lives (one per process). An answer the channel refuses (past its bounds) is dropped and
    // counted by the channel, never thrown back into the plug-in's thread. Throws
    // host::java::JavaError when the class or its native declaration is missing.
    static std::unique_ptr<host::java::AnswerReceiver>
    ConnectAnswers(const host::java::JavaBridge& bridge);

    // score × 1000 as the plug-in receives it, held to the range of a Java int.
    static int ScoreForPlugin(int score);

private:
    host::java::JavaBridge bridge_;
};

} // namespace velmora
