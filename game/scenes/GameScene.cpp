#include "game/scenes/GameScene.h"

#include "game/coins/CoinBt.h"
#include "game/puzzle/AskContinueGamePanel.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/NoMoreCoinsPanel.h"
#include "game/puzzle/ZoomInOrOut.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/scenes/PanelColumn.h"
#include "game/scenes/UiKit.h"
#include "game/shell/InitGlobalObject.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "game/shell/ScreenShape.h"
#include "game/state/GameConstants.h"
#include "host/audio/SoundClip.h"
#include "host/base/Guard.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/render/WorldText.h"
#include "host/services/Services.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using host::Vec3;
namespace kit = ui_kit;

// ---- layout constants ----------------------------------------------------------------------

// The canvas: 750 reference units across a tall screen, 750 high on a wide one.
constexpr float kReferenceShortSide = kReferenceScreen.x;
constexpr float kReferenceLongSide = kReferenceScreen.y;
// The screen's height is 10 view units; the world is drawn at GameSceneLayout::worldPerView
// world units a view unit, so that the left picture keeps its world place on every screen.
constexpr float kCameraSize = 5.0f; // half the screen's height, view units
// Bars of UI above and below the pictures, canvas units.
constexpr float kTallTopBar = 130.0f;
constexpr float kTallBottomBar = 200.0f;
constexpr float kWideTopBar = 104.0f;
constexpr float kWideBottomBar = 130.0f;
constexpr float kMargin = 14.0f;       // canvas units between the bars and the windows
constexpr float kWindowGap = 0.16f;    // view units between the two windows
constexpr float kFrame = 0.06f;        // view units of frame around each window
constexpr float kBannerMargin = 40.0f; // canvas units between a banner and the screen's sides
// A stage picture: 1024 × 768 pixels at 100 pixels per unit, unless the first stage says other.
constexpr Vec2 kDefaultPictureSize{10.24f, 7.68f};

// Sorting orders of the world. The markers sort at -98 (left) and -87 (right).
constexpr int kFrameOrder = -120;
// On the left, markers at -98 lie just over the picture. On the right they need -87 to come over
// the cover at -95, which itself lies over the picture; hit effects at -80 pass over both sets.
// Moving one of these orders can hide the markers behind a picture.
constexpr int kPictureOrder = -100;
constexpr int kCoverOrder = -95;
constexpr int kHitEffectOrder = -80;
constexpr int kBannerOrder = 20;
constexpr int kZoomTipOrder = 25;
constexpr int kFinishEffectOrder = 30;

constexpr Color kBackground{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Color kFrameColor{0.98f, 0.78f, 0.30f, 1.0f};
constexpr Color kWindowBack{0.17f, 0.20f, 0.31f, 1.0f};
// Alpha 0 keeps the low-time warning invisible at the start although its object is active. The red
// comes from this colour, since vignette() draws in white.
constexpr Color kLowTime{0.95f, 0.12f, 0.10f, 0.0f};

std::string text(const std::string& phrase) {
    return host::LocalizationTable::instance().text(phrase);
}

// Marks the label with the language its phrase was looked up in, and returns the same label so
// that calls can be nested.
host::UIText& localized(host::UIText& label) {
    label.setLanguage(host::LocalizationTable::instance().currentLanguage());
    return label;
}

// Returns null when the clip can't be loaded, so a missing sound doesn't stop the scene from being
// built.
std::shared_ptr<host::SoundClip> sound(const char* name) {
    std::shared_ptr<host::SoundClip> clip;
    host::guarded([name] { return std::string("loading the sound ") + name; },
                  [&] { clip = host::SoundClip::load(name); });
    return clip;
}

// The size is taken from stage 1 and then used for the layout of the whole scene. When the picture
// isn't found or can't be read, size keeps its default of 10.24 × 7.68 units.
Vec2 pictureSize() {
    Vec2 size = kDefaultPictureSize;
    host::guarded([] { return std::string("reading the size of stage 1's picture"); },
                  [&] {
                      // Only when on disk: in a browser the pictures come with their stage.
                      if (host::Resources::locatePicture("Pictures/origin/1")) {
                          size = host::Resources::loadSprite("Pictures/origin/1")->worldSize();
                      }
                  });
    return size;
}

// A plain rectangle picture for frames and label backgrounds.
std::shared_ptr<host::Sprite> solid(Color color) {
    // Four pixels at 4 pixels per unit make the sprite 1 × 1 unit, so an object's local scale is
    // directly the rectangle's width and height in world units.
    auto texture = std::make_shared<host::Texture>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            texture->setPixel(x, y, color);
        }
    }
    return host::Sprite::ofTexture(texture, {0.5f, 0.5f}, 4.0f); // one world unit square
}

// Red at the screen's edges, clear in the middle: the low-time warning over the pictures.
std::shared_ptr<host::Sprite> vignette() {
    constexpr int n = 64;
    auto texture = std::make_shared<host::Texture>(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = std::abs((static_cast<float>(x) + 0.5f) / n - 0.5f) * 2.0f;
            const float dy = std::abs((static_cast<float>(y) + 0.5f) / n - 0.5f) * 2.0f;
            // Taking the larger of the two distances gives a rectangular rim rather than a round
            // one. Up to 0.72 of the way to an edge the picture is clear. A pixel halfway down the
            // last column has edge 0.984, so a is 0.944 and its alpha is 0.944 * 0.944 * 0.85,
            // about 0.76.
            const float edge = std::max(dx, dy);
            const float a = std::clamp((edge - 0.72f) / 0.28f, 0.0f, 1.0f);
            texture->setPixel(x, y, {1, 1, 1, a * a * 0.85f});
        }
    }
    return host::Sprite::ofTexture(texture);
}

