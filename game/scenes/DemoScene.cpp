/*
 * Registers a self-contained showcase scene and builds it when the engine runs the registered
 * function. That function creates the controller first, because the two builders then make the
 * world and the canvas and store handles to their objects in it. Once started, the controller
 * drives everything through those handles: two looping tween sequences move the marker and zoom
 * the left picture, while button taps reach it through the click event. The pictures and the
 * marker are painted pixel by pixel in code; the click sound is loaded by name.
 */
#include "game/scenes/DemoScene.h"

#include "game/shell/SceneHelpers.h"
#include "host/audio/AudioPlayer.h"
#include "host/audio/SoundClip.h"
#include "host/base/Guard.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenHandle.h"
#include "host/tween/Tweens.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

// Layout, in canvas units of the 750 × 1334 reference screen and in world units.
constexpr float kTitleY = -70;
// Offsets of the title and greetings run down from the canvas's top edge, so they are negative;
// those of the button and step label run up from the bottom edge.
constexpr float kFirstGreetingY = -150;
constexpr float kGreetingStep = 46;
constexpr Vec2 kButtonSize{360, 110};
constexpr float kButtonY = 120;
constexpr float kStepLabelY = 250;
constexpr Vec2 kWindowSize{2.5f, 2.0f};
constexpr float kWindowsY = -1.3f;
// Half a window is 1.25 wide, so centres at -1.4 and 1.4 leave 0.15 on each side of the middle, a
// gap of 0.3.
constexpr float kWindowX = 1.4f;
constexpr Vec3 kBurstAt{0.0f, -3.3f, 0.0f};

// A landscape drawn in code: sky, sun, two hills. `changed` adds a red balloon, the kind of
// place a stage's cover alters.
std::shared_ptr<host::Sprite> landscape(bool changed) {
    // 250 by 200 has the same 5:4 shape as kWindowSize; keep the two in step.
    constexpr int w = 250;
    constexpr int h = 200;
    auto texture = std::make_shared<host::Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Runs from 0 to 0.995 with y, so the sky's red goes from 0.45 to about 0.75. Each
            // later shape simply overwrites the colour beneath it, which makes the order of the
            // tests the drawing order.
            const float fy = static_cast<float>(y) / h;
            Color c{0.45f + 0.3f * fy, 0.7f + 0.2f * fy, 0.95f, 1.0f};
            const auto dx = static_cast<float>(x - 185);
            const auto dy = static_cast<float>(y - 150);
            // Comparing squares avoids a root: pixel (200, 160) gives 225 + 100 = 325, under 484,
            // so it lies in the sun.
            if (dx * dx + dy * dy < 22 * 22) {
                c = {1.0f, 0.85f, 0.3f, 1.0f};
            }
            // The far hill's edge swings between 35 and 85 and the near one's between 20 and 50.
            // The near hill is tested last so that it covers the far one where both apply.
            const float hill1 = 60 + 25 * std::sin(static_cast<float>(x) * 0.03f);
            const float hill2 = 35 + 15 * std::cos(static_cast<float>(x) * 0.05f + 1.0f);
            if (static_cast<float>(y) < hill1) {
                c = {0.3f, 0.62f, 0.3f, 1.0f};
            }
            if (static_cast<float>(y) < hill2) {
                c = {0.22f, 0.5f, 0.25f, 1.0f};
            }
            const auto bx = static_cast<float>(x - 70);
            const auto by = static_cast<float>(y - 130);
            // The balloon stays above y 116, clear of the hills, and far from the sun, so the two
            // versions differ in this one disc only.
            if (changed && bx * bx + by * by < 14 * 14) {
                c = {0.9f, 0.15f, 0.2f, 1.0f};
            }
            texture->setPixel(x, y, c);
        }
    }
    texture->setName(changed ? "demo-landscape-changed" : "demo-landscape");
    return host::Sprite::ofTexture(texture);
}

// Draws a filled circle that touches the texture's sides, with a rim softened over one pixel
// through alpha.
std::shared_ptr<host::Sprite> disc(int diameter, Color color) {
    auto texture = std::make_shared<host::Texture>(diameter, diameter);
    const float r = static_cast<float>(diameter) * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // Half a pixel is added to measure from the pixel's centre. With diameter 36, pixel
            // (0, 18) is about 17.51 from the middle, so edge is 18 - 17.51 = 0.49 and the pixel
            // gets about half the alpha; the corner pixel, at 24.7, clamps to 0.
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            texture->setPixel(x, y, {color.r, color.g, color.b, color.a * edge});
        }
    }
    return host::Sprite::ofTexture(texture);
}

