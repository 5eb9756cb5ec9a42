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
#include <string>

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
constexpr int kPictureOrder = -100;
constexpr int kCoverOrder = -95;
constexpr int kHitEffectOrder = -80;
constexpr int kBannerOrder = 20;
constexpr int kZoomTipOrder = 25;
constexpr int kFinishEffectOrder = 30;

constexpr Color kBackground{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Color kFrameColor{0.98f, 0.78f, 0.30f, 1.0f};
constexpr Color kWindowBack{0.17f, 0.20f, 0.31f, 1.0f};
constexpr Color kLowTime{0.95f, 0.12f, 0.10f, 0.0f};

std::string text(const std::string& phrase) {
    return host::LocalizationTable::instance().text(phrase);
}

host::UIText& localized(host::UIText& label) {
    label.setLanguage(host::LocalizationTable::instance().currentLanguage());
    return label;
}

std::shared_ptr<host::SoundClip> sound(const char* name) {
    std::shared_ptr<host::SoundClip> clip;
    host::guarded([name] { return std::string("loading the sound ") + name; },
                  [&] { clip = host::SoundClip::load(name); });
    return clip;
}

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
            const float edge = std::max(dx, dy);
            const float a = std::clamp((edge - 0.72f) / 0.28f, 0.0f, 1.0f);
            texture->setPixel(x, y, {1, 1, 1, a * a * 0.85f});
        }
    }
    return host::Sprite::ofTexture(texture);
}

// ---- the scene -----------------------------------------------------------------------------

struct Built {
    GameSceneLayout layout;
    float pixelsPerUnit = 100.0f; // screen pixels per world unit
    SceneObject* canvas = nullptr;
    SceneObject* safe = nullptr;
    float safeWidth = 0.0f; // canvas units
};

host::WorldText& worldText(SceneObject& object, const std::string& content, float canvasUnits,
                           const Built& b, Color color) {
    auto& t = object.addComponent<host::WorldText>(content);
    host::TextStyle style;
    style.pixelSize = static_cast<int>(std::lround(canvasUnits * b.layout.canvasScale));
    style.bold = true;
    style.outlineWidth = std::max(2.0f, 0.06f * static_cast<float>(style.pixelSize));
    style.outlineColor = {0.05f, 0.05f, 0.12f, 1};
    style.language = host::LocalizationTable::instance().currentLanguage();
    t.setStyle(style);
    t.setColor(color);
    t.setPixelsPerUnit(b.pixelsPerUnit);
    t.setSortingOrder(kBannerOrder);
    // However long its text is in a language, a banner keeps within the screen's safe area.
    const float room =
        MyUISafeArea::currentSafeArea().width - 2 * kBannerMargin * b.layout.canvasScale;
    t.setMaxWidth(std::max(room, 1.0f) / b.pixelsPerUnit);
    return t;
}

host::ParticleEffect& burst(SceneObject& object, int count, float speed, float size, Color color,
                            int order) {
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
    auto& effect = object.addComponent<host::ParticleEffect>(s);
    effect.setSortingOrder(order);
    return effect;
}

