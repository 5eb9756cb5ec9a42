#include "game/scenes/HomeScene.h"

#include "game/coins/CoinBt.h"
#include "game/home/HomeSceneUI.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/scenes/HomeDialogs.h"
#include "game/scenes/UiKit.h"
#include "game/shell/InitGlobalObject.h"
#include "game/shell/SceneHelpers.h"
#include "game/state/GameConstants.h"
#include "host/l10n/LocalizedText.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/ui/Animator.h"
#include "host/ui/Canvas.h"

#include <algorithm>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// Layout, in canvas units of the 750 × 1334 reference screen; positions are of centres from the
// anchor named.
constexpr Color kSky{0.37f, 0.7f, 1.0f, 1};
constexpr Vec2 kWideBackground{1334, 750}; // the picture for a screen on its side
constexpr Vec2 kSwitchSize{104, 104};
constexpr Vec2 kSoundAt{80, -90}; // from the top-left corner of the safe area
constexpr Vec2 kMusicAt{200, -90};
constexpr Vec2 kCounterAt{-150, -90}; // from the top-right corner
constexpr Vec2 kNameSize{700, 150};
constexpr Vec2 kNameAt{0, -310}; // from the top
constexpr Vec2 kSubtitleSize{680, 70};
constexpr Vec2 kSubtitleAt{0, -410};
constexpr Vec2 kPlaySize{420, 150};
constexpr Vec2 kPlayAt{0, -30};      // from the centre
constexpr float kPlayTextLeft = 120; // right of the play mark
constexpr float kRowY = 260;         // the row of round buttons, from the bottom: over the banner
constexpr float kRowXs[] = {-255, -85, 85, 255};
constexpr Vec2 kIconSize{128, 128};
constexpr Vec2 kIconLabelSize{170, 44};
constexpr float kIconLabelBelow = -92;
constexpr Vec2 kFoldSize{190, 360};
constexpr float kFoldGap = 10; // between the "more" button and the bottom of the fold-out
constexpr float kFoldSeconds = 0.22f;
constexpr Vec2 kNoAdsAt{0, -78}; // from the top of the fold-out
constexpr Vec2 kRestoreAt{0, -240};
constexpr Vec2 kMessageSize{600, 460};
constexpr Vec2 kMessageTitleSize{520, 80};
constexpr Vec2 kMessageTitleAt{0, -71};
constexpr Vec2 kMessageTextSize{520, 170};
constexpr Vec2 kMessageTextAt{0, -215};
constexpr Vec2 kOkSize{360, 110};
constexpr Vec2 kOkAt{0, -370};

constexpr Color kNameEdge{0.05f, 0.22f, 0.5f, 1};

// A round picture button with its localized caption under it.
host::Button& iconButton(SceneObject& parent, const char* name, Vec2 anchor, Vec2 at,
                         const char* pictureName, const char* phrase) {
    SceneObject& object = rectObject(parent, name, anchor, kIconSize, at);
    image(object, pictureName);
    SceneObject& caption =
        rectObject(object, "Label", {0.5f, 0.5f}, kIconLabelSize, {0, kIconLabelBelow});
    localizedLabel(caption, phrase, {26, Color::white(), true, 3, colors::darkEdge}).setWrap(false);
    return pressableButton(object);
}

// The fold-out panel grows from its bottom edge when "state" turns true and shrinks back when it
// turns false; it is hidden while folded, so its buttons take no presses then.
void addFoldStates(host::Animator& animator, SceneObject& panel) {
    host::Handle<SceneObject> target(&panel);
    const auto show = [target](float scale) {
        if (!target) {
            return;
        }
        target->setLocalScale({1, scale, 1});
        target->setActive(scale > 0.0f);
    };
    animator.addState(HomeSceneUI::kPanelStateParameter, true,
                      [show](SceneObject&, float t) { show(std::min(1.0f, t / kFoldSeconds)); });
    animator.addState(
        HomeSceneUI::kPanelStateParameter, false, [show, target](SceneObject&, float t) {
            if (target && target->activeSelf()) {
                show(std::max(0.0f, std::min(target->localScale().y, 1.0f - t / kFoldSeconds)));
            }
        });
}