// Puts both anchors on one point, so the size delta is the full size and the position is an offset
// from that point. It adds the RectTransform itself, so call it once on an object that has none.
host::RectTransform& uiRect(SceneObject& o, Vec2 anchor, Vec2 size, Vec2 position) {
    auto& r = o.addComponent<host::RectTransform>();
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(position);
    return r;
}

// The demo's behaviour: the sequence, the button's taps, the burst and the sound.
class DemoController : public host::Component {
public:
    // The scene's builders fill these handles, and the methods below use them without a test. Only
    // clickSound may stay null.
    host::Handle<SceneObject> marker;
    host::Handle<SceneObject> leftPicture;
    host::Handle<host::UIText> stepLabel;
    host::Handle<host::UIText> tapLabel;
    host::Handle<host::ParticleEffect> burst;
    host::Handle<host::AudioPlayer> player;
    std::shared_ptr<host::SoundClip> clickSound;

    void onClick() {
        ++taps_;
        tapLabel->setText("Taps: " + std::to_string(taps_));
        burst->play();
        if (clickSound) {
            player->playOneShot(clickSound);
        }
    }

protected:
    // Needs marker, leftPicture, stepLabel and burst to be set already. One round of the marker
    // takes 3 × (0.6 + 0.3) = 2.7 seconds.
    void start() override {
        // The marker visits three places on the left picture; each stop's callback reads the
        // step counter as it is when it runs.
        const Vec3 stops[] = {{-0.7f, 0.4f, 0}, {0.6f, 0.5f, 0}, {0.0f, -0.5f, 0}};
        markerSequence = host::Tweens::sequence(engine());
        for (const Vec3& stop : stops) {
            markerSequence
                .append(host::Tween::move(*marker, stop, 0.6f).setEase(host::Ease::InOutSine))
                .appendCallback(
                    *this,
                    [this] { stepLabel->setText("Sequence step " + std::to_string(++steps_)); })
                .appendInterval(0.3f);
        }
        // The sequence repeats without end, so it is linked to the controller's object, whose
        // members its callbacks use.
        markerSequence.setLoops(-1).setLink(sceneObject());
        // The picture zooms in and out under its mask.
        zoomSequence =
            host::Tweens::sequence(engine())
                .append(host::Tween::scale(*leftPicture, 1.4f, 1.2f).setEase(host::Ease::InOutQuad))
                .append(host::Tween::scale(*leftPicture, 1.0f, 1.2f).setEase(host::Ease::InOutQuad))
                .setLoops(-1)
                .setLink(sceneObject());
        burst->play();
    }

private:
    host::TweenHandle markerSequence;
    host::TweenHandle zoomSequence;
    // Not reset when the sequence loops: the first round shows 1 to 3, the next goes on with 4.
    int steps_ = 0;
    int taps_ = 0;
};

void buildWorld(host::Engine& e, DemoController& demo) {
    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.setLocalPosition({0, 0, -10});
    cameraObject.addComponent<host::Camera>().setBackgroundColor({0.12f, 0.13f, 0.18f, 1});

    const auto original = landscape(false);
    const auto changed = landscape(true);
    for (int side = 0; side < 2; ++side) {
        SceneObject& window = e.createObject(side == 0 ? "LeftWindow" : "RightWindow");
        window.setLocalPosition({side == 0 ? -kWindowX : kWindowX, kWindowsY, 0});
        window.addComponent<host::SpriteMask>(kWindowSize);
        SceneObject& picture = e.createObject("Picture", &window);
        picture.addComponent<host::SpriteRenderer>(side == 0 ? original : changed);
        if (side == 0) {
            demo.leftPicture = picture;
            // A child of the window, not of the picture, so the picture's zoom does not scale the
            // marker too.
            SceneObject& marker = e.createObject("Marker", &window);
            auto& ring = marker.addComponent<host::SpriteRenderer>(disc(36, {1, 1, 1, 0.9f}));
            // Keeps the ring in front of the picture it moves over; the burst's order of 5 puts it
            // in front of both.
            ring.setSortingOrder(2);
            demo.marker = marker;
        }
    }

    SceneObject& burstObject = e.createObject("Burst");
    burstObject.setLocalPosition(kBurstAt);
    host::ParticleSettings settings;
    settings.count = 48;
    settings.lifetime = 0.9f;
    settings.minSpeed = 1.5f;
    settings.maxSpeed = 3.5f;
    settings.gravity = {0, -3};
    settings.startSize = 0.18f;
    settings.startColor = {1.0f, 0.85f, 0.3f, 1};
    // Alpha ends at 0, so particles fade out instead of vanishing at full strength.
    settings.endColor = {1.0f, 0.4f, 0.2f, 0};
    auto& burst = burstObject.addComponent<host::ParticleEffect>(settings);
    burst.setSortingOrder(5);
    demo.burst = burst;
}