// ---- the scene -----------------------------------------------------------------------------
//
// Built once, placed often: the builders below make every object of the scene once, and
// place() sets every place and size that follows the screen's shape (the camera, the windows
// and their frames, the banners, the labels' pixel sizes, the canvas's scale, the safe area and
// the bars), at the build and again at each change of the screen's size or safe area. Nothing
// of the stage's progress lives in what place() touches, so a phone turned in the middle of
// play keeps its finds, its clock and its zoom.

// A world text label and its size in canvas units, which place() turns into pixels.
struct SizedText {
    host::Handle<host::WorldText> text;
    float canvasUnits = 0.0f;
};

// A window with its frame and what the frame shows while the picture is hidden.
struct WindowParts {
    host::Handle<SceneObject> frame;
    host::Handle<SceneObject> back;
    host::Handle<SceneObject> window;
    host::Handle<host::ParticleEffect> hitEffect;
};

// What place() moves and sizes. Handles: the scene's objects live as long as the scene, and
// the layout is never run on a scene being torn down, but nothing here may dangle regardless.
struct Parts {
    Vec2 picture; // a stage picture's size in world units at scale 1
    host::Handle<host::Camera> camera;
    WindowParts left;
    WindowParts right;
    host::Handle<SceneObject> zoomTip;
    host::Handle<SceneObject> zoomTipBack;
    host::Handle<SceneObject> countdown;
    host::Handle<SceneObject> finished;
    host::Handle<SceneObject> over;
    host::Handle<host::ParticleEffect> complete;
    std::vector<SizedText> texts;
    host::Handle<host::CanvasScaler> scaler;
    host::Handle<host::RectTransform> safe;
    host::Handle<host::RectTransform> topBar;
    host::Handle<host::RectTransform> pause;
    host::Handle<host::RectTransform> stagePlate;
    host::Handle<host::RectTransform> counterPlate;
    host::Handle<host::RectTransform> coinBt;
    host::Handle<host::RectTransform> bottomBar;
    host::Handle<host::RectTransform> timeBarBack;
    host::Handle<host::RectTransform> timeBar;
    host::Handle<host::RectTransform> timeItem;
    host::Handle<host::RectTransform> revealItem;
};

struct Built {
    Parts parts;
    SceneObject* canvas = nullptr;
    SceneObject* safe = nullptr;
};

// A world label; its pixel size and density are place()'s.
host::WorldText& worldText(SceneObject& object, const std::string& content, float canvasUnits,
                           Built& b, Color color) {
    auto& t = object.addComponent<host::WorldText>(content);
    host::TextStyle style;
    style.bold = true;
    style.outlineColor = {0.05f, 0.05f, 0.12f, 1};
    style.language = host::LocalizationTable::instance().currentLanguage();
    t.setStyle(style);
    t.setColor(color);
    t.setSortingOrder(kBannerOrder);
    b.parts.texts.push_back({t, canvasUnits});
    return t;
}

host::ParticleSettings burstSettings(int count, float speed, float size, Color color) {
    host::ParticleSettings s;
    s.count = count;
    s.lifetime = 0.7f;
    s.lifetimeJitter = 0.3f;
    s.minSpeed = speed * 0.4f;
    s.maxSpeed = speed;
    s.startSize = size;
    s.endSize = size * 0.2f;
    s.startColor = color;
    s.endColor = {color.r, color.g, color.b, 0};
    s.gravity = {0, -speed * 0.8f};
    return s;
}

// A burst whose settings place() gives.
host::ParticleEffect& burst(SceneObject& object, int order) {
    auto& effect = object.addComponent<host::ParticleEffect>();
    effect.setSortingOrder(order);
    return effect;
}