void buildFoldOut(SceneObject& safe, HomeSceneUI& home, host::Button& more) {
    const Vec2 moreAt = more.getComponent<host::RectTransform>()->anchoredPosition();
    SceneObject& group = safe.engine().createObject("ButtonGroup", &safe);
    auto& rect = group.addComponent<host::RectTransform>();
    rect.setAnchors({0.5f, 0}, {0.5f, 0});
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta(kFoldSize);
    rect.setAnchoredPosition({moreAt.x, moreAt.y + kIconSize.y / 2 + kFoldGap});
    auto& animator = group.addComponent<host::Animator>();
    home.btGroupAnimator = animator;

    SceneObject& panel = safe.engine().createObject("Panel", &group);
    auto& panelRect = panel.addComponent<host::RectTransform>();
    panelRect.setAnchors({0, 0}, {1, 1});
    panelRect.setPivot({0.5f, 0});
    panelRect.setSizeDelta({0, 0});
    image(panel, "ui/fold_panel");
    SceneObject* noAds = nullptr;
    iconButton(panel, "NoADsBt", {0.5f, 1}, kNoAdsAt, "ui/no_ads_icon", "home_no_ads")
        .onClick()
        .add(&home, &HomeSceneUI::RemoveADs);
    noAds = panel.findChild("NoADsBt");
    iconButton(panel, "RestoreBt", {0.5f, 1}, kRestoreAt, "ui/restore_icon", "home_restore")
        .onClick()
        .add(&home, &HomeSceneUI::RestoreIAP);
    home.noADsBt = noAds;
    home.restoreBt = panel.findChild("RestoreBt");
    panel.setLocalScale({1, 0, 1});
    panel.setActive(false);
    addFoldStates(animator, panel);
}

void buildRemovedAdsDialog(SceneObject& safe, HomeSceneUI& home) {
    SceneObject& dialog = stretched(safe, "RemovedADsSuccessDialog");
    dimmed(dialog);
    SceneObject& panel = ui_kit::panel(dialog, "Panel", "ui/message_panel", kMessageSize);
    SceneObject& title = rectObject(panel, "Title", {0.5f, 1}, kMessageTitleSize, kMessageTitleAt);
    localizedLabel(title, "ads_removed_title", {42, Color::white(), true, 3, colors::titleEdge});
    SceneObject& text = rectObject(panel, "Message", {0.5f, 1}, kMessageTextSize, kMessageTextAt);
    localizedLabel(text, "ads_removed_message", {32, colors::brownText, false});
    SceneObject& ok = rectObject(panel, "OkBt", {0.5f, 1}, kOkSize, kOkAt);
    image(ok, "ui/green_button");
    SceneObject& okText = stretched(ok, "Label");
    okText.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
    localizedLabel(okText, "ok", {44, Color::white(), true, 3, colors::greenEdge});
    pressableButton(ok).onClick().add(&home, &HomeSceneUI::CloseRemovedADsSuccessDialog);
    dialog.setActive(false);
    home.removedADsSuccessDialog = dialog;
}

