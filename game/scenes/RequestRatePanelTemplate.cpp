#include "game/home/RequestRatePanel.h"
#include "game/scenes/GameTemplates.h"
#include "game/scenes/SceneKit.h"
#include "host/base/Guard.h"

namespace velmora {

namespace {
using host::Vec2;
namespace kit = scene_kit;

// In canvas reference units.
constexpr Vec2 kBox{640, 660};
constexpr Vec2 kMessage{560, 330};
constexpr float kMessageY = 120;
constexpr Vec2 kButton{460, 84};
constexpr float kFirstButtonY = -110;
constexpr float kButtonStep = 100;
constexpr Vec2 kTip{260, 90};
constexpr float kTipY = 300;
} // namespace

void registerRequestRatePanelTemplate(host::Engine& engine) {
    engine.registerTemplate("RequesRatePanel", [](host::SceneObject& root) {
        kit::stretch(root);
        auto& panel = root.addComponent<RequestRatePanel>();
        kit::backdrop(root, "Backdrop");
        host::SceneObject& box = kit::box(root, "Box", kBox);
        panel.askRateMsg =
            kit::label(box, "Message", "", 30, {0.5f, 0.5f}, kMessage, {0, kMessageY});
        struct Choice {
            const char* name;
            host::Color color;
            void (RequestRatePanel::*action)();
            host::Handle<host::UIText>* label;
        };
        const Choice choices[] = {
            {"RateButton", kit::colors::primary, &RequestRatePanel::GoToRate,
             &panel.askRateBtYesText},
            {"LaterButton", kit::colors::secondary, &RequestRatePanel::Later,
             &panel.askRateBtLaterText},
            {"NoWayButton", kit::colors::quiet, &RequestRatePanel::NoWay, &panel.askRateBtNoText},
        };
        float y = kFirstButtonY;
        for (const Choice& c : choices) {
            auto parts = kit::button(box, c.name, "", c.color, {0.5f, 0.5f}, kButton, {0, y});
            parts.button.onClick().add(&panel, c.action);
            *c.label = parts.label;
            y -= kButtonStep;
        }
        host::SceneObject& tip = kit::child(box, "RewardCoinTip");
        kit::rect(tip, {0.5f, 0.5f}, kTip, {0, kTipY});
        tip.addComponent<host::UIImage>(kit::colors::good);
        panel.rewardCoinCountText = kit::label(tip, "Count", "+10", 44, {0.5f, 0.5f}, kTip);
        panel.rewartCoinTip = tip;
        tip.setActive(false);
        host::guarded([] { return std::string("loading the rate request's coin sound"); },
                      [&] { panel.getCoinsSound = host::SoundClip::load("sounds/coins"); });
    });
}

} // namespace velmora
