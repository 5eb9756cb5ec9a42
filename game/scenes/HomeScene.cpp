#include "game/scenes/HomeScene.h"

#include "game/coins/CoinBt.h"
#include "game/home/HomeSceneUI.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/scenes/HomeDialogs.h"
#include "game/scenes/UiKit.h"
#include "game/shell/InitGlobalObject.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/ScreenShape.h"
#include "game/state/GameConstants.h"
#include "host/l10n/LocalizedText.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/ui/Animator.h"
#include "host/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// Layout, in canvas units of the 750 × 1334 reference screen; positions are of centres from the
// anchor named.
constexpr Color kSky{0.37f, 0.7f, 1.0f, 1};
constexpr Vec2 kTallBackground{750, 1334}; // the pictures' own sizes
constexpr Vec2 kWideBackground{1334, 750}; // the picture for a screen on its side
constexpr Vec2 kSwitchSize{104, 104};
constexpr Vec2 kSoundAt{80, -90}; // from the top-left corner of the safe area
constexpr Vec2 kMusicAt{200, -90};
constexpr Vec2 kCounterAt{-150, -90}; // from the top-right corner
constexpr Vec2 kNameSize{700, 150};
constexpr Vec2 kNameAt{0, -295}; // from the top
constexpr Vec2 kSubtitleSize{680, 70};
constexpr Vec2 kSubtitleAt{0, -420};
constexpr Vec2 kPlaySize{420, 150};
constexpr Vec2 kPlayAt{0, -30};      // from the centre
constexpr float kPlayTextLeft = 120; // right of the play mark
constexpr float kRowY = 260;         // the row of round buttons, from the bottom: over the banner
constexpr float kOverBanner = 130;   // from a taller banner's top edge up to the row's middle
constexpr float kRowStep = 170;      // between the centres of neighbours
struct IconLayout {
    Vec2 icon;
    Vec2 caption;
    float captionBelow; // the caption's centre under the icon's
};
constexpr IconLayout kRowIcon{{128, 128}, {160, 44}, -92};
// The fold-out keeps its picture's proportions (170 × 360); from its top edge, the "no ads"
// button and its caption, then the restore button and its caption, clear of the frame.
constexpr Vec2 kFoldSize{190, 402};
constexpr IconLayout kFoldIcon{{112, 112}, {170, 44}, -80};
constexpr Vec2 kNoAdsAt{0, -80};
constexpr Vec2 kRestoreAt{0, -262};
constexpr float kFoldGap = 10; // between the "more" button and the bottom of the fold-out
constexpr float kFoldSeconds = 0.22f;
// Measured from the panel's top, the title takes 31 to 111, the text 130 to 300 and the button 315
// to 425 of the 460 units. Enlarging one part means moving those below it.
constexpr Vec2 kMessageSize{600, 460};
constexpr Vec2 kMessageTitleSize{520, 80};
constexpr Vec2 kMessageTitleAt{0, -71};
constexpr Vec2 kMessageTextSize{520, 170};
constexpr Vec2 kMessageTextAt{0, -215};
constexpr Vec2 kOkSize{360, 110};
constexpr Vec2 kOkAt{0, -370};

constexpr Color kNameEdge{0.05f, 0.22f, 0.5f, 1};

// A round picture button with its localized caption under it; a caption too long for its room
// in some language is drawn smaller.
host::Button& iconButton(SceneObject& parent, const char* name, Vec2 anchor, Vec2 at,
                         const IconLayout& layout, const char* pictureName, const char* phrase) {
    SceneObject& object = rectObject(parent, name, anchor, layout.icon, at);
    image(object, pictureName);
    SceneObject& caption =
        rectObject(object, "Label", {0.5f, 0.5f}, layout.caption, {0, layout.captionBelow});
    localizedLabel(caption, phrase, {26, Color::white(), true, 3, colors::darkEdge}).setWrap(false);
    caption.addComponent<ShrinkToWidth>();
    return pressableButton(object);
}

