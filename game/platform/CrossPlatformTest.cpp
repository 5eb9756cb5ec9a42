#include "game/platform/CrossPlatformTest.h"

#include "game/platform/CrossPlatform.h"
#include "host/base/Log.h"
#include "host/core/Resources.h"
#include "host/services/Services.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UiBack.h"

namespace velmora {

host::Handle<CrossPlatformTest> CrossPlatformTest::sInstance;

namespace {
void setShown(const host::Handle<host::SceneObject>& panel, bool shown) {
    if (panel) {
        panel->setActive(shown);
    }
}

// A full-screen imitation holds its poster's picture only while it shows: the simulator lives
// for the whole run, and a picture once drawn keeps its decoded pixels, or the renderer its copy
// of them (some megabytes a poster), for as long as something holds it. Its name stays with the
// image, for the next showing.
void setPosterShown(const host::Handle<host::SceneObject>& panel, bool shown) {
    setShown(panel, shown);
    host::SceneObject* poster = panel ? panel->findChild("Poster") : nullptr;
    auto* image = poster ? poster->getComponent<host::UIImage>() : nullptr;
    if (image == nullptr) {
        return;
    }
    if (!shown && image->sprite()) {
        image->setSprite(std::make_shared<host::Sprite>(
            host::Sprite{nullptr, image->sprite()->rect, image->sprite()->pivot,
                         image->sprite()->pixelsPerUnit, image->sprite()->name}));
    } else if (shown && image->sprite() && !image->sprite()->texture) {
        try {
            image->setSprite(host::Resources::loadSprite(image->sprite()->name));
        } catch (const std::exception& e) {
            host::log::error("ad simulator: ", e.what()); // shown as a plain panel
        }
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
    // An object being destroyed counts as absent even if its handle still resolves.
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
    setPosterShown(screenAD, true);
    CrossPlatform::Require().HideLoaddingDialog("CrossPlatformTest.ShowScreenAD");
}

void CrossPlatformTest::CloseScreenAD() {
    setPosterShown(screenAD, false);
}

void CrossPlatformTest::showRewardAD() {
    isRewardFinished = false;
    setPosterShown(rewardAD, true);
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
    setPosterShown(rewardAD, false);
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
    // Set before the reward event, so a listener that closes the ad at once reports "1".
    isRewardFinished = true;
    CrossPlatform::Require().RewardVideoComplete("CrossPlatformTest.PlayRewardAD");
    co_await host::WaitForFrame{};
}

} // namespace velmora
