#include "game/scenes/GameScene.h"

#include "game/coins/CoinBt.h"
#include "game/puzzle/AskContinueGamePanel.h"
#include "game/puzzle/GameConstants.h"
#include "game/puzzle/GameContainer.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/NoMoreCoinsPanel.h"
#include "game/puzzle/ZoomInOrOut.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/scenes/SceneKit.h"
#include "game/shell/InitGlobalObject.h"
#include "game/shell/MyUISafeArea.h"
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
namespace kit = scene_kit;

// ---- layout constants ----------------------------------------------------------------------

// The canvas: 750 reference units across a tall screen, 750 high on a wide one.
constexpr float kReferenceShortSide = 750.0f;
constexpr float kReferenceLongSide = 1334.0f;
constexpr float kCameraSize = 5.0f; // the camera sees 10 world units from bottom to top
// Bars of UI above and below the pictures, canvas units.
constexpr float kTallTopBar = 130.0f;
constexpr float kTallBottomBar = 200.0f;
constexpr float kWideTopBar = 104.0f;
constexpr float kWideBottomBar = 130.0f;
constexpr float kMargin = 14.0f;    // canvas units between the bars and the windows
constexpr float kWindowGap = 0.16f; // world units between the two windows
constexpr float kFrame = 0.06f;     // world units of frame around each window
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
    auto frame = [&](const char* name, Vec3 at) {
        SceneObject& o = e.createObject(name);
        o.setLocalPosition(at);
        o.setLocalScale({l.windowSize.x + 2 * kFrame, l.windowSize.y + 2 * kFrame, 1});
        o.addComponent<host::SpriteRenderer>(solid(kFrameColor)).setSortingOrder(kFrameOrder);
        // What a window shows while its picture is hidden (countdown, pause, out of time).
        SceneObject& back = e.createObject("Back", &o);
        back.setLocalScale({l.windowSize.x / (l.windowSize.x + 2 * kFrame),
                            l.windowSize.y / (l.windowSize.y + 2 * kFrame), 1});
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
    tip.setLocalPosition({l.leftWindow.x - l.windowSize.x / 2 + tipSize.x / 2 + 0.08f,
                          l.leftWindow.y + l.windowSize.y / 2 - tipSize.y / 2 - 0.08f, 0});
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
    logic.completeEffect = burst(complete, 90, 5.0f, 0.22f, kit::colors::gold, kFinishEffectOrder);
}

host::Button& wire(host::Button& button, GameLogic& logic, void (GameLogic::*action)()) {
    button.onClick().add(&logic, action);
    return button;
}

host::Button& wire(host::Button& button, GameLogic& logic, std::function<void()> action) {
    button.onClick().add(host::VoidEvent::CallbackType::of(logic, std::move(action)));
    return button;
}

// A panel over the whole screen: dim backdrop, framed box, a title or message, and buttons.
struct Panel {
    SceneObject& root;
    SceneObject& box;
};

Panel panel(SceneObject& canvas, const char* name, Vec2 size) {
    SceneObject& root = kit::child(canvas, name);
    kit::stretch(root);
    kit::backdrop(root, "Backdrop");
    SceneObject& box = kit::box(root, "Box", size);
    return {root, box};
}

kit::ButtonParts panelButton(Panel& p, const char* name, const std::string& phrase, Color color,
                             float y, float width = 440) {
    auto parts = kit::button(p.box, name, text(phrase), color, {0.5f, 0.5f}, {width, 84}, {0, y});
    localized(parts.label);
    return parts;
}

host::UIText& panelText(Panel& p, const char* name, const std::string& content, int size, float y,
                        float height) {
    const Vec2 box = p.box.getComponent<host::RectTransform>()->sizeDelta();
    auto& t = kit::label(p.box, name, content, size, {0.5f, 0.5f}, {box.x - 70, height}, {0, y});
    return localized(t);
}

