#include "game/scenes/GameTemplates.h"

#include "game/puzzle/ErrorTipFadeOut.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/HowToPlay.h"
#include "game/scenes/SceneKit.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/SpriteRenderer.h"

namespace velmora {

namespace {
using host::Vec2;
namespace kit = scene_kit;

constexpr Vec2 kBox{640, 780};
constexpr Vec2 kIcon{96, 96};
constexpr float kRowX = 60;
constexpr float kFirstRowY = 170;
constexpr float kRowStep = 150;

// The found ring: 0.6 × 0.6 local units at scale 1 (120 pixels at 200 per unit).
constexpr int kRingPixels = 120;
constexpr float kRingPixelsPerUnit = 200.0f;
constexpr float kRingThickness = 9.0f;
// The miss cross: 0.45 units.
constexpr int kCrossPixels = 90;
constexpr float kCrossThickness = 15.0f;
constexpr int kMissOrder = -85;

std::string text(const char* phrase) {
    return host::LocalizationTable::instance().text(phrase);
}
} // namespace

void registerHowToPlayTemplate(host::Engine& engine) {
    engine.registerTemplate(HowToPlay::kTemplateName, [](host::SceneObject& root) {
        kit::stretch(root);
        auto& guide = root.addComponent<HowToPlay>();
        kit::backdrop(root, "Backdrop");
        host::SceneObject& box = kit::box(root, "Box", kBox);
        const std::string language = host::LocalizationTable::instance().currentLanguage();
        kit::label(box, "Title", text("how_to_play"), 52, {0.5f, 1}, {560, 90}, {0, -70})
            .setLanguage(language);
        struct Row {
            const char* phrase;
            std::shared_ptr<host::Sprite> icon;
        };
        const Row rows[] = {
            {"guide_find", kit::ringSprite(96, 9, kit::colors::found)},
            {"guide_time", kit::crossSprite(96, 16, kit::colors::miss)},
            {"guide_zoom", kit::discSprite(96, kit::colors::secondary)},
        };
        float y = kFirstRowY;
        for (const Row& row : rows) {
            host::SceneObject& icon = kit::child(box, std::string("Icon_") + row.phrase);
            kit::rect(icon, {0, 0.5f}, kIcon, {kRowX + kIcon.x / 2, y});
            icon.addComponent<host::UIImage>(row.icon).setRaycastTarget(false);
            auto& line = kit::label(box, row.phrase, text(row.phrase), 30, {0, 0.5f}, {430, 140},
                                    {kRowX + kIcon.x + 24 + 215, y});
            line.setAlignment(host::TextAnchor::MiddleLeft);
            line.setLanguage(language);
            y -= kRowStep;
        }
        auto close = kit::button(box, "CloseButton", text("got_it"), kit::colors::primary,
                                 {0.5f, 0}, {380, 90}, {0, 90});
        close.label.setLanguage(language);
        close.button.onClick().add(&guide, &HowToPlay::Close);
    });
}

void registerMarkerTemplates(host::Engine& engine) {
    // Drawn once; every marker shares the picture.
    auto ring = host::Sprite::ofTexture(
        kit::ringSprite(kRingPixels, kRingThickness, kit::colors::found)->texture, {0.5f, 0.5f},
        kRingPixelsPerUnit);
    auto cross = host::Sprite::ofTexture(
        kit::crossSprite(kCrossPixels, kCrossThickness, kit::colors::miss)->texture, {0.5f, 0.5f},
        kRingPixelsPerUnit);
    engine.registerTemplate(kResultCircleTemplate, [ring](host::SceneObject& root) {
        root.addComponent<host::SpriteRenderer>(ring);
    });
    engine.registerTemplate(kErrorTipTemplate, [cross](host::SceneObject& root) {
        root.addComponent<host::SpriteRenderer>(cross).setSortingOrder(kMissOrder);
        root.addComponent<ErrorTipFadeOut>();
    });
}

void registerGameTemplates(host::Engine& engine) {
    registerRequestRatePanelTemplate(engine);
    registerHowToPlayTemplate(engine);
    registerMarkerTemplates(engine);
}

} // namespace velmora
