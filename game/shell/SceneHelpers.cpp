#include "game/shell/SceneHelpers.h"

#include "game/shell/FPSIndicator_NewUI.h"
#include "game/shell/TakeScreenShot.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIText.h"

namespace velmora {

namespace {
// Over every screen of the game, in the units of the game's 750 × 1334 reference screen, scaled
// halfway between matching its width and its height so that the label keeps one size on a tall
// and on a wide screen. It sits in the bottom-left corner, where no screen puts a control or a
// label (the top-left corner holds the pause button and the stage's name).
constexpr int kDeveloperCanvasOrder = 1000;
constexpr float kMatchHalfway = 0.5f;
constexpr host::Vec2 kFpsLabelSize{130, 24};
constexpr host::Vec2 kFpsLabelInset{6, 2};
constexpr int kFpsFontSize = 20;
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
    root.addComponent<host::CanvasScaler>(kReferenceScreen, kMatchHalfway);
    root.addComponent<host::Canvas>().setSortingOrder(kDeveloperCanvasOrder);
    root.addComponent<TakeScreenShot>();

    host::SceneObject& safe = addSafeAreaPanel(root);
    host::SceneObject& label = engine.createObject("FPSLabel", &safe);
    auto& rect = label.addComponent<host::RectTransform>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setSizeDelta(kFpsLabelSize);
    rect.setAnchoredPosition(kFpsLabelInset);
    auto& text = label.addComponent<host::UIText>("FPS :", kFpsFontSize);
    text.setAlignment(host::TextAnchor::LowerLeft);
    text.setOutline(2, host::Color::black());
    label.addComponent<FPSIndicator_NewUI>().text = text;
    return root;
}

} // namespace velmora