void buildWorld(host::Engine& e, Built& b, GameLogic& logic, GameContainer& container,
                ZoomInOrOut& zoom) {
    Parts& parts = b.parts;
    auto frame = [&](const char* name, WindowParts& side) {
        SceneObject& o = e.createObject(name);
        o.addComponent<host::SpriteRenderer>(solid(kFrameColor)).setSortingOrder(kFrameOrder);
        // What a window shows while its picture is hidden (countdown, pause, out of time).
        SceneObject& back = e.createObject("Back", &o);
        back.addComponent<host::SpriteRenderer>(solid(kWindowBack))
            .setSortingOrder(kFrameOrder + 1);
        side.frame = o;
        side.back = back;
    };
    frame("LeftFrame", parts.left);
    frame("RightFrame", parts.right);

    // The windows' size never changes (see GameSceneLayout): only the right one's place does.
    const GameSceneLayout rest = GameSceneLayout::forScreen(
        GameSceneLayout::kPortraitShape,
        {0, 0, GameSceneLayout::kPortraitShape.x, GameSceneLayout::kPortraitShape.y},
        parts.picture);
    SceneObject& left = e.createObject("LeftWindow");
    SceneObject& right = e.createObject("RightWindow");
    parts.left.window = left;
    parts.right.window = right;
    container.leftMask = left.addComponent<host::SpriteMask>(rest.windowSize);
    container.rightMask = right.addComponent<host::SpriteMask>(rest.windowSize);

    auto picture = [&](SceneObject& parent, const char* name, int order) -> host::SpriteRenderer& {
        SceneObject& p = e.createObject(name, &parent);
        p.setLocalScale({rest.restingScale, rest.restingScale, 1});
        auto& sprite = p.addComponent<host::SpriteRenderer>();
        sprite.setSortingOrder(order);
        return sprite;
    };
    auto& srcLeft = picture(left, "Picture", kPictureOrder);
    auto& srcRight = picture(right, "Picture", kPictureOrder);
    auto& cover = picture(right, "Cover", kCoverOrder);
    container.srcLeft = srcLeft;
    container.srcRight = srcRight;
    container.cover = cover;
    logic.tipsLeft = e.createObject("Tips", &srcLeft.sceneObject());
    logic.tipsRight = e.createObject("Tips", &srcRight.sceneObject());

    SceneObject& leftBurst = e.createObject("HitEffect", &left);
    logic.leftEffect = parts.left.hitEffect = burst(leftBurst, kHitEffectOrder);
    SceneObject& rightBurst = e.createObject("HitEffect", &right);
    logic.rightEffect = parts.right.hitEffect = burst(rightBurst, kHitEffectOrder);

    zoom.mask = container.leftMask;
    zoom.srcLeft = srcLeft;
    zoom.srcRight = srcRight;
    zoom.cover = cover;
    zoom.originScale = rest.restingScale;
    zoom.currentScale = rest.restingScale;

    // The zoom label sits in the left window's top-left corner.
    SceneObject& tip = e.createObject("ZoomTip");
    SceneObject& tipBack = e.createObject("Back", &tip);
    tipBack.addComponent<host::SpriteRenderer>(solid({0.05f, 0.06f, 0.12f, 0.7f}))
        .setSortingOrder(kZoomTipOrder);
    SceneObject& tipText = e.createObject("Text", &tip);
    auto& zoomLabel = worldText(tipText, "100%", 28, b, kit::colors::text);
    zoomLabel.setSortingOrder(kZoomTipOrder + 1);
    zoom.zoomTipBg = tip;
    zoom.zoomTipText = zoomLabel;
    tip.setActive(false);
    parts.zoomTip = tip;
    parts.zoomTipBack = tipBack;

    // Banners and the countdown in the middle of the pictures.
    SceneObject& countdown = e.createObject("Countdown");
    worldText(countdown, "3", 190, b, kit::colors::gold);
    countdown.setLocalScale({0, 0, 0});
    countdown.setActive(false);
    logic.countTimeTip = countdown;
    parts.countdown = countdown;

    SceneObject& finished = e.createObject("FinishedBanner");
    logic.finishedTip = worldText(finished, text("all_found"), 84, b, kit::colors::gold);
    finished.setLocalScale({0, 0, 0});
    finished.setActive(false);
    parts.finished = finished;

    SceneObject& over = e.createObject("OverBanner");
    logic.overTip = worldText(over, "", 72, b, {1.0f, 0.45f, 0.35f, 1});
    over.setLocalScale({0, 0, 0});
    over.setActive(false);
    parts.over = over;

    SceneObject& complete = e.createObject("CompleteEffect");
    logic.completeEffect = parts.complete = burst(complete, kFinishEffectOrder);
}

// Ties the press to logic and returns the button. This overload takes a member function without
// arguments; the one below takes a callable, for actions that need an argument.
host::Button& wire(host::Button& button, GameLogic& logic, void (GameLogic::*action)()) {
    button.onClick().add(&logic, action);
    return button;
}

host::Button& wire(host::Button& button, GameLogic& logic, std::function<void()> action) {
    button.onClick().add(host::VoidEvent::CallbackType::of(logic, std::move(action)));
    return button;
}

// A panel over the whole screen: a dim backdrop that takes every press, the panel's picture, a
// title on its header band or a message, and buttons. Positions are of centres, from the middle
// of the panel, in canvas units; each panel's picture is drawn at its size (content/ui).
struct Panel {
    // Covers the whole canvas and carries the backdrop, so switching it off removes the panel and
    // its hold on presses together.
    SceneObject& root;
    SceneObject& box;
};

constexpr Vec2 kPausePanel{600, 560};
constexpr Vec2 kOverPanel{600, 460};
constexpr Vec2 kFinishedPanel{620, 600};
constexpr Vec2 kContinuePanel{620, 620};
constexpr Vec2 kNoPicturesPanel{620, 440};
constexpr Vec2 kNoCoinsPanel{620, 500};
constexpr float kPanelTitleBelowTop = 71; // the middle of the header band
constexpr float kButtonStep = 115;
// Panels whose buttons come and go stack the shown ones from the top and take their height from
// them (PanelColumn); their pictures stretch between the header or rim above and the rim below.
constexpr float kButtonGap = kButtonStep - kit::kPanelButtonSize.y;
constexpr float kPanelFoot = 45;           // below the last button
constexpr float kFinishedButtonsTop = 160; // under the header band
constexpr float kCoinsTipHeight = 60;
constexpr float kCoinsTipFoot = 35; // below the tip
constexpr float kQuestionTop = 40;
constexpr float kQuestionHeight = 180;
constexpr host::UIImage::Border kHeaderPanelBorder{0, 60, 0, 130};
constexpr host::UIImage::Border kPlainPanelBorder{0, 60, 0, 50};

Panel panel(SceneObject& canvas, const char* name, const char* pictureName, Vec2 size) {
    SceneObject& root = kit::stretched(canvas, name);
    // The backdrop is created before the box so that the box lies over it; the other way round it
    // would dim the panel and take the presses meant for its buttons.
    kit::dimmed(kit::stretched(root, "Backdrop"));
    SceneObject& box = kit::panel(root, "Box", pictureName, size);
    return {root, box};
}

