#include "game/platform/CrossPlatformTest.h"

#include "game/platform/CrossPlatform.h"
#include "host/services/Services.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiBack.h"

namespace velmora {

host::Handle<CrossPlatformTest> CrossPlatformTest::sInstance;

namespace {
void setShown(const host::Handle<host::SceneObject>& panel, bool shown) {
    if (panel) {
        panel->setActive(shown);
    }
}

std::optional<host::Rect> areaOf(const host::Handle<host::SceneObject>& banner) {
    if (!banner || !banner->activeInHierarchy()) {
        return std::nullopt;
    }
    const auto* rect = banner->getComponent<host::RectTransform>();
    return rect ? std::optional<host::Rect>(rect->screenRect()) : std::nullopt;
}

constexpr host::Vec2 kPortraitReference{750, 1334};
} // namespace

CrossPlatformTest* CrossPlatformTest::Instance() {
    CrossPlatformTest* simulator = sInstance.get();
    return simulator && !simulator->isDestroying() ? simulator : nullptr;
}

void CrossPlatformTest::start() {
    sInstance = host::Handle<CrossPlatformTest>(this);
    AdSimulator::SetInstance(*this, *this);
    if (const auto* scaler = getComponent<host::CanvasScaler>()) {
        sceneReference = scaler->referenceResolution();
    }
    fitReferenceToScreen();
}

void CrossPlatformTest::fitReferenceToScreen() {
    auto* scaler = getComponent<host::CanvasScaler>();
    if (!scaler || !sceneReference) {
        return;
    }
    // Portrait phones get the layout's own reference screen; a square or landscape screen keeps
    // the one the scene set.
    const host::ScreenInfo& screen = host::Services::screen();
    scaler->setReferenceResolution(screen.width() < screen.height() ? kPortraitReference
                                                                    : *sceneReference);
}

BannerAreas CrossPlatformTest::shownBanners() const {
    return {areaOf(topBanner), areaOf(bottomBanner)};
}

void CrossPlatformTest::onEnable() {
    // Each imitation, while shown, takes back as its close control.
    if (screenAD) {
        screenBack = host::ui::takeBack(*screenAD, *this, [this] {
            CloseScreenAD();
            return true;
        });
    }
    if (rewardAD) {
        rewardBack = host::ui::takeBack(*rewardAD, *this, [this] {
            CloseRewardAD();
            return true;
        });
    }
}

void CrossPlatformTest::onDisable() {
    host::ui::releaseBack(engine(), screenBack);
    host::ui::releaseBack(engine(), rewardBack);
    screenBack = rewardBack = 0;
}

void CrossPlatformTest::showBanner(bool isBottom) {
    setShown(isBottom ? bottomBanner : topBanner, true);
}

void CrossPlatformTest::hideBannerAD() {
    setShown(topBanner, false);
    setShown(bottomBanner, false);
}

void CrossPlatformTest::ShowScreenAD() {
    setShown(screenAD, true);
    CrossPlatform::Require().HideLoaddingDialog("CrossPlatformTest.ShowScreenAD");
}

void CrossPlatformTest::CloseScreenAD() {
    setShown(screenAD, false);
}

void CrossPlatformTest::showRewardAD() {
    isRewardFinished = false;
    setShown(rewardAD, true);
    // The imitation video covers the screen from here on.
    CrossPlatform::Require().HideLoaddingDialog("CrossPlatformTest.showRewardAD");
    if (isRewardFinishedText) {
        isRewardFinishedText->setText(kPlayingText);
    }
    stopPlayback();
    playback = startRoutine(PlayRewardAD());
}

void CrossPlatformTest::CloseRewardAD() {
    stopPlayback();
    setShown(rewardAD, false);
    CrossPlatform::Require().OnWaittingTaskFinished(isRewardFinished ? "1" : "0");
}

void CrossPlatformTest::stopPlayback() {
    if (playback) {
        stopRoutine(playback);
        playback = {};
    }
}

host::Routine CrossPlatformTest::PlayRewardAD() {
    co_await host::WaitForSeconds{kRewardSeconds};
    if (isRewardFinishedText) {
        isRewardFinishedText->setText(kFinishedText);
    }
    isRewardFinished = true;
    CrossPlatform::Require().RewardVideoComplete("CrossPlatformTest.PlayRewardAD");
    co_await host::WaitForFrame{};
}

} // namespace velmora