void buildPanels(Built& b, GameLogic& logic) {
    SceneObject& canvas = *b.canvas;
    {
        Panel p = panel(canvas, "PausePanel", {600, 520});
        panelText(p, "Title", text("paused"), 54, 170, 90).setBold(true);
        wire(panelButton(p, "ResumeButton", "resume", kit::colors::primary, 50).button, logic,
             &GameLogic::resumeGame);
        wire(panelButton(p, "HowToPlayButton", "how_to_play", kit::colors::secondary, -50).button,
             logic, &GameLogic::ShowHowToPlayWhenPauseGame);
        wire(panelButton(p, "LeaveButton", "leave", kit::colors::quiet, -150).button, logic,
             &GameLogic::saveAndExitGame);
        logic.gamePausePanel = p.root;
    }
    {
        Panel p = panel(canvas, "GameOverPanel", {600, 420});
        panelText(p, "Title", text("game_over"), 54, 110, 90).setBold(true);
        wire(panelButton(p, "ReplayButton", "replay", kit::colors::primary, -10).button, logic,
             &GameLogic::replayStage);
        wire(panelButton(p, "LeaveButton", "leave", kit::colors::quiet, -110).button, logic,
             &GameLogic::saveAndExitGame);
        logic.gameOverPanel = p.root;
    }
    {
        Panel p = panel(canvas, "FinishedPanel", {620, 540});
        panelText(p, "Title", text("stage_finished"), 54, 190, 90).setBold(true);
        wire(panelButton(p, "NextButton", "next_stage", kit::colors::primary, 80).button, logic,
             &GameLogic::nextStage);
        wire(panelButton(p, "LeaveButton", "leave", kit::colors::quiet, -20).button, logic,
             &GameLogic::saveAndExitGame);
        // Shown only while a video is ready: last, so that no gap opens without it.
        auto video =
            panelButton(p, "WatchVideoButton", "video_for_coins", kit::colors::good, -120, 500);
        wire(video.button, logic, &GameLogic::watchVideoGetCoinsFromFinishedPanel);
        logic.watchVideoBt = video.object;
        auto& tip = panelText(p, "CoinsReceivedTip", text("coins_received"), 44, -205, 70);
        tip.setColor(kit::colors::gold);
        logic.successTipForFinishedPanel = tip.sceneObject();
        tip.sceneObject().setActive(false);
        logic.gameFinishedPanel = p.root;
    }
    {
        Panel p = panel(canvas, "ContinuePanel", {620, 560});
        auto& ask = p.root.addComponent<AskContinueGamePanel>();
        ask.askMsg = panelText(p, "Question", "", 34, 140, 200);
        auto coins = panelButton(p, "SpendCoinsButton", "use_coins", kit::colors::primary, -10);
        wire(coins.button, logic, &GameLogic::UseCoinToAddTime);
        auto video = panelButton(p, "WatchVideoButton", "watch_video", kit::colors::good, -110);
        wire(video.button, logic, &GameLogic::WatchVideoToAddTime);
        wire(panelButton(p, "NoThanksButton", "no_thanks", kit::colors::quiet, -210).button, logic,
             &GameLogic::closeAsIskContinueDialog);
        ask.spendCoinBt = coins.object;
        ask.watchVideoBt = video.object;
        logic.askIsContinuePanel = p.root;
    }
    {
        Panel p = panel(canvas, "NoMorePicturesPanel", {620, 420});
        panelText(p, "Message", text("no_more_pictures"), 40, 80, 160);
        wire(panelButton(p, "RestartButton", "restart", kit::colors::primary, -100, 520).button,
             logic, &GameLogic::restartGame);
        logic.noMorePicturesPanel = p.root;
    }
    {
        Panel p = panel(canvas, "StageUnavailablePanel", {620, 500});
        panelText(p, "Message", text("stage_unavailable"), 36, 110, 200);
        wire(panelButton(p, "RetryButton", "try_again", kit::colors::primary, -60).button, logic,
             &GameLogic::retryStage);
        wire(panelButton(p, "HomeButton", "leave", kit::colors::quiet, -160).button, logic,
             &GameLogic::BackToReDownloadTheme);
        logic.stageUnavailablePanel = p.root;
    }
    {
        Panel p = panel(canvas, "NoMoreCoinsPanel", {620, 460});
        auto& dialog = p.root.addComponent<NoMoreCoinsPanel>();
        dialog.noMoreCoinMsg = panelText(p, "Message", "", 34, 100, 180);
        wire(panelButton(p, "StoreButton", "get_coins", kit::colors::primary, -60).button, logic,
             [&logic] { logic.OpenCoinStore(true); });
        wire(panelButton(p, "CloseButton", "close", kit::colors::quiet, -160).button, logic,
             &GameLogic::CloseNoMoreCoinsDialog);
        logic.noMoreCoinsPanel = p.root;
    }
    for (const auto* panelObject :
         {&logic.gamePausePanel, &logic.gameOverPanel, &logic.gameFinishedPanel,
          &logic.askIsContinuePanel, &logic.noMorePicturesPanel, &logic.stageUnavailablePanel,
          &logic.noMoreCoinsPanel}) {
        (*panelObject)->setActive(false);
    }
}