// y is the button's centre, upwards from the middle of the panel. Callers step down by
// kButtonStep: 60, -55 and -170 in the pause panel, whose lower edge is at -280.
kit::ButtonParts panelButton(Panel& p, const char* name, const std::string& phrase, kit::Face face,
                             float y, int fontSize = 36) {
    auto parts = kit::button(p.box, name, face, text(phrase), {0.5f, 0.5f}, {0, y},
                             kit::kPanelButtonSize, fontSize);
    localized(parts.label);
    return parts;
}

host::UIText& panelTitle(Panel& p, const std::string& phrase) {
    const Vec2 box = p.box.getComponent<host::RectTransform>()->sizeDelta();
    SceneObject& title =
        kit::rectObject(p.box, "Title", {0.5f, 1}, {box.x - 100, 90}, {0, -kPanelTitleBelowTop});
    return localized(
        kit::label(title, text(phrase), {50, kit::colors::text, true, 3, kit::colors::titleEdge}));
}

// Takes finished text, where panelTitle() takes a phrase to look up, so a message can start empty
// and be filled in later. The text keeps 40 units from each side of the box.
host::UIText& panelText(Panel& p, const char* name, const std::string& content, int size, float y,
                        float height) {
    const Vec2 box = p.box.getComponent<host::RectTransform>()->sizeDelta();
    SceneObject& object = kit::rectObject(p.box, name, {0.5f, 0.5f}, {box.x - 80, height}, {0, y});
    return localized(kit::label(object, content, {size, kit::colors::brownText, true}));
}

// Moves a child of a panel to `below` units under the panel's top edge (its top edge there).
void placeFromTop(host::Component& child, float below) {
    auto& rect = *child.getComponent<host::RectTransform>();
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    rect.setAnchoredPosition({rect.anchoredPosition().x, -(below + rect.size().y / 2)});
}

// A tip under a panel's buttons, with room kept for it while it or the button bringing it shows.
struct Footer {
    SceneObject& tip;
    SceneObject& with;
    float bottom; // below the last button while it has room
};

void stack(Panel& p, float top, std::initializer_list<SceneObject*> rows, float bottom,
           const std::optional<Footer>& footer = std::nullopt) {
    auto& column = p.box.addComponent<PanelColumn>();
    column.top = top;
    column.gap = kButtonGap;
    column.bottom = bottom;
    for (SceneObject* row : rows) {
        column.rows.emplace_back(*row);
    }
    if (footer) {
        column.footer = footer->tip;
        column.footerWith = footer->with;
        column.footerBottom = footer->bottom;
    }
    column.restack();
    const bool header = p.box.findChild("Title") != nullptr;
    p.box.getComponent<host::UIImage>()->setBorder(header ? kHeaderPanelBorder : kPlainPanelBorder);
}