void buildWorld(host::Engine& e, const Built& b, GameLogic& logic, GameContainer& container,
                ZoomInOrOut& zoom) {
    const GameSceneLayout& l = b.layout;
    const float view = l.worldPerView; // sizes below in view units come out alike on every screen
    const float frameWidth = kFrame * view;
    auto frame = [&](const char* name, Vec3 at) {
        SceneObject& o = e.createObject(name);
        o.setLocalPosition(at);
        o.setLocalScale({l.windowSize.x + 2 * frameWidth, l.windowSize.y + 2 * frameWidth, 1});
        o.addComponent<host::SpriteRenderer>(solid(kFrameColor)).setSortingOrder(kFrameOrder);
        // What a window shows while its picture is hidden (countdown, pause, out of time).
        SceneObject& back = e.createObject("Back", &o);
        back.setLocalScale({l.windowSize.x / (l.windowSize.x + 2 * frameWidth),
                            l.windowSize.y / (l.windowSize.y + 2 * frameWidth), 1});
        back.addComponent<host::SpriteRenderer>(solid(kWindowBack))
            .setSortingOrder(kFrameOrder + 1);
    };
    frame("LeftFrame", l.leftWindow);
    frame("RightFrame", l.rightWindow);

    auto window = [&](const char* name, Vec3 at) -> SceneObject& {
        SceneObject& w = e.createObject(name);
        w.setLocalPosition(at);
        return w;
    };
    SceneObject& left = window("LeftWindow", l.leftWindow);
    SceneObject& right = window("RightWindow", l.rightWindow);
    container.leftMask = left.addComponent<host::SpriteMask>(l.windowSize);
    container.rightMask = right.addComponent<host::SpriteMask>(l.windowSize);

    auto picture = [&](SceneObject& parent, const char* name, int order) -> host::SpriteRenderer& {
        SceneObject& p = e.createObject(name, &parent);
        p.setLocalScale({l.restingScale, l.restingScale, 1});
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

    const float effectSize = 0.12f * l.windowSize.y / 3.0f;
    SceneObject& leftBurst = e.createObject("HitEffect", &left);
    logic.leftEffect = burst(leftBurst, 24, 2.2f * effectSize / 0.12f * 0.4f, effectSize,
                             kit::colors::found, kHitEffectOrder);
    SceneObject& rightBurst = e.createObject("HitEffect", &right);
    logic.rightEffect = burst(rightBurst, 24, 2.2f * effectSize / 0.12f * 0.4f, effectSize,
                              kit::colors::found, kHitEffectOrder);

    zoom.mask = container.leftMask;
    zoom.srcLeft = srcLeft;
    zoom.srcRight = srcRight;
    zoom.cover = cover;
    zoom.originScale = l.restingScale;
    zoom.currentScale = l.restingScale;

    // The zoom label sits in the left window's top-left corner.
    SceneObject& tip = e.createObject("ZoomTip");
    const Vec2 tipSize{1.3f * l.windowSize.y / 3.0f, 0.5f * l.windowSize.y / 3.0f};
    const float tipInset = 0.08f * view;
    tip.setLocalPosition({l.leftWindow.x - l.windowSize.x / 2 + tipSize.x / 2 + tipInset,
                          l.leftWindow.y + l.windowSize.y / 2 - tipSize.y / 2 - tipInset, 0});
    SceneObject& tipBack = e.createObject("Back", &tip);
    tipBack.setLocalScale({tipSize.x, tipSize.y, 1});
    tipBack.addComponent<host::SpriteRenderer>(solid({0.05f, 0.06f, 0.12f, 0.7f}))
        .setSortingOrder(kZoomTipOrder);
    SceneObject& tipText = e.createObject("Text", &tip);
    auto& zoomLabel = worldText(tipText, "100%", 28, b, kit::colors::text);
    zoomLabel.setSortingOrder(kZoomTipOrder + 1);
    zoom.zoomTipBg = tip;
    zoom.zoomTipText = zoomLabel;
    tip.setActive(false);

    // Banners and the countdown in the middle of the pictures.
    const Vec3 middle = (l.leftWindow + l.rightWindow) * 0.5f;
    SceneObject& countdown = e.createObject("Countdown");
    countdown.setLocalPosition(middle);
    worldText(countdown, "3", 190, b, kit::colors::gold);
    countdown.setLocalScale({0, 0, 0});
    countdown.setActive(false);
    logic.countTimeTip = countdown;

    SceneObject& finished = e.createObject("FinishedBanner");
    finished.setLocalPosition(middle);
    logic.finishedTip = worldText(finished, text("all_found"), 84, b, kit::colors::gold);
    finished.setLocalScale({0, 0, 0});
    finished.setActive(false);

    SceneObject& over = e.createObject("OverBanner");
    over.setLocalPosition(middle);
    logic.overTip = worldText(over, "", 72, b, {1.0f, 0.45f, 0.35f, 1});
    over.setLocalScale({0, 0, 0});
    over.setActive(false);

    SceneObject& complete = e.createObject("CompleteEffect");
    complete.setLocalPosition(middle);
    logic.completeEffect =
        burst(complete, 90, 5.0f * view, 0.22f * view, kit::colors::gold, kFinishEffectOrder);
}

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
    kit::dimmed(kit::stretched(root, "Backdrop"));
    SceneObject& box = kit::panel(root, "Box", pictureName, size);
    return {root, box};
}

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