void buildUi(host::Engine& e, DemoController& demo) {
    SceneObject& root = e.createObject("Canvas");
    // Matching the width alone keeps the canvas 750 units across: a screen 1500 pixels wide gets 2
    // pixels a unit, and the 700-unit lines fit whatever the height.
    root.addComponent<host::CanvasScaler>(kReferenceScreen, 0.0f);
    root.addComponent<host::Canvas>();
    // Everything on screen keeps clear of a phone's notch and rounded corners.
    SceneObject& canvasObject = addSafeAreaPanel(root);
    addCameraFit(canvasObject);

    SceneObject& title = e.createObject("Title", &canvasObject);
    uiRect(title, {0.5f, 1}, {700, 80}, {0, kTitleY});
    auto& titleText = title.addComponent<host::UIText>("Velmora engine demo", 48);
    titleText.setBold(true);
    titleText.setOutline(2, {0.05f, 0.05f, 0.1f, 1});

    auto& texts = host::LocalizationTable::instance();
    // Moves down one step after each language: -150, -196, -242 and so on.
    float y = kFirstGreetingY;
    for (const std::string_view name : host::kLanguageNames) {
        const std::string language(name);
        SceneObject& line = e.createObject("Greeting" + language, &canvasObject);
        uiRect(line, {0.5f, 1}, {700, kGreetingStep}, {0, y});
        // A language without this phrase still gets its line, with a question mark that makes the
        // gap visible.
        const std::string greeting = texts.textIn("demo_hello", language).value_or("?");
        auto& label = line.addComponent<host::UIText>(language + ": " + greeting, 30);
        // Each line is tagged with its own language rather than the game's current one, since the
        // lines differ in language.
        label.setLanguage(language);
        label.setColor({0.92f, 0.94f, 1.0f, 1});
        y -= kGreetingStep;
    }

    SceneObject& step = e.createObject("StepLabel", &canvasObject);
    uiRect(step, {0.5f, 0}, {600, 50}, {0, kStepLabelY});
    demo.stepLabel = step.addComponent<host::UIText>("Sequence step 0", 32);

    SceneObject& buttonObject = e.createObject("TapButton", &canvasObject);
    uiRect(buttonObject, {0.5f, 0}, kButtonSize, {0, kButtonY});
    buttonObject.addComponent<host::UIImage>(Color{0.95f, 0.55f, 0.2f, 1});
    auto& button = buttonObject.addComponent<host::Button>();
    addPressFeedback(button);
    button.onClick().add(&demo, &DemoController::onClick);
    SceneObject& buttonLabel = e.createObject("Label", &buttonObject);
    // Anchors at opposite corners tie the label to the button's whole area, so it follows the
    // button's size.
    buttonLabel.addComponent<host::RectTransform>().setAnchors({0, 0}, {1, 1});
    demo.tapLabel = buttonLabel.addComponent<host::UIText>("Tap me", 40);
}

} // namespace

// Only stores the builder under the scene's name; no object exists until the engine runs it. The
// builder captures nothing, so each run makes a fresh controller with its counts at 0.
void registerDemoScene(host::Engine& engine) {
    engine.registerScene(kDemoSceneName, [](host::Engine& e) {
        SceneObject& root = e.createObject("Demo");
        auto& demo = root.addComponent<DemoController>();
        demo.player = root.addComponent<host::AudioPlayer>();
        // The demo runs without its sound when the file is missing.
        host::guarded([] { return std::string("loading the demo's click sound"); },
                      [&] { demo.clickSound = host::SoundClip::load("sounds/click"); });
        buildWorld(e, demo);
        buildUi(e, demo);
    });
}

} // namespace velmora