void buildPanels(Built& b, GameLogic& logic) {
    using kit::Face;
    SceneObject& canvas = *b.canvas;
    {
        Panel p = panel(canvas, "PausePanel", "ui/pause_panel", kPausePanel);
        panelTitle(p, "paused");
        wire(panelButton(p, "ResumeButton", "resume", Face::Orange, 60).button, logic,
             &GameLogic::resumeGame);
        wire(panelButton(p, "HowToPlayButton", "how_to_play", Face::Blue, 60 - kButtonStep).button,
             logic, &GameLogic::ShowHowToPlayWhenPauseGame);
        wire(panelButton(p, "LeaveButton", "leave", Face::Grey, 60 - 2 * kButtonStep).button, logic,
             &GameLogic::saveAndExitGame);
        logic.gamePausePanel = p.root;
    }
    {
        Panel p = panel(canvas, "GameOverPanel", "ui/over_panel", kOverPanel);
        panelTitle(p, "game_over");
        wire(panelButton(p, "ReplayButton", "replay", Face::Orange, 0).button, logic,
             &GameLogic::replayStage);
        wire(panelButton(p, "LeaveButton", "leave", Face::Grey, -kButtonStep).button, logic,
             &GameLogic::saveAndExitGame);
        logic.gameOverPanel = p.root;
    }
    {
        Panel p = panel(canvas, "FinishedPanel", "ui/finished_panel", kFinishedPanel);
        panelTitle(p, "stage_finished");
        auto next = panelButton(p, "NextButton", "next_stage", Face::Orange, 0);
        wire(next.button, logic, &GameLogic::nextStage);
        auto leave = panelButton(p, "LeaveButton", "leave", Face::Grey, 0);
        wire(leave.button, logic, &GameLogic::saveAndExitGame);
        // Shown only while a video is ready.
        auto video = panelButton(p, "WatchVideoButton", "video_for_coins", Face::Green, 0, 32);
        wire(video.button, logic, &GameLogic::watchVideoGetCoinsFromFinishedPanel);
        logic.watchVideoBt = video.object;
        auto& tip =
            panelText(p, "CoinsReceivedTip", text("coins_received"), 40, 0, kCoinsTipHeight);
        tip.setColor(kit::colors::gold);
        tip.setOutline(3, kit::colors::goldEdge);
        logic.successTipForFinishedPanel = tip.sceneObject();
        tip.sceneObject().setActive(false);
        // The tip shows under the last button, in room kept below it while a video can bring it.
        stack(
            p, kFinishedButtonsTop, {&next.object, &leave.object, &video.object}, kPanelFoot,
            Footer{tip.sceneObject(), video.object, kButtonGap + kCoinsTipHeight + kCoinsTipFoot});
        logic.gameFinishedPanel = p.root;
    }
    {
        Panel p = panel(canvas, "ContinuePanel", "ui/continue_panel", kContinuePanel);
        auto& ask = p.root.addComponent<AskContinueGamePanel>();
        ask.askMsg = panelText(p, "Question", "", 34, 0, kQuestionHeight);
        placeFromTop(*ask.askMsg, kQuestionTop);
        auto coins = panelButton(p, "SpendCoinsButton", "use_coins", Face::Orange, 0);
        wire(coins.button, logic, &GameLogic::UseCoinToAddTime);
        auto video = panelButton(p, "WatchVideoButton", "watch_video", Face::Green, 0);
        wire(video.button, logic, &GameLogic::WatchVideoToAddTime);
        auto no = panelButton(p, "NoThanksButton", "no_thanks", Face::Grey, 0);
        wire(no.button, logic, &GameLogic::closeAsIskContinueDialog);
        ask.spendCoinBt = coins.object;
        ask.watchVideoBt = video.object;
        stack(p, kQuestionTop + kQuestionHeight + 25, {&coins.object, &video.object, &no.object},
              kPanelFoot);
        logic.askIsContinuePanel = p.root;
    }
    {
        Panel p = panel(canvas, "NoMorePicturesPanel", "ui/no_pictures_panel", kNoPicturesPanel);
        panelText(p, "Message", text("no_more_pictures"), 40, 80, 160);
        wire(panelButton(p, "RestartButton", "restart", Face::Orange, -110, 30).button, logic,
             &GameLogic::restartGame);
        logic.noMorePicturesPanel = p.root;
    }
    {
        // The same untitled message panel as the one for running out of coins.
        Panel p = panel(canvas, "StageUnavailablePanel", "ui/no_coins_panel", kNoCoinsPanel);
        panelText(p, "Message", text("stage_unavailable"), 34, 110, 180);
        wire(panelButton(p, "RetryButton", "try_again", Face::Orange, -50).button, logic,
             &GameLogic::retryStage);
        wire(panelButton(p, "HomeButton", "leave", Face::Grey, -50 - kButtonStep).button, logic,
             &GameLogic::BackToReDownloadTheme);
        logic.stageUnavailablePanel = p.root;
    }
    {
        Panel p = panel(canvas, "NoMoreCoinsPanel", "ui/no_coins_panel", kNoCoinsPanel);
        auto& dialog = p.root.addComponent<NoMoreCoinsPanel>();
        dialog.noMoreCoinMsg = panelText(p, "Message", "", 34, 110, 180);
        wire(panelButton(p, "StoreButton", "get_coins", Face::Green, -50).button, logic,
             [&logic] { logic.OpenCoinStore(true); });
        wire(panelButton(p, "CloseButton", "close", Face::Grey, -50 - kButtonStep).button, logic,
             &GameLogic::CloseNoMoreCoinsDialog);
        logic.noMoreCoinsPanel = p.root;
    }
    for (const auto* panelObject :
         {&logic.gamePausePanel, &logic.gameOverPanel, &logic.gameFinishedPanel,
          &logic.askIsContinuePanel, &logic.noMorePicturesPanel, &logic.stageUnavailablePanel,
          &logic.noMoreCoinsPanel}) {
        (*panelObject)->setActive(false);
    }
    // Over the empty windows while a stage's pictures are on their way (a browser fetching them).
    SceneObject& loading = kit::loadingSpinner(canvas, "StageLoading");
    loading.setActive(false);
    logic.stageLoadingTip = loading;
}

// The bars above and below the pictures, in canvas units.
constexpr Vec2 kPauseSize{88, 88};
// Centres are a left edge plus half a width: 20 + 88 / 2 = 64 here. The stage plate then covers
// 120 to 330 and the counter plate 340 to 480.
constexpr float kPauseX = 20 + 44; // from the left edge
constexpr Vec2 kStagePlate{210, 64};
constexpr float kStagePlateX = 120 + 105;
constexpr Vec2 kCounterPlate{140, 64};
constexpr float kCounterPlateX = 340 + 70;
constexpr float kCoinBtInset = 16; // from the right edge
constexpr float kItemWidth = 270.0f;
constexpr Vec2 kItemSize{kItemWidth, 96};
constexpr Vec2 kItemIcon{56, 56};
constexpr Vec2 kItemCoin{44, 44};
constexpr float kTallBarWidth = 600.0f;
constexpr float kBarHeight = 30.0f;
constexpr float kBarTrough = 40.0f;

host::UIText& plateLabel(SceneObject& parent, const char* name, Vec2 size, int fontSize) {
    SceneObject& plate = kit::rectObject(parent, name, {0, 1}, size, {});
    kit::image(plate, "ui/label_plate").setRaycastTarget(false);
    return kit::label(plate, "", {fontSize, kit::colors::text, true, 2, kit::colors::darkEdge});
}