// The row of round buttons along the bottom of the safe area: those shown stand side by side,
// centred, a step apart, so that no gap opens where one is hidden (the "more" button once the
// fold-out has nothing to offer). The fold-out stands over the "more" button wherever that is;
// once none of its buttons is shown (the ad removal bought) it folds in and its toggle goes,
// so that it never opens empty.
class HomeButtonRow : public host::Component {
public:
    std::vector<host::Handle<host::RectTransform>> buttons; // in the row's order
    host::Handle<host::RectTransform> more;
    host::Handle<host::RectTransform> foldOut;
    host::Handle<host::Animator> foldAnimator;
    std::vector<host::Handle<SceneObject>> foldButtons;

protected:
    // Before the frame's layout, after whatever showed a banner or hid a button in the frame.
    void awake() override {
        engine().addSystem(host::FramePhase::Draw, kArrangeOrder, *this, "home button row", [this] {
            if (isActiveAndEnabled()) {
                arrange();
            }
        });
    }

private:
    void arrange() {
        bool anyFoldButton = false;
        for (const host::Handle<SceneObject>& button : foldButtons) {
            anyFoldButton = anyFoldButton || (button && button->activeSelf());
        }
        if (!anyFoldButton && foldAnimator &&
            foldAnimator->getBool(HomeSceneUI::kPanelStateParameter)) {
            foldAnimator->setBool(HomeSceneUI::kPanelStateParameter, false);
        }
        if (more && more->sceneObject().activeSelf() != anyFoldButton) {
            more->sceneObject().setActive(anyFoldButton);
        }

        // A banner that reaches higher than the layout leaves room for (a screen on its side)
        // lifts the row, and the fold-out with it.
        const auto* safe = getComponent<host::RectTransform>();
        const float rowY = std::max(kRowY, safe ? bottomBannerReach(*safe) + kOverBanner : 0.0f);

        std::size_t shown = 0;
        for (const host::Handle<host::RectTransform>& button : buttons) {
            shown += button && button->sceneObject().activeSelf() ? 1 : 0;
        }
        float x = -kRowStep * (static_cast<float>(shown) - 1) / 2;
        for (const host::Handle<host::RectTransform>& button : buttons) {
            if (button && button->sceneObject().activeSelf()) {
                place(*button, {x, rowY});
                x += kRowStep;
            }
        }
        if (more && foldOut) {
            place(*foldOut, {more->anchoredPosition().x, rowY + kRowIcon.icon.y / 2 + kFoldGap});
        }
    }

    static void place(host::RectTransform& rect, Vec2 at) {
        if (rect.anchoredPosition() != at) {
            rect.setAnchoredPosition(at);
        }
    }
};

// The fold-out panel grows from its bottom edge when "state" turns true and shrinks back when it
// turns false; it is hidden while folded, so its buttons take no presses then.
void addFoldStates(host::Animator& animator, SceneObject& panel) {
    host::Handle<SceneObject> target(&panel);
    // Scale and active flag are set together, so a height of zero always means an inactive panel.
    // The closing state below relies on that to see that it has finished.
    const auto show = [target](float scale) {
        if (!target) {
            return;
        }
        target->setLocalScale({1, scale, 1});
        target->setActive(scale > 0.0f);
    };
    // The height grows linearly and stays at 1 after kFoldSeconds: at t = 0.11 it is 0.11 / 0.22 =
    // 0.5.
    animator.addState(HomeSceneUI::kPanelStateParameter, true,
                      [show](SceneObject&, float t) { show(std::min(1.0f, t / kFoldSeconds)); });
    animator.addState(
        HomeSceneUI::kPanelStateParameter, false, [show, target](SceneObject&, float t) {
            // An inactive panel is already folded, so the closing state leaves it alone, also
            // before the first opening.
            if (target && target->activeSelf()) {
                // The smaller of the current and the planned height is taken, so that closing a
                // half-open panel does not make it jump up first. At height 0.5 it stays there
                // until t = 0.11, when the plan has come down to 0.5 as well, and then shrinks
                // with it.
                show(std::max(0.0f, std::min(target->localScale().y, 1.0f - t / kFoldSeconds)));
            }
        });
}

// The fold-out over the "more" button (HomeButtonRow keeps it there).
void buildFoldOut(SceneObject& safe, HomeSceneUI& home, HomeButtonRow& row) {
    SceneObject& group = safe.engine().createObject("ButtonGroup", &safe);
    auto& rect = group.addComponent<host::RectTransform>();
    rect.setAnchors({0.5f, 0}, {0.5f, 0});
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta(kFoldSize);
    const Vec2 moreAt = row.more->anchoredPosition();
    rect.setAnchoredPosition({moreAt.x, moreAt.y + kRowIcon.icon.y / 2 + kFoldGap});
    auto& animator = group.addComponent<host::Animator>();
    home.btGroupAnimator = animator;

    SceneObject& panel = safe.engine().createObject("Panel", &group);
    auto& panelRect = panel.addComponent<host::RectTransform>();
    panelRect.setAnchors({0, 0}, {1, 1});
    panelRect.setPivot({0.5f, 0});
    panelRect.setSizeDelta({0, 0});
    image(panel, "ui/fold_panel");
    iconButton(panel, "NoADsBt", {0.5f, 1}, kNoAdsAt, kFoldIcon, "ui/no_ads_icon", "home_no_ads")
        .onClick()
        .add(&home, &HomeSceneUI::RemoveADs);
    iconButton(panel, "RestoreBt", {0.5f, 1}, kRestoreAt, kFoldIcon, "ui/restore_icon",
               "home_restore")
        .onClick()
        .add(&home, &HomeSceneUI::RestoreIAP);
    home.noADsBt = panel.findChild("NoADsBt");
    home.restoreBt = panel.findChild("RestoreBt");
    panel.setLocalScale({1, 0, 1});
    panel.setActive(false);
    addFoldStates(animator, panel);

    row.foldOut = rect;
    row.foldAnimator = animator;
    row.foldButtons = {home.noADsBt, home.restoreBt};
}

