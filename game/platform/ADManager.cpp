/*
 * Stands between the screens and the platform dispatcher. The removal flag is read again at each
 * banner or forced request, so a change takes effect from the next call on. Hiding the banner and
 * playing rewarded videos do not look at the flag.
 */
#include "game/platform/ADManager.h"

#include "game/platform/CrossPlatform.h"
#include "game/saved_state/MyPlayerPrefs.h"

namespace velmora {

int ADManager::screenADForceShowedCount = 0;

void ADManager::RemoveAllADForever() {
    MyPlayerPrefs::SetString(KEY_HAS_BUY_REMOVE_AD, "1");
    CrossPlatform::Require().HideBannerAD();
}

bool ADManager::IsRemovedADsForever() {
    // A key that was never stored reads as 0, so advertisements stay on by default.
    return MyPlayerPrefs::GetInt(KEY_HAS_BUY_REMOVE_AD, 0) == 1;
}

void ADManager::showBannerAD(bool isBottom) {
    if (!IsRemovedADsForever()) {
        CrossPlatform::Require().ShowBannerAD(isBottom);
    }
}

void ADManager::HideBannerAd() {
    CrossPlatform::Require().HideBannerAD();
}

void ADManager::ForceShowScreenAD(bool isShowRewardAD) {
    if (IsRemovedADsForever()) {
        return;
    }
    CrossPlatform& dispatcher = CrossPlatform::Require();
    if (isShowRewardAD) {
        ++screenADForceShowedCount;
        // With true passed each time, calls 1 and 2 fall through to the full-screen advertisement
        // below; call 3 resets the counter to 0, so call 4 counts as 1 again. Calls with false
        // neither raise nor reset it.
        if (screenADForceShowedCount >= 3) {
            screenADForceShowedCount = 0;
            if (dispatcher.HasRewardAD()) {
                dispatcher.ShowRewardAD("default");
                return;
            }
            dispatcher.ShowScreenAD();
            return;
        }
    }
    dispatcher.ShowScreenAD();
}

void ADManager::ShowRewardAD(const std::string& taskName) {
    CrossPlatform::Require().ShowRewardAD(taskName);
}

bool ADManager::HasRewardAD() {
    return CrossPlatform::Require().HasRewardAD();
}

BannerAreas ADManager::ShownBannerAreas() {
    const AdSimulator* simulator = AdSimulator::Instance();
    return simulator ? simulator->shownBanners() : BannerAreas{};
}

} // namespace velmora