void buildBars(Built& b, GameLogic& logic) {
    Parts& parts = b.parts;
    SceneObject& safe = *b.safe;

    SceneObject& top = safe.engine().createObject("TopBar", &safe);
    auto& topRect = top.addComponent<host::RectTransform>();
    topRect.setAnchors({0, 1}, {1, 1});
    topRect.setPivot({0.5f, 1});
    topRect.setAnchoredPosition({0, 0});
    parts.topBar = topRect;

    SceneObject& pause = kit::rectObject(top, "PauseButton", {0, 1}, kPauseSize, {});
    kit::image(pause, "ui/pause_button");
    wire(kit::pressableButton(pause), logic, &GameLogic::pauseGame);
    parts.pause = pause.getComponent<host::RectTransform>();

    logic.levelText = localized(plateLabel(top, "StageLabel", kStagePlate, 34));
    logic.diffCountText = plateLabel(top, "FoundCounter", kCounterPlate, 36);
    logic.diffCountText->setText("[0/0]");
    parts.stagePlate = logic.levelText->sceneObject().getComponent<host::RectTransform>();
    parts.counterPlate = logic.diffCountText->sceneObject().getComponent<host::RectTransform>();

    // The coin counter. Over a stage its press goes to the controller, which keeps the clock
    // still while the store is open and never opens it during a countdown.
    CoinBt& counter = buildCoinBt(top, {1, 1}, {});
    parts.coinBt = counter.sceneObject().getComponent<host::RectTransform>();
    auto& counterButton = *counter.sceneObject().getComponent<host::Button>();
    counterButton.onClick().remove(&counter, &CoinBt::OpenCoinStore);
    wire(counterButton, logic, [&logic] { logic.OpenCoinStore(false); });
    logic.coinBt = counter;

    SceneObject& bottom = safe.engine().createObject("BottomBar", &safe);
    auto& bottomRect = bottom.addComponent<host::RectTransform>();
    bottomRect.setAnchors({0, 0}, {1, 0});
    bottomRect.setPivot({0.5f, 0});
    bottomRect.setAnchoredPosition({0, 0});
    parts.bottomBar = bottomRect;

    SceneObject& barBack = kit::rectObject(bottom, "TimeBarBack", {0.5f, 0}, {}, {});
    kit::image(barBack, "ui/time_bar_back").setRaycastTarget(false);
    SceneObject& bar = kit::rectObject(barBack, "TimeBar", {0, 0.5f}, {}, {4, 0});
    bar.getComponent<host::RectTransform>()->setPivot({0, 0.5f});
    kit::image(bar, "ui/time_bar_fill").setRaycastTarget(false);
    logic.timeBar = bar;
    parts.timeBarBack = barBack.getComponent<host::RectTransform>();
    parts.timeBar = bar.getComponent<host::RectTransform>();
    SceneObject& timeText =
        kit::rectObject(barBack, "TimeText", {0.5f, 0.5f}, {120, kBarTrough}, {});
    logic.timeText =
        kit::label(timeText, "60", {28, kit::colors::text, true, 2, kit::colors::darkEdge});

    auto item = [&](const char* name, const std::string& phrase, const char* icon,
                    const std::string& use) -> host::RectTransform& {
        SceneObject& object = kit::rectObject(bottom, name, {0.5f, 0}, kItemSize, {});
        kit::image(object, "ui/item_button");
        host::Button& pressable = kit::pressableButton(object);
        kit::image(kit::rectObject(object, "Icon", {0, 0.5f}, kItemIcon, {44, 3}), icon)
            .setRaycastTarget(false);
        SceneObject& caption = kit::stretched(object, "Label");
        caption.getComponent<host::RectTransform>()->setOffsets({76, 6}, {-70, 0});
        // One line: a word longer than the room in some language is drawn smaller, not broken.
        localized(kit::label(caption, text(phrase),
                             {28, kit::colors::text, true, 3, kit::colors::orangeEdge}))
            .setWrap(false);
        caption.addComponent<kit::ShrinkToWidth>();
        SceneObject& price = kit::rectObject(object, "Price", {1, 0.5f}, kItemCoin, {-42, 3});
        kit::image(price, "ui/coin_icon").setRaycastTarget(false);
        SceneObject& five = kit::stretched(price, "Five");
        kit::label(five, std::to_string(GameConstants::item_price),
                   {24, kit::colors::text, true, 2, kit::colors::goldEdge});
        wire(pressable, logic, [&logic, use] { logic.UseItemBtClicked(use); });
        return *object.getComponent<host::RectTransform>();
    };
    parts.timeItem = item("TimeItemButton", "item_time", "ui/time_icon", "time");
    parts.revealItem = item("RevealItemButton", "item_reveal", "ui/reveal_icon", "reveal");
}

// The bars for a layout; safeWidth: the safe area's width in canvas units.
void placeBars(Parts& p, const GameSceneLayout& l, float safeWidth) {
    const float barY = -l.topBar / 2;
    p.topBar->setSizeDelta({0, l.topBar});
    p.pause->setAnchoredPosition({kPauseX, barY});
    p.stagePlate->setAnchoredPosition({kStagePlateX, barY});
    p.counterPlate->setAnchoredPosition({kCounterPlateX, barY});
    p.coinBt->setAnchoredPosition({-kCoinBtInset - p.coinBt->sizeDelta().x / 2, barY});
    p.bottomBar->setSizeDelta({0, l.bottomBar});

    // Tall: the time bar across the top of the bar, the two items below it. Wide: the time bar
    // from the left edge, the items at the right edge.
    const bool wide = l.wide;
    const float barWidth =
        wide ? std::clamp(safeWidth - 2 * (kItemWidth + 30) - 80, 240.0f, 560.0f) : kTallBarWidth;
    const Vec2 troughAnchor = wide ? Vec2{0, 0} : Vec2{0.5f, 0};
    p.timeBarBack->setAnchors(troughAnchor, troughAnchor);
    p.timeBarBack->setSizeDelta({barWidth + 8, kBarTrough});
    p.timeBarBack->setAnchoredPosition(wide ? Vec2{40 + barWidth / 2, l.bottomBar / 2}
                                            : Vec2{0, l.bottomBar - 40});
    p.timeBar->setSizeDelta({barWidth, kBarHeight});

    const Vec2 itemAnchor = wide ? Vec2{1, 0} : Vec2{0.5f, 0};
    const float itemY = wide ? l.bottomBar / 2 : 74.0f; // tall: clear of the corners below
    const float firstX = wide ? -(2 * kItemWidth + 50) + kItemWidth / 2 : -150.0f;
    const float secondX = wide ? -(kItemWidth / 2 + 20) : 150.0f;
    for (auto [item, x] : {std::pair{p.timeItem.get(), firstX}, {p.revealItem.get(), secondX}}) {
        item->setAnchors(itemAnchor, itemAnchor);
        item->setAnchoredPosition({x, itemY});
    }
}

