#include "game/scenes/GameTemplates.h"

#include "game/puzzle/ErrorTipFadeOut.h"
#include "game/puzzle/GameLogic.h"
#include "game/puzzle/HowToPlay.h"
#include "game/scenes/UiKit.h"
#include "host/l10n/LocalizationTable.h"
#include "host/render/SpriteRenderer.h"

namespace velmora {

namespace {
using host::Vec2;
using namespace ui_kit;

// The guide, in canvas units; rows from the middle of the panel.
constexpr Vec2 kBox{640, 800};
constexpr Vec2 kTitleSize{560, 90};
constexpr Vec2 kTitleAt{0, -71}; // on the panel's header band
constexpr Vec2 kIcon{96, 96};
constexpr float kRowX = 60;
constexpr float kFirstRowY = 170;
constexpr float kRowStep = 150;
constexpr Vec2 kRowText{420, 140};
constexpr float kCloseY = 90; // from the bottom

// The markers' pictures are drawn at 200 pixels per unit: the found ring 0.6 × 0.6 local units
// at scale 1 (120 pixels), the miss cross 0.45 units (90 pixels).
constexpr float kMarkerPixelsPerUnit = 200.0f;
constexpr int kMissOrder = -85;

std::string text(const char* phrase) {
    return host::LocalizationTable::instance().text(phrase);
}

// The picture as a world sprite of its own, centred, at the markers' density; nullptr stays
// nullptr (the missing file was reported).
std::shared_ptr<host::Sprite> markerSprite(const char* name) {
    const std::shared_ptr<host::Sprite> drawn = picture(name);
    return drawn ? host::Sprite::ofTexture(drawn->texture, {0.5f, 0.5f}, kMarkerPixelsPerUnit)
                 : nullptr;
}
} // namespace

void registerHowToPlayTemplate(host::Engine& engine) {
    engine.registerTemplate(HowToPlay::kTemplateName, [](host::SceneObject& root) {
        stretch(root);
        auto& guide = root.addComponent<HowToPlay>();
        dimmed(stretched(root, "Backdrop"));
        host::SceneObject& box = panel(root, "Box", "ui/guide_panel", kBox);
        const std::string language = host::LocalizationTable::instance().currentLanguage();
        host::SceneObject& title = rectObject(box, "Title", {0.5f, 1}, kTitleSize, kTitleAt);
        label(title, text("how_to_play"), {48, colors::text, true, 3, colors::titleEdge})
            .setLanguage(language);
        struct Row {
            const char* phrase;
            const char* icon;
        };
        const Row rows[] = {
            {"guide_find", "ui/guide_find"},
            {"guide_time", "ui/guide_miss"},
            {"guide_zoom", "ui/guide_zoom"},
        };
        // A language read from right to left has its rows mirrored: the icon on the right, the
        // lines set flush to it.
        const bool mirrored = readsRightToLeft(language);
        const Vec2 edge{mirrored ? 1.0f : 0.0f, 0.5f};
        const float side = mirrored ? -1.0f : 1.0f;
        float y = kFirstRowY;
        for (const Row& row : rows) {
            host::SceneObject& icon = rectObject(box, std::string("Icon_") + row.phrase, edge,
                                                 kIcon, {side * (kRowX + kIcon.x / 2), y});
            image(icon, row.icon).setRaycastTarget(false);
            host::SceneObject& line =
                rectObject(box, row.phrase, edge, kRowText,
                           {side * (kRowX + kIcon.x + 24 + kRowText.x / 2), y});
            auto& words = label(line, text(row.phrase), {30, colors::brownText, false});
            words.setAlignment(mirrored ? host::TextAnchor::MiddleRight
                                        : host::TextAnchor::MiddleLeft);
            words.setLanguage(language);
            y -= kRowStep;
        }
        auto close =
            button(box, "CloseButton", Face::Orange, text("got_it"), {0.5f, 0}, {0, kCloseY});
        close.label.setLanguage(language);
        close.button.onClick().add(&guide, &HowToPlay::Close);
    });
}

void registerMarkerTemplates(host::Engine& engine) {
    // Loaded once; every marker shares the picture.
    auto ring = markerSprite("ui/found_ring");
    auto cross = markerSprite("ui/miss_cross");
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
