/*
 * Works out how many screen pixels one reference unit takes and, from that, the canvas size in
 * units. The screen is read anew on each call, so a resize needs no notification here.
 */
#include "host/ui/Canvas.h"

#include "host/core/SceneObject.h"
#include "host/services/Services.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace host {

float CanvasScaler::scaleFactorFor(Vec2 screen) const {
    // The logarithms below need positive ratios, so an unusable size gives the neutral factor.
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1.0f;
    }
    const float t = std::clamp(match_, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    // For a 1600 by 600 screen against 800 by 600 the logs are 1 and 0; match 0.5 gives 2 to the
    // power 0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = getComponent<CanvasScaler>();
    if (!scaler) {
        return 1.0f;
    }
    const ScreenInfo& screen = Services::screen();
    const float k = scaler->scaleFactorFor(
        {static_cast<float>(screen.width()), static_cast<float>(screen.height())});
    // size() divides by this result, so it must stay above zero.
    return k > 0.0f ? k : 1.0f;
}

Vec2 Canvas::size() const {
    const ScreenInfo& screen = Services::screen();
    const float k = scaleFactor();
    return {static_cast<float>(screen.width()) / k, static_cast<float>(screen.height()) / k};
}

RectTransform& Canvas::rectTransform() const {
    RectTransform* rect = getComponent<RectTransform>();
    if (!rect) {
        rect = &sceneObject().addComponent<RectTransform>();
    }
    return *rect;
}

void Canvas::awake() {
    rectTransform();
    UiSystem::of(engine()).registerCanvas(*this);
}

} // namespace host
