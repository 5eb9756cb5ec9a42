#include "game/scenes/GlobalTemplates.h"

#include "game/platform/CrossPlatform.h"
#include "game/platform/CrossPlatformTest.h"
#include "game/platform/PlatformConstants.h"
#include "game/scenes/UiKit.h"
#include "game/shell/AudioManager.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/ScreenShape.h"
#include "host/audio/AudioPlayer.h"
#include "host/core/OnDemandFiles.h"
#include "host/ui/Canvas.h"

#include <cmath>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// Layout, in canvas units of the 750 × 1334 reference screen. The overlays match the width; a
// banner is drawn at its picture's size in the middle of the safe area's bottom or top edge, as
// wide as a portrait screen and with room at its sides on any other.
constexpr Vec2 kLandscapeReference{1334, 750};
constexpr int kSimulatorSortingOrder = 900; // over every screen
constexpr int kDialogSortingOrder = 1000;   // over the simulator too
constexpr Color kDialogDim{0.02f, 0.03f, 0.08f, 0.55f};
constexpr Vec2 kBannerSize{750, 110};
constexpr float kBannerTextLeft = 220;
constexpr float kBannerButtonRight = 105; // centre of the picture's call button from the right
constexpr Vec2 kBannerButtonSize{170, 60};
constexpr Color kAdDim{0, 0, 0, 0.78f};
constexpr Vec2 kPosterSize{640, 1000};
constexpr Vec2 kPosterClose{-54, -54};
constexpr Vec2 kPosterTitle{0, -140};
constexpr Vec2 kPosterCallToAction{0, 118}; // the green button of the full-screen picture
constexpr Vec2 kRewardLabel{0, 142};        // the plate of the rewarded picture
constexpr float kMusicVolume = 0.45f;

constexpr Color kDarkText{0.1f, 0.1f, 0.16f, 1};

host::CanvasScaler& overlayCanvas(SceneObject& root, int sortingOrder, Vec2 reference) {
    auto& scaler = root.addComponent<host::CanvasScaler>(reference, 0.0f);
    root.addComponent<host::Canvas>().setSortingOrder(sortingOrder);
    return scaler;
}

// The dispatcher and its loading dialog: a dimmed layer over everything that takes every press
// while shown, with a turning spinner. The dialog is active here; the dispatcher finds it by
// name at its creation and hides it.
void buildDispatcher(SceneObject& root) {
    overlayCanvas(root, kDialogSortingOrder, kReferenceScreen);
    SceneObject& dialog = stretched(root, CrossPlatform::kLoaddingDialogName);
    dialog.addComponent<host::UIImage>(kDialogDim); // a raycast target: presses stop here
    loadingSpinner(dialog, "Plate");
    root.addComponent<CrossPlatform>();
}

void buildSoundService(SceneObject& root) {
    SceneObject& effects = root.engine().createObject("SoundSource", &root);
    auto& soundSource = effects.addComponent<host::AudioPlayer>();
    SceneObject& music = root.engine().createObject("MusicSource", &root);
    auto& musicSource = music.addComponent<host::AudioPlayer>(nullptr, true, kMusicVolume);
    auto& service = root.addComponent<AudioManager>();
    service.soundSource = soundSource;
    service.musicSource = musicSource;
    // The track is the largest file of the interface: a browser fetches it after the first
    // screen is up (on disk, it is here at once).
    host::OnDemandFiles::instance().request(service, {"sounds/music"},
                                            [&service](const std::string& error) {
                                                if (error.empty()) {
                                                    service.setMusic(sound("sounds/music"));
                                                }
                                            });
    service.clickSound = sound("sounds/click");
    service.soundNormalImage = picture("ui/sound_on");
    service.soundDisableImage = picture("ui/sound_off");
    service.musicNormalImage = picture("ui/music_on");
    service.musicDisableImage = picture("ui/music_off");
}

