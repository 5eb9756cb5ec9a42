/*
 * Passes each native service on to the static plug-in method of the same name, and brings the
 * plug-in's answers back into the game. Operations go out through bridge_, which ProcessBridge or
 * the caller supplies; answers come in by the separate receiver that ConnectAnswers creates.
 * Arguments travel unchanged except the score, which ScoreForPlugin scales and limits.
 */
#include "game/platform/AndroidPlatformUtils.h"

#include "host/java/JavaError.h"
#include "host/messages/MessageChannel.h"
#include "velmora/BuildSettings.h"

#include <cstdint>
#include <limits>

#ifdef __ANDROID__
#include <SDL_system.h>
#else
#include "host/java/JavaVirtualMachine.h"
#endif

namespace velmora {

namespace {
// Shared by the outgoing calls and the answer registration, so both address the same Java class.
constexpr const char* kPlugin = build::kPluginClass;
} // namespace

AndroidPlatformUtils::AndroidPlatformUtils() : bridge_(ProcessBridge()) {}

// Uses the bridge it is given and does not look for the process's JVM.
AndroidPlatformUtils::AndroidPlatformUtils(host::java::JavaBridge bridge) : bridge_(bridge) {}

host::java::JavaBridge AndroidPlatformUtils::ProcessBridge() {
#ifdef __ANDROID__
    // SDL's main thread is a Java thread of the app: its JNIEnv sees the app's classes.
    return host::java::JavaBridge::fromEnv(static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()));
#else
    JavaVM* vm = host::java::JavaVirtualMachine::current();
    // Checked here so that a missing JVM shows up at construction with its cause, not at the first
    // operation.
    if (!vm) {
        throw host::java::JavaError("reaching the native plug-in",
                                    "no JVM runs in this process (the desktop game starts one "
                                    "with --java-plugin)");
    }
    return host::java::JavaBridge(vm);
#endif
}

std::unique_ptr<host::java::AnswerReceiver>
AndroidPlatformUtils::ConnectAnswers(const host::java::JavaBridge& bridge) {
    // The lambda captures nothing, so it depends neither on the bridge reference nor on a platform
    // object staying alive. It can run on a plug-in thread and therefore only posts; no game code
    // is called from it.
    return std::make_unique<host::java::AnswerReceiver>(
        bridge, kPlugin, [](std::string objectName, std::string methodName, std::string message) {
            // A refusal is counted and logged by the channel on the main thread.
            (void)host::MessageChannel::post(std::move(objectName), std::move(methodName),
                                             std::move(message));
        });
}

int AndroidPlatformUtils::ScoreForPlugin(int score) {
    // Multiplied in 64 bits, because overflow of a signed int is undefined. A score of 2147483
    // gives 2147483000, which fits; 2147484 gives 2147484000, above 2147483647, and is held to
    // that limit.
    const std::int64_t product = static_cast<std::int64_t>(score) * 1000;
    if (product > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // The lower side works alike: -2147483 gives -2147483000 and passes, while -2147484 gives
    // -2147484000 and becomes -2147483648.
    if (product < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<int>(product);
}

void AndroidPlatformUtils::ShowAlertDialog(const std::string& msg, const std::string& btText) {
    bridge_.callVoid(kPlugin, "ShowAlertDialog", {msg, btText});
}

void AndroidPlatformUtils::InitAllADs() {
    bridge_.callVoid(kPlugin, "InitAllADs");
}

void AndroidPlatformUtils::ShowBannerAD(bool isBottom) {
    bridge_.callVoid(kPlugin, "ShowBannerAD", {isBottom});
}

void AndroidPlatformUtils::HideBannerAD() {
    bridge_.callVoid(kPlugin, "HideBannerAD");
}

void AndroidPlatformUtils::ShowScreenAD() {
    bridge_.callVoid(kPlugin, "ShowScreenAD");
}

// Carries no task name: ADManager::ShowRewardAD gives that to the dispatcher, and this level only
// starts the video.
void AndroidPlatformUtils::ShowRewardAD() {
    bridge_.callVoid(kPlugin, "ShowRewardAD");
}

bool AndroidPlatformUtils::HasRewardAD() {
    // The answer comes straight from the Java method's return value, so the plug-in must have it
    // at hand; a slow check there would hold up the main thread.
    return bridge_.callBoolean(kPlugin, "HasRewardAD");
}

void AndroidPlatformUtils::RateGame(const std::string& appid) {
    bridge_.callVoid(kPlugin, "RateGame", {appid});
}

void AndroidPlatformUtils::LoginGameCenter() {
    bridge_.callVoid(kPlugin, "LoginGameCenter");
}

void AndroidPlatformUtils::PostScore(int score, const std::string& leaderboardId) {
    // The explicit 32-bit type makes the argument a Java int, and the braces would refuse to
    // compile a wider type.
    bridge_.callVoid(kPlugin, "PostScore", {std::int32_t{ScoreForPlugin(score)}, leaderboardId});
}

void AndroidPlatformUtils::ShowLeaderboard(const std::string& leaderboardId) {
    bridge_.callVoid(kPlugin, "ShowLeaderboard", {leaderboardId});
}

void AndroidPlatformUtils::BuyItem(const std::string& itemId) {
    bridge_.callVoid(kPlugin, "BuyItem", {itemId});
}

void AndroidPlatformUtils::RestoreItems() {
    bridge_.callVoid(kPlugin, "RestoreItems");
}

void AndroidPlatformUtils::GetAllPurchasableItems(const std::string& items) {
    // The list crosses as one string, not split here. The fallback in BasePlatformUtils reads the
    // same argument as ids separated by commas.
    bridge_.callVoid(kPlugin, "GetAllPurchasableItems", {items});
}

void AndroidPlatformUtils::ShareGame(const std::string& msg, const std::string& url,
                                     const std::string& img) {
    bridge_.callVoid(kPlugin, "ShareGame", {msg, url, img});
}

void AndroidPlatformUtils::ShowWebView(const std::string& url) {
    bridge_.callVoid(kPlugin, "ShowWebView", {url});
}

void AndroidPlatformUtils::GameSartupFinished() {
    // The method name is looked up at run time, so its spelling must match the Java class exactly.
    // A change on one side only still compiles, but the call then throws JavaError.
    bridge_.callVoid(kPlugin, "GameSartupFinished");
}

bool AndroidPlatformUtils::SaveImageToPhoneAlbum(const std::string& sourceImagePath,
                                                 const std::string& saveImageName) {
    return bridge_.callBoolean(kPlugin, "SaveImageToPhoneAlbum", {sourceImagePath, saveImageName});
}

bool AndroidPlatformUtils::CheckAppIsInstalledByPackgeName(const std::string& packgeName) {
    return bridge_.callBoolean(kPlugin, "CheckAppIsInstalledByPackgeName", {packgeName});
}

std::optional<std::string> AndroidPlatformUtils::GetTwoLetterCountryCode() {
    return bridge_.callString(kPlugin, "GetTwoLetterCountryCode");
}

void AndroidPlatformUtils::PostAnalytics(const std::string& evnetName,
                                         const std::string& paramJsonStr) {
    // The parameters cross as plain text; nothing here parses or checks them as JSON.
    bridge_.callVoid(kPlugin, "PostAnalytics", {evnetName, paramJsonStr});
}

void AndroidPlatformUtils::OpenAlbum() {
    // Says nothing about the chosen picture; in the base class the outcome arrives through
    // OnPicChooseFinished.
    bridge_.callVoid(kPlugin, "OpenAlbum");
}

} // namespace velmora
