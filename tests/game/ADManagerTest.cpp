/*
 * Drives the static ADManager calls against a recording platform and compares complete, ordered
 * lists of what came out. `calls` holds the requests that reach the platform, and `trace` holds
 * the loading dialog's changes and the results of rewarded tasks. The removal flag lives in
 * MyPlayerPrefs, while progress towards a forced video is a counter read through ADManager.
 */
#include "game/platform/ADManager.h"

#include "PlatformTestSupport.h"
#include "game/saved_state/MyPlayerPrefs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Strings = std::vector<std::string>;

class ADManagerTest : public ::testing::Test, public testing::DispatcherFixture {
protected:
    void SetUp() override {
        useRecordingPlatform();
        makeDispatcher();
        // Emptied last, so that nothing recorded while building the platform and dispatcher can
        // appear in the exact list comparisons.
        calls.clear();
        trace.clear();
    }
};

TEST_F(ADManagerTest, WithAdsOnBannersAndForcedAdsReachThePlatform) {
    EXPECT_FALSE(ADManager::IsRemovedADsForever());
    ADManager::showBannerAD(true);
    ADManager::HideBannerAd();
    ADManager::ForceShowScreenAD(false);
    ADManager::ForceShowScreenAD(false);
    ADManager::ForceShowScreenAD(false);
    EXPECT_EQ(calls, (Strings{"ShowBannerAD bottom", "HideBannerAD", "ShowScreenAD", "ShowScreenAD",
                              "ShowScreenAD"}));
    EXPECT_EQ(ADManager::ScreenADForceShowedCount(), 0); // false never moves it
    // Each forced advertisement shows the dialog until the platform hides it.
    EXPECT_EQ(trace, (Strings{"dialog shown", "dialog hidden", "dialog shown", "dialog hidden",
                              "dialog shown", "dialog hidden"}));
}

TEST_F(ADManagerTest, RemovalStoresTheFlagHidesTheBannerAndStopsBannersAndForcedAds) {
    ADManager::showBannerAD(true);
    ADManager::RemoveAllADForever();
    EXPECT_EQ(MyPlayerPrefs::GetString(ADManager::KEY_HAS_BUY_REMOVE_AD), "1");
    EXPECT_TRUE(ADManager::IsRemovedADsForever());
    EXPECT_EQ(store().saveCount(), 0); // not flushed by itself
    // Drops the banner request and the hide that removal caused, so the empty checks below see
    // only what happens after removal.
    calls.clear();
    trace.clear();

    ADManager::showBannerAD(true);
    ADManager::ForceShowScreenAD(false);
    ADManager::ForceShowScreenAD(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(trace.empty()); // no loading dialog either
    EXPECT_EQ(ADManager::ScreenADForceShowedCount(), 0);

    // Removal leaves these two open: hiding still reaches the platform, and a rewarded ad still
    // runs and reports under its task name.
    ADManager::HideBannerAd();
    ADManager::ShowRewardAD("task_watch_video_get_coins_from_finished_fanel");
    EXPECT_EQ(calls, (Strings{"HideBannerAD", "ShowRewardAD"}));
    EXPECT_EQ(trace.back(), "task task_watch_video_get_coins_from_finished_fanel ok");
}

TEST_F(ADManagerTest, OnlyTheStoredIntegerOneRemovesAds) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},    {"0", false}, {"2", false},
        {"yes", false}, {"", false},  {"01", true}}; // read as an integer
    for (const auto& [stored, removed] : cases) {
        MyPlayerPrefs::SetString(ADManager::KEY_HAS_BUY_REMOVE_AD, stored);
        EXPECT_EQ(ADManager::IsRemovedADsForever(), removed) << stored;
    }
}

TEST_F(ADManagerTest, EveryThirdForcedAdAllowingAVideoPlaysOneWhenReady) {
    // Answers are used up one per HasRewardAD. Calls 1 and 2 show a screen ad, call 3 gets true
    // and plays the video instead, calls 4 and 5 show screen ads, and call 6 gets false and falls
    // back to a screen ad.
    recording().rewardReady = {true, false};
    for (int i = 0; i < 6; ++i) {
        ADManager::ForceShowScreenAD(true);
    }
    EXPECT_EQ(calls, (Strings{"ShowScreenAD", "ShowScreenAD", "HasRewardAD", "ShowRewardAD",
                              "ShowScreenAD", "ShowScreenAD", "HasRewardAD", "ShowScreenAD"}));
    EXPECT_EQ(ADManager::ScreenADForceShowedCount(), 0); // reset also with no video ready
    // The forced video runs as the task nobody listens for.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "task default ok"), trace.end());
}

TEST_F(ADManagerTest, ForcedAdsWithoutVideoLeaveTheCounterAlone) {
    // Count after each call: 1, still 1, then 2. A call with false neither advances nor resets the
    // progress towards the third.
    ADManager::ForceShowScreenAD(true);
    ADManager::ForceShowScreenAD(false);
    EXPECT_EQ(ADManager::ScreenADForceShowedCount(), 1);
    ADManager::ForceShowScreenAD(true);
    EXPECT_EQ(ADManager::ScreenADForceShowedCount(), 2);
}

TEST_F(ADManagerTest, HasRewardADAsksThePlatform) {
    recording().rewardReady = {true, false};
    EXPECT_TRUE(ADManager::HasRewardAD());
    EXPECT_FALSE(ADManager::HasRewardAD());
}

} // namespace
} // namespace velmora