void buildScene(host::Engine& e, bool withAdSimulator) {
    SceneObject& camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setLocalPosition({0, 0, -10});
    camera.addComponent<host::Camera>().setBackgroundColor(kSky);

    e.createObject("InitGlobalObject")
        .addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));

    // A tall screen matches the reference's width; a wide one its height, so that the same
    // layout stands in the middle with room at the sides, over the wide picture of the sky.
    const host::ScreenInfo& screen = host::Services::screen();
    const Vec2 screenSize{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    const bool wide = screenSize.x > screenSize.y;
    SceneObject& canvas = e.createObject(CoinBt::kCanvasName);
    canvas.addComponent<host::CanvasScaler>(kReferenceScreen, wide ? 1.0f : 0.0f);
    host::RectTransform& canvasRect = canvas.addComponent<host::Canvas>().rectTransform();
    if (wide) {
        const float canvasWidth = kReferenceScreen.y * screenSize.x / screenSize.y;
        const float cover =
            std::max(canvasWidth / kWideBackground.x, kReferenceScreen.y / kWideBackground.y);
        image(rectObject(canvas, "Background", {0.5f, 0.5f}, kWideBackground * cover, {0, 0}),
              "ui/home_background_wide")
            .setRaycastTarget(false);
    } else {
        image(stretched(canvas, "Background"), "ui/home_background").setRaycastTarget(false);
    }

    SceneObject& safe = addSafeAreaPanel(canvas);
    addCameraFit(safe);
    auto& home = safe.addComponent<HomeSceneUI>();
    home.canvasTransform = canvasRect;

    SceneObject& sound = rectObject(safe, "SoundBt", {0, 1}, kSwitchSize, kSoundAt);
    sound.addComponent<host::UIImage>();
    home.soundBt = pressableButton(sound);
    home.soundBt->onClick().add(&home, &HomeSceneUI::setSound);
    SceneObject& music = rectObject(safe, "MusicBt", {0, 1}, kSwitchSize, kMusicAt);
    music.addComponent<host::UIImage>();
    home.musicBt = pressableButton(music);
    home.musicBt->onClick().add(&home, &HomeSceneUI::setMusic);
    home.coinBt = buildCoinBt(safe, {1, 1}, kCounterAt);

    SceneObject& name = rectObject(safe, "AppName", {0.5f, 1}, kNameSize, kNameAt);
    localizedLabel(name, "app_name", {104, Color::white(), true, 6, kNameEdge});
    SceneObject& subtitle = rectObject(safe, "Subtitle", {0.5f, 1}, kSubtitleSize, kSubtitleAt);
    localizedLabel(subtitle, "home_subtitle", {44, Color::white(), true, 3, kNameEdge});

    // The pulse scales PlayBt; the press feedback scales its child, so the two never fight.
    SceneObject& play = rectObject(safe, "PlayBt", {0.5f, 0.5f}, kPlaySize, kPlayAt);
    home.playBt = *play.getComponent<host::RectTransform>();
    SceneObject& face = stretched(play, "Button");
    image(face, "ui/play_button");
    SceneObject& playText = stretched(face, "Label");
    playText.getComponent<host::RectTransform>()->setOffsets({kPlayTextLeft, 8}, {-20, 0});
    localizedLabel(playText, "home_play", {64, Color::white(), true, 4, colors::greenEdge});
    pressableButton(face).onClick().add(&home, &HomeSceneUI::toChooseContentScene);

    struct RowEntry {
        const char* name;
        const char* picture;
        const char* phrase;
        void (HomeSceneUI::*operation)();
    };
    const RowEntry row[] = {
        {"StoreBt", "ui/store_icon", "home_store", &HomeSceneUI::openStore},
        {"RateBt", "ui/rate_icon", "home_rate", &HomeSceneUI::rateGame},
        {"LanguageBt", "ui/language_icon", "home_language", &HomeSceneUI::ShowLanguageDialog},
        {"MoreBt", "ui/more_icon", "home_more", &HomeSceneUI::OpenButtonPanel},
    };
    host::Button* more = nullptr;
    for (std::size_t i = 0; i < std::size(row); ++i) {
        host::Button& made = iconButton(safe, row[i].name, {0.5f, 0}, {kRowXs[i], kRowY},
                                        row[i].picture, row[i].phrase);
        made.onClick().add(&home, row[i].operation);
        more = &made;
    }
    buildFoldOut(safe, home, *more);
    buildRemovedAdsDialog(safe, home);
}

} // namespace

void registerHomeScene(host::Engine& engine, bool withAdSimulator) {
    registerGlobalTemplates(engine);
    registerCoinStoreTemplate(engine);
    registerLuckyRouletteTemplate(engine);
    registerLanguageDialogTemplate(engine);
    engine.registerScene(GameConstants::scene_name_home,
                         [withAdSimulator](host::Engine& e) { buildScene(e, withAdSimulator); });
}

} // namespace velmora