void buildBars(Built& b, GameLogic& logic) {
    const GameSceneLayout& l = b.layout;
    SceneObject& safe = *b.safe;

    SceneObject& top = kit::child(safe, "TopBar");
    auto& topRect = kit::rect(top, {0.5f, 1}, {0, l.topBar});
    topRect.setAnchors({0, 1}, {1, 1});
    topRect.setPivot({0.5f, 1});
    topRect.setAnchoredPosition({0, 0});
    const float barY = -l.topBar / 2;

    auto pause = kit::button(top, "PauseButton", "II", kit::colors::secondary, {0, 1}, {88, 88},
                             {20 + 44, barY}, 40);
    wire(pause.button, logic, &GameLogic::pauseGame);

    logic.levelText =
        localized(kit::label(top, "StageLabel", "", 38, {0, 1}, {250, 70}, {130 + 125, barY}));
    logic.levelText->setAlignment(host::TextAnchor::MiddleLeft);
    logic.diffCountText =
        kit::label(top, "FoundCounter", "[0/0]", 40, {0.5f, 1}, {170, 70}, {10, barY});

    // The coin counter. Over a stage its press goes to the controller, which keeps the clock
    // still while the store is open and never opens it during a countdown.
    CoinBt& counter = buildCoinBt(top, {1, 1}, {0, barY});
    auto& counterRect = *counter.sceneObject().getComponent<host::RectTransform>();
    counterRect.setAnchoredPosition({-16 - counterRect.sizeDelta().x / 2, barY});
    auto& counterButton = *counter.sceneObject().getComponent<host::Button>();
    counterButton.onClick().remove(&counter, &CoinBt::OpenCoinStore);
    wire(counterButton, logic, [&logic] { logic.OpenCoinStore(false); });
    logic.coinBt = counter;

    SceneObject& bottom = kit::child(safe, "BottomBar");
    auto& bottomRect = kit::rect(bottom, {0.5f, 0}, {0, l.bottomBar});
    bottomRect.setAnchors({0, 0}, {1, 0});
    bottomRect.setPivot({0.5f, 0});
    bottomRect.setAnchoredPosition({0, 0});

    // Tall: the time bar across the top of the bar, the two items below it. Wide: the time bar
    // from the left edge, the items at the right edge.
    const bool wide = l.wide;
    const float canvasWidth = b.safeWidth;
    constexpr float kItemWidth = 240.0f;
    const float barWidth =
        wide ? std::clamp(canvasWidth - 2 * (kItemWidth + 30) - 80, 240.0f, 560.0f) : 600.0f;
    SceneObject& barBack = kit::child(bottom, "TimeBarBack");
    if (wide) {
        kit::rect(barBack, {0, 0}, {barWidth + 8, 38}, {40 + barWidth / 2, l.bottomBar / 2});
    } else {
        kit::rect(barBack, {0.5f, 0}, {barWidth + 8, 38}, {0, l.bottomBar - 40});
    }
    barBack.addComponent<host::UIImage>(Color{0.04f, 0.05f, 0.1f, 0.85f}).setRaycastTarget(false);
    SceneObject& bar = kit::child(barBack, "TimeBar");
    auto& barRect = kit::rect(bar, {0, 0.5f}, {barWidth, 30}, {4, 0});
    barRect.setPivot({0, 0.5f});
    bar.addComponent<host::UIImage>(kit::colors::good).setRaycastTarget(false);
    logic.timeBar = bar;
    logic.timeText = kit::label(barBack, "TimeText", "60", 30, {0.5f, 0.5f}, {120, 38});

    const Vec2 itemAnchor = wide ? Vec2{1, 0} : Vec2{0.5f, 0};
    const float itemY = wide ? l.bottomBar / 2 : 62.0f;
    auto item = [&](const char* name, const std::string& phrase, float x, const std::string& use) {
        auto parts = kit::button(bottom, name, text(phrase), kit::colors::primary, itemAnchor,
                                 {kItemWidth, 84}, {x, itemY}, 34);
        localized(parts.label);
        parts.label.sceneObject().getComponent<host::RectTransform>()->setOffsets({6, 6},
                                                                                  {-60, -6});
        SceneObject& price = kit::child(parts.object, "Price");
        kit::rect(price, {1, 0.5f}, {40, 40}, {-32, 0});
        price.addComponent<host::UIImage>(kit::coinSprite(64)).setRaycastTarget(false);
        kit::label(price, "Five", "5", 26, {0.5f, 0.5f}, {40, 40}).setColor({0.3f, 0.2f, 0, 1});
        wire(parts.button, logic, [&logic, use] { logic.UseItemBtClicked(use); });
    };
    const float firstX = wide ? -(2 * kItemWidth + 50) + kItemWidth / 2 : -150.0f;
    const float secondX = wide ? -(kItemWidth / 2 + 20) : 150.0f;
    item("TimeItemButton", "item_time", firstX, "time");
    item("RevealItemButton", "item_reveal", secondX, "reveal");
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
    cameraObject.setLocalPosition({0, 0, -10});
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

    SceneObject& cover = kit::child(canvas, "AlterCover");
    kit::stretch(cover);
    auto& flash = cover.addComponent<host::UIImage>(vignette());
    flash.setColor(kLowTime);
    flash.setRaycastTarget(false);
    logic.alterCover = flash;

    SceneObject& safe = kit::child(canvas, "SafeArea");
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

GameSceneLayout GameSceneLayout::forScreen(Vec2 screen, host::Rect safe, Vec2 picture) {
    GameSceneLayout l;
    l.wide = screen.x > screen.y;
    l.cameraSize = kCameraSize;
    l.canvasScale = (l.wide ? screen.y : screen.x) / kReferenceShortSide;
    l.topBar = l.wide ? kWideTopBar : kTallTopBar;
    l.bottomBar = l.wide ? kWideBottomBar : kTallBottomBar;
    const float ppu = screen.y / (2 * kCameraSize);
    // The room between the bars, in world units (the camera looks at the screen's centre).
    const float marginPx = kMargin * l.canvasScale;
    const float left = (safe.x + marginPx - screen.x / 2) / ppu;
    const float right = (safe.xMax() - marginPx - screen.x / 2) / ppu;
    const float bottom = (safe.y + (l.bottomBar + kMargin) * l.canvasScale - screen.y / 2) / ppu;
    const float top = (safe.yMax() - (l.topBar + kMargin) * l.canvasScale - screen.y / 2) / ppu;
    const float roomW = std::max(right - left, 0.1f);
    const float roomH = std::max(top - bottom, 0.1f);
    const float aspect = picture.x / picture.y;
    float width = 0;
    if (l.wide) {
        width = std::min((roomW - kWindowGap - 4 * kFrame) / 2, (roomH - 2 * kFrame) * aspect);
    } else {
        width = std::min(roomW - 2 * kFrame, ((roomH - kWindowGap - 4 * kFrame) / 2) * aspect);
    }
    width = std::max(width, 0.1f);
    l.windowSize = {width, width / aspect};
    l.restingScale = width / picture.x;
    const Vec3 centre{(left + right) / 2, (bottom + top) / 2, 0};
    const float step = (l.wide ? l.windowSize.x : l.windowSize.y) / 2 + kWindowGap / 2 + kFrame;
    if (l.wide) {
        l.leftWindow = centre - Vec3{step, 0, 0};
        l.rightWindow = centre + Vec3{step, 0, 0};
    } else {
        l.leftWindow = centre + Vec3{0, step, 0};
        l.rightWindow = centre - Vec3{0, step, 0};
    }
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