// Everything that follows the screen's shape, for this shape.
void place(Parts& p, const ScreenShape& shape) {
    const GameSceneLayout l = GameSceneLayout::forScreen(shape.size(), shape.safeArea, p.picture);
    const float pixelsPerUnit = static_cast<float>(shape.height) / (2 * l.cameraSize);
    const float view = l.worldPerView; // sizes below in view units come out alike on every screen

    p.camera->sceneObject().setLocalPosition({l.cameraCentre.x, l.cameraCentre.y, -10});
    p.camera->setOrthographicSize(l.cameraSize);

    const float frameWidth = kFrame * view;
    const Vec2 framed{l.windowSize.x + 2 * frameWidth, l.windowSize.y + 2 * frameWidth};
    const float effectSize = 0.12f * l.windowSize.y / 3.0f;
    for (auto [side, at] : {std::pair{&p.left, l.leftWindow}, {&p.right, l.rightWindow}}) {
        side->frame->setLocalPosition(at);
        side->frame->setLocalScale({framed.x, framed.y, 1});
        side->back->setLocalScale({l.windowSize.x / framed.x, l.windowSize.y / framed.y, 1});
        // A burst lives in world units and would stay where the window was.
        if (side->window->position() != at && side->hitEffect->isAlive()) {
            side->hitEffect->clear();
        }
        side->window->setLocalPosition(at);
        side->hitEffect->setSettings(
            burstSettings(24, 2.2f * effectSize / 0.12f * 0.4f, effectSize, kit::colors::found));
    }

    const Vec2 tipSize{1.3f * l.windowSize.y / 3.0f, 0.5f * l.windowSize.y / 3.0f};
    const float tipInset = 0.08f * view;
    p.zoomTip->setLocalPosition({l.leftWindow.x - l.windowSize.x / 2 + tipSize.x / 2 + tipInset,
                                 l.leftWindow.y + l.windowSize.y / 2 - tipSize.y / 2 - tipInset,
                                 0});
    p.zoomTipBack->setLocalScale({tipSize.x, tipSize.y, 1});

    const Vec3 middle = (l.leftWindow + l.rightWindow) * 0.5f;
    for (const auto* banner : {&p.countdown, &p.finished, &p.over}) {
        (*banner)->setLocalPosition(middle);
    }
    if (p.complete->sceneObject().position() != middle && p.complete->isAlive()) {
        p.complete->clear();
    }
    p.complete->sceneObject().setLocalPosition(middle);
    p.complete->setSettings(burstSettings(90, 5.0f * view, 0.22f * view, kit::colors::gold));

    const float bannerRoom = shape.safeArea.width - 2 * kBannerMargin * l.canvasScale;
    for (const SizedText& sized : p.texts) {
        if (!sized.text) {
            continue;
        }
        host::TextStyle style = sized.text->style();
        style.pixelSize = static_cast<int>(std::lround(sized.canvasUnits * l.canvasScale));
        style.outlineWidth = std::max(2.0f, 0.06f * static_cast<float>(style.pixelSize));
        sized.text->setStyle(style);
        sized.text->setPixelsPerUnit(pixelsPerUnit);
        // However long its text is in a language, a banner keeps within the safe area.
        sized.text->setMaxWidth(std::max(bannerRoom, 1.0f) / pixelsPerUnit);
    }

    // The canvas: 750 reference units across a tall screen, 750 high on a wide one.
    p.scaler->setReferenceResolution(l.wide ? Vec2{kReferenceLongSide, kReferenceShortSide}
                                            : Vec2{kReferenceShortSide, kReferenceLongSide});
    p.scaler->setMatchWidthOrHeight(l.wide ? 1.0f : 0.0f);
    // The screen's safe area, or in a development run the simulated phone's.
    const host::Rect area = shape.safeArea;
    const float k = l.canvasScale;
    p.safe->setOffsets({area.x / k, area.y / k},
                       {-(static_cast<float>(shape.width) - area.xMax()) / k,
                        -(static_cast<float>(shape.height) - area.yMax()) / k});
    placeBars(p, l, area.width / k);
}