SceneObject& banner(SceneObject& safe, const std::string& name, bool bottom) {
    SceneObject& strip = safe.engine().createObject(name, &safe);
    auto& rect = strip.addComponent<host::RectTransform>();
    const float edge = bottom ? 0.0f : 1.0f;
    rect.setAnchors({0.5f, edge}, {0.5f, edge});
    rect.setPivot({0.5f, edge});
    rect.setSizeDelta(kBannerSize);
    rect.setAnchoredPosition({0, 0});
    image(strip, "ui/banner");
    SceneObject& text = stretched(strip, "Label");
    text.getComponent<host::RectTransform>()->setOffsets({kBannerTextLeft, 0},
                                                         {-2 * kBannerButtonRight, 0});
    auto& caption = label(text, bottom ? "Test banner (bottom)" : "Test banner (top)",
                          {28, Color::white(), true});
    caption.setAlignment(host::TextAnchor::MiddleLeft);
    caption.setWrap(false);
    SceneObject& call =
        rectObject(strip, "Open", {1, 0.5f}, kBannerButtonSize, {-kBannerButtonRight, 3});
    label(call, "Open", {30, Color::white(), true, 2, colors::greenEdge});
    strip.setActive(false);
    return strip;
}

SceneObject& poster(SceneObject& panel, const std::string& pictureName, const std::string& title) {
    panel.addComponent<host::UIImage>(kAdDim); // takes every press under the imitation
    // Over the banners: kept only inside the safe area, so that its close control stays there.
    SceneObject& picture = rectObject(panel, "Poster", {0.5f, 0.5f}, kPosterSize, {0, 0});
    image(picture, pictureName);
    picture.addComponent<FitInParent>(FitInParent::kDefaultMargin, false);
    SceneObject& caption = rectObject(picture, "Title", {0.5f, 1}, {560, 90}, kPosterTitle);
    label(caption, title, {48, Color::white(), true, 3, kDarkText});
    return picture;
}

void buildAdSimulator(SceneObject& root) {
    overlayCanvas(root, kSimulatorSortingOrder, kLandscapeReference);
    auto& simulator = root.addComponent<CrossPlatformTest>();
    host::Handle<CrossPlatformTest> follows(&simulator);
    root.addComponent<FollowScreenShape>([follows](const ScreenShape&) {
        if (follows) {
            follows->fitReferenceToScreen();
        }
    });
    SceneObject& safe = addSafeAreaPanel(root, "SafeArea");
    simulator.topBanner = banner(safe, "TopBanner", false);
    simulator.bottomBanner = banner(safe, "BottomBanner", true);

    SceneObject& screenAD = stretched(root, "ScreenAD");
    SceneObject& screenPoster = poster(screenAD, "ui/screen_ad", "Test advert");
    SceneObject& cta =
        rectObject(screenPoster, "PlayNow", {0.5f, 0}, {300, 90}, kPosterCallToAction);
    label(cta, "Play now", {42, Color::white(), true, 3, colors::greenEdge});
    closeButton(screenPoster, kPosterClose)
        .onClick()
        .add(&simulator, &CrossPlatformTest::CloseScreenAD);
    screenAD.setActive(false);
    simulator.screenAD = screenAD;

    SceneObject& rewardAD = stretched(root, "RewardAD");
    SceneObject& rewardPoster = poster(rewardAD, "ui/reward_ad", "Test rewarded video");
    SceneObject& state = rectObject(rewardPoster, "State", {0.5f, 0}, {420, 90}, kRewardLabel);
    simulator.isRewardFinishedText = label(state, CrossPlatformTest::kPlayingText, {44});
    closeButton(rewardPoster, kPosterClose)
        .onClick()
        .add(&simulator, &CrossPlatformTest::CloseRewardAD);
    rewardAD.setActive(false);
    simulator.rewardAD = rewardAD;
}

} // namespace

void registerGlobalTemplates(host::Engine& engine) {
    engine.registerTemplate(PlatformConstants::dispatcher_object_name, buildDispatcher);
    engine.registerTemplate(kSoundServiceTemplate, buildSoundService);
    engine.registerTemplate(kAdSimulatorTemplate, buildAdSimulator);
}

std::vector<std::string> globalTemplateNames(bool withAdSimulator) {
    std::vector<std::string> names{PlatformConstants::dispatcher_object_name,
                                   kSoundServiceTemplate};
    if (withAdSimulator) {
        names.emplace_back(kAdSimulatorTemplate);
    }
    return names;
}

} // namespace velmora
