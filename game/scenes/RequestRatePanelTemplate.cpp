/*
 * Builds the rating request panel as a template: a dimmed backdrop, a box with a message, three
 * stacked buttons and a coin tip. The builder adds the RequestRatePanel component first, because
 * the buttons call its methods. It then hands that component the labels, the tip and the coin
 * sound it works with.
 */
#include "game/rate/RequestRatePanel.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/UiKit.h"

namespace velmora {

namespace {
using host::Vec2;
using namespace ui_kit;

// In canvas reference units, from the middle of the panel.
constexpr Vec2 kBox{640, 760};
constexpr Vec2 kMessage{560, 270};
constexpr float kMessageY = 140;
// The three buttons' centres come out at -70, -182 and -294, inside the box's lower half, which
// ends at -380.
constexpr float kFirstButtonY = -70;
constexpr float kButtonStep = 112;
constexpr Vec2 kTip{300, 120};
// The tip is 120 high, so it spans 285 to 405: 10 above the message's top at 275, and 25 past the
// box's edge at 380.
constexpr float kTipY = 345;   // on the panel's top edge, clear of the message
constexpr float kTipRoom = 48; // what the tip stands out of the panel, and a margin
} // namespace

void registerRequestRatePanelTemplate(host::Engine& engine) {
    engine.registerTemplate("RequesRatePanel", [](host::SceneObject& root) {
        stretch(root);
        auto& panel = root.addComponent<RequestRatePanel>();
        dimmed(stretched(root, "Backdrop"));
        host::SceneObject& box = ui_kit::panel(root, "Box", "ui/rate_panel", kBox, {}, kTipRoom);
        host::SceneObject& message =
            rectObject(box, "Message", {0.5f, 0.5f}, kMessage, {0, kMessageY});
        panel.askRateMsg = label(message, "", {30, colors::brownText, false});
        struct Choice {
            const char* name;
            Face face;
            void (RequestRatePanel::*action)();
            host::Handle<host::UIText>* label;
        };
        // Each row pairs a button with the controller method it calls and the address of the
        // controller's label handle, which the loop fills once the button exists.
        const Choice choices[] = {
            {"RateButton", Face::Orange, &RequestRatePanel::GoToRate, &panel.askRateBtYesText},
            {"LaterButton", Face::Blue, &RequestRatePanel::Later, &panel.askRateBtLaterText},
            {"NoWayButton", Face::Grey, &RequestRatePanel::NoWay, &panel.askRateBtNoText},
        };
        float y = kFirstButtonY;
        for (const Choice& c : choices) {
            auto parts = button(box, c.name, c.face, "", {0.5f, 0.5f}, {0, y});
            parts.button.onClick().add(&panel, c.action);
            *c.label = parts.label;
            y -= kButtonStep;
        }
        host::SceneObject& tip = rectObject(box, "RewardCoinTip", {0.5f, 0.5f}, kTip, {0, kTipY});
        image(tip, "ui/tip_bubble").setRaycastTarget(false);
        host::SceneObject& count = stretched(tip, "Count");
        count.getComponent<host::RectTransform>()->setOffsets({0, 8}, {0, 0});
        panel.rewardCoinCountText =
            label(count, "+10", {60, colors::text, true, 3, colors::goldEdge});
        // The controller gets its reference before the tip is hidden, so it can show it later.
        panel.rewartCoinTip = tip;
        tip.setActive(false);
        panel.getCoinsSound = sound("sounds/coins");
    });
}

} // namespace velmora
