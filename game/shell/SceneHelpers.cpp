#include "game/shell/SceneHelpers.h"

#include "game/shell/FPSIndicator_NewUI.h"
#include "game/shell/TakeScreenShot.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

namespace velmora {

namespace {
// Over every screen of the game, in the units of the game's 750 × 1334 reference screen.
constexpr int kDeveloperCanvasOrder = 1000;
constexpr host::Vec2 kReference{750, 1334};
constexpr host::Vec2 kFpsLabelSize{260, 44};
constexpr host::Vec2 kFpsLabelInset{12, -8};
constexpr int kFpsFontSize = 28;
} // namespace

ButtonClickScaleAnimator& addPressFeedback(host::Button& button) {
    return button.sceneObject().addComponent<ButtonClickScaleAnimator>();
}

host::SceneObject& addSafeAreaPanel(host::SceneObject& parent, const std::string& name,
                                    bool conformX, bool conformY) {
    host::SceneObject& panel = parent.engine().createObject(name, &parent);
    // Inactive until set up: the safe area applies itself when it wakes.
    panel.setActive(false);
    auto& rect = panel.addComponent<host::RectTransform>();
    rect.setAnchors({0, 0}, {1, 1});
    rect.setOffsets({0, 0}, {0, 0});
    auto& safeArea = panel.addComponent<MyUISafeArea>();
    safeArea.ConformX = conformX;
    safeArea.ConformY = conformY;
    panel.setActive(true);
    return panel;
}

CameraFitSafeArea& addCameraFit(host::SceneObject& holder) {
    return holder.addComponent<CameraFitSafeArea>();
}

host::SceneObject& addDeveloperAids(host::Engine& engine) {
    host::SceneObject& root = engine.createObject(kDeveloperAidsName);
    engine.keepAlive(root);
    root.addComponent<host::CanvasScaler>(kReference, 0.0f);
    root.addComponent<host::Canvas>().setSortingOrder(kDeveloperCanvasOrder);
    root.addComponent<TakeScreenShot>();

    host::SceneObject& safe = addSafeAreaPanel(root);
    host::SceneObject& label = engine.createObject("FPSLabel", &safe);
    auto& rect = label.addComponent<host::RectTransform>();
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setSizeDelta(kFpsLabelSize);
    rect.setAnchoredPosition(kFpsLabelInset);
    auto& text = label.addComponent<host::UIText>("FPS :", kFpsFontSize);
    text.setAlignment(host::TextAnchor::UpperLeft);
    text.setOutline(2, host::Color::black());
    label.addComponent<FPSIndicator_NewUI>().text = text;
    return root;
}

} // namespace velmora