void stack(Panel& p, float top, std::initializer_list<SceneObject*> rows, float bottom,
           SceneObject* footer = nullptr) {
    auto& column = p.box.addComponent<PanelColumn>();
    column.top = top;
    column.gap = kButtonGap;
    column.bottom = bottom;
    for (SceneObject* row : rows) {
        column.rows.emplace_back(*row);
    }
    if (footer) {
        column.footer = *footer;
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
        // The tip shows under the last button, in the room left below it.
        stack(p, kFinishedButtonsTop, {&next.object, &leave.object, &video.object},
              kButtonGap + kCoinsTipHeight + kCoinsTipFoot, &tip.sceneObject());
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

host::UIText& plateLabel(SceneObject& parent, const char* name, Vec2 size, float x, float y,
                         int fontSize) {
    SceneObject& plate = kit::rectObject(parent, name, {0, 1}, size, {x, y});
    kit::image(plate, "ui/label_plate").setRaycastTarget(false);
    return kit::label(plate, "", {fontSize, kit::colors::text, true, 2, kit::colors::darkEdge});
}

void buildBars(Built& b, GameLogic& logic) {
    const GameSceneLayout& l = b.layout;
    SceneObject& safe = *b.safe;

    SceneObject& top = safe.engine().createObject("TopBar", &safe);
    auto& topRect = top.addComponent<host::RectTransform>();
    topRect.setAnchors({0, 1}, {1, 1});
    topRect.setPivot({0.5f, 1});
    topRect.setSizeDelta({0, l.topBar});
    topRect.setAnchoredPosition({0, 0});
    const float barY = -l.topBar / 2;

    SceneObject& pause = kit::rectObject(top, "PauseButton", {0, 1}, kPauseSize, {kPauseX, barY});
    kit::image(pause, "ui/pause_button");
    wire(kit::pressableButton(pause), logic, &GameLogic::pauseGame);

    logic.levelText = localized(plateLabel(top, "StageLabel", kStagePlate, kStagePlateX, barY, 34));
    logic.diffCountText = plateLabel(top, "FoundCounter", kCounterPlate, kCounterPlateX, barY, 36);
    logic.diffCountText->setText("[0/0]");

    // The coin counter. Over a stage its press goes to the controller, which keeps the clock
    // still while the store is open and never opens it during a countdown.
    CoinBt& counter = buildCoinBt(top, {1, 1}, {0, barY});
    auto& counterRect = *counter.sceneObject().getComponent<host::RectTransform>();
    counterRect.setAnchoredPosition({-kCoinBtInset - counterRect.sizeDelta().x / 2, barY});
    auto& counterButton = *counter.sceneObject().getComponent<host::Button>();
    counterButton.onClick().remove(&counter, &CoinBt::OpenCoinStore);
    wire(counterButton, logic, [&logic] { logic.OpenCoinStore(false); });
    logic.coinBt = counter;

    SceneObject& bottom = safe.engine().createObject("BottomBar", &safe);
    auto& bottomRect = bottom.addComponent<host::RectTransform>();
    bottomRect.setAnchors({0, 0}, {1, 0});
    bottomRect.setPivot({0.5f, 0});
    bottomRect.setSizeDelta({0, l.bottomBar});
    bottomRect.setAnchoredPosition({0, 0});

    // Tall: the time bar across the top of the bar, the two items below it. Wide: the time bar
    // from the left edge, the items at the right edge.
    const bool wide = l.wide;
    const float canvasWidth = b.safeWidth;
    const float barWidth =
        wide ? std::clamp(canvasWidth - 2 * (kItemWidth + 30) - 80, 240.0f, 560.0f) : kTallBarWidth;
    const Vec2 troughSize{barWidth + 8, kBarTrough};
    SceneObject& barBack =
        wide ? kit::rectObject(bottom, "TimeBarBack", {0, 0}, troughSize,
                               {40 + barWidth / 2, l.bottomBar / 2})
             : kit::rectObject(bottom, "TimeBarBack", {0.5f, 0}, troughSize, {0, l.bottomBar - 40});
    kit::image(barBack, "ui/time_bar_back").setRaycastTarget(false);
    SceneObject& bar =
        kit::rectObject(barBack, "TimeBar", {0, 0.5f}, {barWidth, kBarHeight}, {4, 0});
    bar.getComponent<host::RectTransform>()->setPivot({0, 0.5f});
    kit::image(bar, "ui/time_bar_fill").setRaycastTarget(false);
    logic.timeBar = bar;
    SceneObject& timeText =
        kit::rectObject(barBack, "TimeText", {0.5f, 0.5f}, {120, kBarTrough}, {});
    logic.timeText =
        kit::label(timeText, "60", {28, kit::colors::text, true, 2, kit::colors::darkEdge});

    const Vec2 itemAnchor = wide ? Vec2{1, 0} : Vec2{0.5f, 0};
    const float itemY = wide ? l.bottomBar / 2 : 74.0f; // tall: clear of the corners below
    auto item = [&](const char* name, const std::string& phrase, const char* icon, float x,
                    const std::string& use) {
        SceneObject& object = kit::rectObject(bottom, name, itemAnchor, kItemSize, {x, itemY});
        kit::image(object, "ui/item_button");
        host::Button& pressable = kit::pressableButton(object);
        kit::image(kit::rectObject(object, "Icon", {0, 0.5f}, kItemIcon, {44, 3}), icon)
            .setRaycastTarget(false);
        SceneObject& caption = kit::stretched(object, "Label");
        caption.getComponent<host::RectTransform>()->setOffsets({76, 6}, {-70, 0});
        localized(kit::label(caption, text(phrase),
                             {28, kit::colors::text, true, 3, kit::colors::orangeEdge}));
        SceneObject& price = kit::rectObject(object, "Price", {1, 0.5f}, kItemCoin, {-42, 3});
        kit::image(price, "ui/coin_icon").setRaycastTarget(false);
        SceneObject& five = kit::stretched(price, "Five");
        kit::label(five, std::to_string(GameConstants::item_price),
                   {24, kit::colors::text, true, 2, kit::colors::goldEdge});
        wire(pressable, logic, [&logic, use] { logic.UseItemBtClicked(use); });
    };
    const float firstX = wide ? -(2 * kItemWidth + 50) + kItemWidth / 2 : -150.0f;
    const float secondX = wide ? -(kItemWidth / 2 + 20) : 150.0f;
    item("TimeItemButton", "item_time", "ui/time_icon", firstX, "time");
    item("RevealItemButton", "item_reveal", "ui/reveal_icon", secondX, "reveal");
}

void buildScene(host::Engine& e, bool withAdSimulator) {
    SceneObject& globals = e.createObject("InitGlobalObject");
    globals.addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));

    const host::ScreenInfo& screen = host::Services::screen();
    Built b;
    b.layout = GameSceneLayout::forScreen(
        {static_cast<float>(screen.width()), static_cast<float>(screen.height())},
        MyUISafeArea::currentSafeArea(), pictureSize());
    b.pixelsPerUnit = static_cast<float>(screen.height()) / (2 * b.layout.cameraSize);

    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.setLocalPosition({b.layout.cameraCentre.x, b.layout.cameraCentre.y, -10});
    auto& camera = cameraObject.addComponent<host::Camera>();
    camera.setOrthographicSize(b.layout.cameraSize);
    camera.setBackgroundColor(kBackground);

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
    const bool wide = b.layout.wide;
    canvas.addComponent<host::CanvasScaler>(wide ? Vec2{kReferenceLongSide, kReferenceShortSide}
                                                 : Vec2{kReferenceShortSide, kReferenceLongSide},
                                            wide ? 1.0f : 0.0f);
    logic.canvasTransform = canvas.addComponent<host::RectTransform>();
    canvas.addComponent<host::Canvas>();
    b.canvas = &canvas;

    SceneObject& cover = kit::stretched(canvas, "AlterCover");
    auto& flash = cover.addComponent<host::UIImage>(vignette());
    flash.setColor(kLowTime);
    flash.setRaycastTarget(false);
    logic.alterCover = flash;

    SceneObject& safe = kit::stretched(canvas, "SafeArea");
    // The screen's safe area, or in a development run the simulated phone's.
    const host::Rect area = MyUISafeArea::currentSafeArea();
    const float k = b.layout.canvasScale;
    kit::stretch(safe).setOffsets({area.x / k, area.y / k},
                                  {-(static_cast<float>(screen.width()) - area.xMax()) / k,
                                   -(static_cast<float>(screen.height()) - area.yMax()) / k});
    b.safe = &safe;
    b.safeWidth = area.width / k;
    buildBars(b, logic);
    buildPanels(b, logic);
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

void registerGameScene(host::Engine& engine, bool withAdSimulator) {
    registerGlobalTemplates(engine);
    registerCoinStoreTemplate(engine);
    registerGameTemplates(engine);
    engine.registerScene(GameConstants::scene_name_game,
                         [withAdSimulator](host::Engine& e) { buildScene(e, withAdSimulator); });
}

} // namespace velmora
