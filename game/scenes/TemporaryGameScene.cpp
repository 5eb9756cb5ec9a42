/*
 * Builds a small scene under the game scene's name, with one line of text and a button that loads
 * the home scene. Registration hands the engine a builder, which creates the camera, the canvas
 * and a safe-area panel holding everything visible. The panel also carries the component whose
 * goHome answers the button, so the click handler lives as long as the scene's own objects.
 */
#include "game/scenes/TemporaryGameScene.h"

#include "game/coins/CoinBt.h"
#include "game/puzzle/GameConstants.h"
#include "game/scenes/UiKit.h"
#include "game/shell/AudioManager.h"
#include "game/shell/SceneHelpers.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizedText.h"
#include "host/render/Camera.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

constexpr Vec2 kReference{750, 1334};
constexpr Color kBackground{0.13f, 0.2f, 0.32f, 1};
constexpr Vec2 kLineSize{660, 200};
constexpr Vec2 kLineAt{0, 120};
constexpr Vec2 kHomeSize{320, 96};
constexpr Vec2 kHomeAt{0, -80};
constexpr Color kButtonEdge{0.1f, 0.3f, 0.6f, 1};

class TemporaryGameScreen : public host::Component {
public:
    void goHome() {
        AudioManager::PlayClickSound();
        // Tweens are ended before the scene change is requested, so none is left animating objects
        // of the scene being left.
        host::Tweens::killAll(engine());
        engine().loadScene(GameConstants::scene_name_home);
        host::Resources::releaseUnused();
    }
};

void buildScene(host::Engine& e) {
    SceneObject& camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setLocalPosition({0, 0, -10});
    camera.addComponent<host::Camera>().setBackgroundColor(kBackground);

    SceneObject& canvas = e.createObject(CoinBt::kCanvasName);
    canvas.addComponent<host::CanvasScaler>(kReference, 0.0f);
    canvas.addComponent<host::Canvas>();
    SceneObject& safe = addSafeAreaPanel(canvas);
    auto& screen = safe.addComponent<TemporaryGameScreen>();

    // Both widgets hang on the safe-area panel, so their positions count from its middle, not from
    // that of the canvas.
    SceneObject& line = rectObject(safe, "Line", {0.5f, 0.5f}, kLineSize, kLineAt);
    // The text starts empty; the LocalizedText beside it supplies the words for its phrase.
    label(line, "", {40, Color::white(), true, 2, {0.05f, 0.1f, 0.2f, 1}});
    line.addComponent<host::LocalizedText>("placeholder_game");

    SceneObject& home = rectObject(safe, "HomeBt", {0.5f, 0.5f}, kHomeSize, kHomeAt);
    image(home, "ui/blue_button");
    SceneObject& caption = stretched(home, "Label");
    caption.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
    label(caption, "", {38, Color::white(), true, 2, kButtonEdge});
    caption.addComponent<host::LocalizedText>("back_home");
    host::Button& button = home.addComponent<host::Button>();
    addPressFeedback(button);
    button.onClick().add(&screen, &TemporaryGameScreen::goHome);
}

} // namespace

bool registerTemporaryGameSceneIfMissing(host::Engine& engine) {
    // An existing scene is left untouched. A second call also gives false, since the first has
    // registered the name by then.
    if (engine.hasScene(GameConstants::scene_name_game)) {
        return false;
    }
    engine.registerScene(GameConstants::scene_name_game, buildScene);
    return true;
}

} // namespace velmora
