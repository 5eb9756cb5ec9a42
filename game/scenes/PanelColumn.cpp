/*
 * Stacks a panel's shown rows with a running offset from its top edge, then sizes the panel to
 * where that offset ends. awake hooks restack into the draw phase, and restack hands each
 * rectangle to placeFromTop. Values are written only when they differ, so a settled panel is left
 * untouched.
 */
#include "game/scenes/PanelColumn.h"

#include "game/scenes/UiKit.h"
#include "host/core/Engine.h"
#include "host/ui/RectTransform.h"

namespace velmora {

namespace {

// Puts a row's centre `below` units under the panel's top edge, in the middle across.
void placeFromTop(host::RectTransform& row, float below) {
    constexpr host::Vec2 kTopMiddle{0.5f, 1};
    if (row.anchorMin() != kTopMiddle || row.anchorMax() != kTopMiddle) {
        row.setAnchors(kTopMiddle, kTopMiddle);
    }
    // Measured to the row's pivot: a row 100 high with pivot 0.5 and below at 20 lands at y -70.
    const float centre = below + row.size().y * (1 - row.pivot().y);
    const host::Vec2 at{row.anchoredPosition().x, -centre};
    if (row.anchoredPosition() != at) {
        row.setAnchoredPosition(at);
    }
}

} // namespace

void PanelColumn::awake() {
    // Before the UI's layout, which then places everything from what this leaves.
    engine().addSystem(host::FramePhase::Draw, ui_kit::kArrangeOrder, *this, "panel column",
                       [this] {
                           if (isActiveAndEnabled()) {
                               restack();
                           }
                       });
}

void PanelColumn::restack() {
    auto* panel = getComponent<host::RectTransform>();
    if (!panel) {
        return;
    }
    float below = top;
    bool first = true;
    for (const host::Handle<host::SceneObject>& row : rows) {
        auto* rect = row ? row->getComponent<host::RectTransform>() : nullptr;
        if (!rect || !row->activeSelf()) {
            continue;
        }
        // Added ahead of each shown row but the first: top 20, gap 10 and two shown rows of 100
        // end at 230.
        if (!first) {
            below += gap;
        }
        first = false;
        placeFromTop(*rect, below);
        below += rect->size().y;
    }
    // Placed even while hidden, so it is already in position when it appears.
    auto* footerRect = footer ? footer->getComponent<host::RectTransform>() : nullptr;
    if (footerRect) {
        placeFromTop(*footerRect, below + gap);
    }
    const bool footerRoom =
        footerRect && (footer->activeSelf() || (footerWith && footerWith->activeSelf()));
    const float height = below + (footerRoom ? footerBottom : bottom);
    if (panel->sizeDelta().y != height) {
        panel->setSizeDelta({panel->sizeDelta().x, height});
    }
}

} // namespace velmora