void buildScene(host::Engine& e, bool withAdSimulator) {
    SceneObject& globals = e.createObject("InitGlobalObject");
    globals.addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));

    // First of the scene's own objects, so that a new shape is laid out before anything else of
    // the frame (the zoom's drag, the controller) works with it.
    auto built = std::make_shared<Built>();
    Built& b = *built;
    SceneObject& layoutObject = e.createObject("ScreenLayout");
    auto& follower = layoutObject.addComponent<FollowScreenShape>(
        [built](const ScreenShape& shape) { place(built->parts, shape); });
    b.parts.picture = pictureSize();

    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<host::Camera>();
    camera.setBackgroundColor(kBackground);
    b.parts.camera = camera;

    // The zoom reads the resting scale before its first frame: its object comes before the
    // controller's, so its start runs first.
    SceneObject& zoomObject = e.createObject("ZoomInOrOut");
    auto& zoom = zoomObject.addComponent<ZoomInOrOut>();
    SceneObject& stage = e.createObject("GameContainer");
    auto& container = stage.addComponent<GameContainer>();
    SceneObject& logicObject = e.createObject("GameLogic");
    auto& logic = logicObject.addComponent<GameLogic>();
    logic.container = container;
    logic.zoomInOrOut = zoom;
    logic.resultCirclePrefab = kResultCircleTemplate;
    logic.errorTipPrefab = kErrorTipTemplate;
    logic.errorSound = sound("sounds/miss");
    logic.correctSound = sound("sounds/hit");
    logic.stageFinishedSound = sound("sounds/finished");
    logic.alarmSound = sound("sounds/countdown");
    logic.overSound = sound("sounds/over");
    logic.getCoinsSound = sound("sounds/coins");
    buildWorld(e, b, logic, container, zoom);

    SceneObject& canvas = e.createObject("Canvas");
    b.parts.scaler = canvas.addComponent<host::CanvasScaler>();
    logic.canvasTransform = canvas.addComponent<host::RectTransform>();
    canvas.addComponent<host::Canvas>();
    b.canvas = &canvas;

    SceneObject& cover = kit::stretched(canvas, "AlterCover");
    auto& flash = cover.addComponent<host::UIImage>(vignette());
    flash.setColor(kLowTime);
    flash.setRaycastTarget(false);
    logic.alterCover = flash;

    SceneObject& safe = kit::stretched(canvas, "SafeArea");
    b.parts.safe = safe.getComponent<host::RectTransform>();
    b.safe = &safe;
    buildBars(b, logic);
    buildPanels(b, logic);
    place(b.parts, follower.shape());
}

} // namespace

namespace {

// The windows as a screen shows them, in view units: a tenth of the screen's height, measured
// from the screen's centre.
struct Arrangement {
    bool wide = false;
    Vec2 windowSize;
    Vec3 leftWindow;
    Vec3 rightWindow;
};

Arrangement arrange(Vec2 screen, host::Rect safe, Vec2 picture, float canvasScale, float topBar,
                    float bottomBar) {
    Arrangement a;
    a.wide = screen.x > screen.y;
    const float ppu = screen.y / (2 * kCameraSize);
    // The room between the bars.
    const float marginPx = kMargin * canvasScale;
    const float left = (safe.x + marginPx - screen.x / 2) / ppu;
    const float right = (safe.xMax() - marginPx - screen.x / 2) / ppu;
    const float bottom = (safe.y + (bottomBar + kMargin) * canvasScale - screen.y / 2) / ppu;
    const float top = (safe.yMax() - (topBar + kMargin) * canvasScale - screen.y / 2) / ppu;
    const float roomW = std::max(right - left, 0.1f);
    const float roomH = std::max(top - bottom, 0.1f);
    const float aspect = picture.x / picture.y;
    float width = 0;
    if (a.wide) {
        width = std::min((roomW - kWindowGap - 4 * kFrame) / 2, (roomH - 2 * kFrame) * aspect);
    } else {
        width = std::min(roomW - 2 * kFrame, ((roomH - kWindowGap - 4 * kFrame) / 2) * aspect);
    }
    width = std::max(width, 0.1f);
    a.windowSize = {width, width / aspect};
    const Vec3 centre{(left + right) / 2, (bottom + top) / 2, 0};
    const float step = (a.wide ? a.windowSize.x : a.windowSize.y) / 2 + kWindowGap / 2 + kFrame;
    if (a.wide) {
        a.leftWindow = centre - Vec3{step, 0, 0};
        a.rightWindow = centre + Vec3{step, 0, 0};
    } else {
        a.leftWindow = centre + Vec3{0, step, 0};
        a.rightWindow = centre - Vec3{0, step, 0};
    }
    return a;
}

} // namespace

GameSceneLayout GameSceneLayout::forScreen(Vec2 screen, host::Rect safe, Vec2 picture) {
    GameSceneLayout l;
    l.wide = screen.x > screen.y;
    l.canvasScale = (l.wide ? screen.y : screen.x) / kReferenceShortSide;
    l.topBar = l.wide ? kWideTopBar : kTallTopBar;
    l.bottomBar = l.wide ? kWideBottomBar : kTallBottomBar;
    const Arrangement here = arrange(screen, safe, picture, l.canvasScale, l.topBar, l.bottomBar);
    // The left window's world place: where the portrait shape shows it, so that at that shape
    // world and view units are one and the points stored by earlier versions keep their places.
    const Vec2 portrait = kPortraitShape;
    const Arrangement home = arrange(portrait, {0, 0, portrait.x, portrait.y}, picture,
                                     portrait.x / kReferenceShortSide, kTallTopBar, kTallBottomBar);
    float unit = home.windowSize.x / here.windowSize.x;
    if (!std::isfinite(unit) || !(unit > 0)) {
        unit = 1.0f; // a screen of no size: nothing is seen anyway
    }
    l.worldPerView = unit;
    l.windowSize = home.windowSize;
    l.restingScale = home.windowSize.x / picture.x;
    l.leftWindow = home.leftWindow;
    // Everything else keeps its place on screen relative to the left window.
    l.rightWindow = l.leftWindow + (here.rightWindow - here.leftWindow) * unit;
    l.cameraCentre = l.leftWindow - here.leftWindow * unit;
    l.cameraSize = kCameraSize * unit;
    return l;
}

// withAdSimulator is captured by value, since the builder can run after this function has
// returned.
void registerGameScene(host::Engine& engine, bool withAdSimulator) {
    registerGlobalTemplates(engine);
    registerCoinStoreTemplate(engine);
    registerGameTemplates(engine);
    engine.registerScene(GameConstants::scene_name_game,
                         [withAdSimulator](host::Engine& e) { buildScene(e, withAdSimulator); });
}

} // namespace velmora