// Over the whole screen, notch and all, like the dialogs the screen opens.
void buildRemovedAdsDialog(SceneObject& canvas, HomeSceneUI& home) {
    SceneObject& dialog = stretched(canvas, "RemovedADsSuccessDialog");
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

// What the canvas is laid out for, from the screen's shape: the scaler matches the side that
// keeps the whole 750 × 1334 layout on the screen (the width of a phone narrower than the
// reference, the height of anything wider), and the sky's picture is the one for the screen's
// side, at its own proportions, as small as covers the canvas.
struct HomeCanvasLayout {
    float match;
    const char* background;
    Vec2 backgroundSize;
};

HomeCanvasLayout homeCanvasLayout(const ScreenShape& shape) {
    HomeCanvasLayout layout{};
    const Vec2 screen = shape.size();
    const bool narrow = screen.x * kReferenceScreen.y < kReferenceScreen.x * screen.y;
    layout.match = narrow ? 0.0f : 1.0f;
    const Vec2 picture = shape.wide() ? kWideBackground : kTallBackground;
    layout.background = shape.wide() ? "ui/home_background_wide" : "ui/home_background";
    host::CanvasScaler scaler(kReferenceScreen, layout.match);
    const float k = scaler.scaleFactorFor(screen);
    const Vec2 canvas = screen.x > 0 && screen.y > 0 ? screen * (1.0f / k) : kReferenceScreen;
    const float cover = std::max(canvas.x / picture.x, canvas.y / picture.y);
    layout.backgroundSize = picture * cover;
    return layout;
}

void layOutCanvas(host::CanvasScaler& scaler, host::RectTransform& background,
                  const ScreenShape& shape) {
    const HomeCanvasLayout layout = homeCanvasLayout(shape);
    scaler.setMatchWidthOrHeight(layout.match);
    background.setSizeDelta(layout.backgroundSize);
    if (auto* picture = background.getComponent<host::UIImage>()) {
        picture->setSprite(ui_kit::picture(layout.background));
    }
}

void buildScene(host::Engine& e, bool withAdSimulator) {
    SceneObject& camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setLocalPosition({0, 0, -10});
    camera.addComponent<host::Camera>().setBackgroundColor(kSky);

    e.createObject("InitGlobalObject")
        .addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));

    // The canvas and the sky follow the screen's shape; everything else follows by its anchors.
    SceneObject& canvas = e.createObject(CoinBt::kCanvasName);
    auto& scaler = canvas.addComponent<host::CanvasScaler>(kReferenceScreen, 0.0f);
    host::RectTransform& canvasRect = canvas.addComponent<host::Canvas>().rectTransform();
    SceneObject& background = rectObject(canvas, "Background", {0.5f, 0.5f}, kTallBackground, {});
    image(background, "ui/home_background").setRaycastTarget(false);
    host::Handle<host::CanvasScaler> scalerHandle(&scaler);
    host::Handle<host::RectTransform> backgroundRect(
        background.getComponent<host::RectTransform>());
    layOutCanvas(scaler, *backgroundRect, ScreenShape::current());
    canvas.addComponent<FollowScreenShape>(
        [scalerHandle, backgroundRect](const ScreenShape& shape) {
            if (scalerHandle && backgroundRect) {
                layOutCanvas(*scalerHandle, *backgroundRect, shape);
            }
        });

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
    const RowEntry entries[] = {
        {"StoreBt", "ui/store_icon", "home_store", &HomeSceneUI::openStore},
        {"RateBt", "ui/rate_icon", "home_rate", &HomeSceneUI::rateGame},
        {"LanguageBt", "ui/language_icon", "home_language", &HomeSceneUI::ShowLanguageDialog},
        {"MoreBt", "ui/more_icon", "home_more", &HomeSceneUI::OpenButtonPanel},
    };
    auto& row = safe.addComponent<HomeButtonRow>();
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const float x = kRowStep * (static_cast<float>(i) - (std::size(entries) - 1) / 2.0f);
        host::Button& made = iconButton(safe, entries[i].name, {0.5f, 0}, {x, kRowY}, kRowIcon,
                                        entries[i].picture, entries[i].phrase);
        made.onClick().add(&home, entries[i].operation);
        row.buttons.emplace_back(made.getComponent<host::RectTransform>());
    }
    row.more = row.buttons.back();
    buildFoldOut(safe, home, row);
    buildRemovedAdsDialog(canvas, home);
}

} // namespace

void registerHomeScene(host::Engine& engine, bool withAdSimulator) {
    registerGlobalTemplates(engine);
    registerCoinStoreTemplate(engine);
    registerLuckyRouletteTemplate(engine);
    registerLanguageDialogTemplate(engine);
    // The flag is captured by value because the builder runs after this function has returned.
    engine.registerScene(GameConstants::scene_name_home,
                         [withAdSimulator](host::Engine& e) { buildScene(e, withAdSimulator); });
}

} // namespace velmora
