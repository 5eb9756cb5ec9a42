/*
 * Moves and scales three pictures as one, from finger gestures and the mouse wheel. The left
 * picture is the reference: scale and position are read from it, corrected against the window
 * measured at start, and then written to all three. Each gesture applies the scale first, then
 * works out a position, closes any gap at the window's edges and applies the result. The
 * magnification label is refreshed last in each frame from the scale actually in place.
 */
#include "game/puzzle/ZoomInOrOut.h"

#include "game/state/TheGame.h"
#include "host/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmora {

namespace {
// Screen points carry their distance in front of the camera; the pictures lie at z = 0, and an
// orthographic camera maps every depth alike.
constexpr float kPictureDepth = 10.0f;
// The label truncates: a hair of tolerance keeps 1.5 from showing as 149% through rounding of
// the scale's product and quotient, while 1.999 still shows 199%.
constexpr float kLabelTolerance = 1e-3f;
} // namespace

void ZoomInOrOut::start() {
    theCamera = host::Camera::main(engine());
    // The resting scale is both the lower zoom bound and the 100% of the label, so the left
    // picture must still be at rest when this runs.
    originScale = srcLeft->sceneObject().localScale().x;
    currentScale = originScale;
    // The window is measured once, in world units; a mask moved or resized later would not be
    // noticed.
    const host::Rect window = mask->worldBounds();
    minX = window.x;
    maxX = window.xMax();
    minY = window.y;
    maxY = window.yMax();
}

void ZoomInOrOut::applyScale(float scale) {
    scaleValue = {scale, scale, 1.0f};
    for (auto* sprite : {srcLeft.get(), srcRight.get(), cover.get()}) {
        if (sprite) {
            sprite->sceneObject().setLocalScale(scaleValue);
        }
    }
}

void ZoomInOrOut::applyPosition(host::Vec3 position) {
    for (auto* sprite : {srcLeft.get(), srcRight.get(), cover.get()}) {
        if (sprite) {
            sprite->sceneObject().setLocalPosition(position);
        }
    }
}

void ZoomInOrOut::ResetZoomIn() {
    // Before start() has run this is the default constant, not a value read from the scene.
    applyScale(originScale);
    localPoint = {0, 0, 0};
    applyPosition(localPoint);
    currentScale = originScale;
}

void ZoomInOrOut::SetZoomIn(host::Vec3 localPos, float zoomScale) {
    // The given values are taken without clamping or edge correction, so the caller must pass a
    // scale and position that belong together, such as a pair read from the two getters.
    currentScale = zoomScale;
    applyScale(zoomScale);
    localPoint = localPos;
    applyPosition(localPoint);
}

float ZoomInOrOut::GetZoomScale() const {
    return srcLeft->sceneObject().localScale().x;
}

host::Vec3 ZoomInOrOut::GetZoomLocalPosition() const {
    return srcLeft->sceneObject().localPosition();
}

void ZoomInOrOut::keepWindowFilled() {
    // The candidate position is put on the left picture first because its world bounds are
    // measured from where it stands; the other two follow only when the caller applies the final
    // position.
    srcLeft->sceneObject().setLocalPosition(localPoint);
    const host::Rect picture = srcLeft->worldBounds();
    // With the window's left edge at -3 and the picture's at -2, a gap of 1 is open, and the
    // picture moves 1 to the left. At the resting scale or above the picture is at least as large
    // as its window, so at most one side per axis can be open and one shift closes it. The shift
    // is a world distance added to a local coordinate, so the two frames must share scale and
    // orientation.
    if (picture.x > minX) {
        localPoint.x -= picture.x - minX;
    } else if (picture.xMax() < maxX) {
        localPoint.x += maxX - picture.xMax();
    }
    if (picture.y > minY) {
        localPoint.y -= picture.y - minY;
    } else if (picture.yMax() < maxY) {
        localPoint.y += maxY - picture.yMax();
    }
}

void ZoomInOrOut::update() {
    host::Input& input = host::Input::of(engine());
    const std::vector<host::Finger> fingers =
        input.fingers({.ignoreStartedOverGui = true, .ignoreOverGui = true});
    if (TheGame::Instance().CurrentState() == GameState::Playing) {
        if (fingers.size() >= 2) {
            currentScale *= host::gesture::pinchScale(fingers);
            // The running scale itself is clamped, so pinching past a bound stores up no excess
            // that would have to be undone before the picture responds again.
            if (currentScale > kMaxZoom * originScale) {
                currentScale = kMaxZoom * originScale;
            } else if (currentScale < originScale) {
                currentScale = originScale;
            }
            applyScale(currentScale);
        }
        // Two fingers come through here as well as one: after a pinch that shrinks the picture,
        // this is the step that closes the edges again.
        if (!fingers.empty()) {
            host::SceneObject& left = srcLeft->sceneObject();
            // The picture's own screen depth is kept and handed back with the moved point, so the
            // trip to the screen and back changes only x and y.
            const host::Vec3 onScreen = theCamera->worldToScreenPoint(left.position());
            screenPoint = onScreen.xy() + host::gesture::screenDelta(fingers);
            const host::Vec3 world =
                theCamera->screenToWorldPoint({screenPoint.x, screenPoint.y, onScreen.z});
            localPoint = left.parent() ? left.parent()->inverseTransformPoint(world) : world;
            localPoint.z = 0.0f;
            keepWindowFilled();
            applyPosition(localPoint);
        }
        zoomWithWheel();
    }
    updateZoomTip();
}

void ZoomInOrOut::zoomWithWheel() {
    const host::WheelTurn& wheel = host::Input::of(engine()).wheel();
    if (wheel.clicks == 0.0f || wheel.isOverGui) {
        return;
    }
    // Starts from the applied scale, which already includes a pinch made in this same frame.
    const float before = GetZoomScale();
    // The step is a power, so equal turns in opposite directions cancel out unless a bound cuts
    // in: two clicks forward give 1.1 × 1.1 = 1.21, two clicks back divide by the same.
    const float after = std::clamp(before * std::pow(kWheelStep, wheel.clicks), originScale,
                                   kMaxZoom * originScale);
    // At a bound the scale cannot change, and leaving here keeps the position unchanged too.
    if (after == before) {
        return;
    }
    // The pointer in the pictures' parent frame, on whichever window it is; elsewhere the zoom
    // goes about the window's centre.
    host::SceneObject& left = srcLeft->sceneObject();
    host::SceneObject* leftParent = left.parent();
    host::SceneObject* rightParent = srcRight ? srcRight->sceneObject().parent() : nullptr;
    auto toFrame = [](host::SceneObject* frame, host::Vec3 world) {
        return frame ? frame->inverseTransformPoint(world) : world;
    };
    auto toWorld = [](host::SceneObject* frame, host::Vec3 local) {
        return frame ? frame->transformPoint(local) : local;
    };
    const host::Rect window{minX, minY, maxX - minX, maxY - minY};
    const host::Vec3 pointer = theCamera->screenToWorldPoint(
        {wheel.screenPosition.x, wheel.screenPosition.y, kPictureDepth});
    host::Vec3 about = toFrame(leftParent, {window.center().x, window.center().y, 0});
    if (window.contains(pointer.xy())) {
        about = toFrame(leftParent, pointer);
    } else if (rightParent) {
        // The right window is tested by carrying the pointer over to the left one: its place in
        // the right parent's frame is read as a place in the left parent's, and that world point
        // is checked against the only window measured.
        const host::Vec3 onRight = toFrame(rightParent, pointer);
        if (window.contains(toWorld(leftParent, onRight).xy())) {
            about = onRight;
        }
    }
    const host::Vec3 position = GetZoomLocalPosition();
    const float ratio = after / before;
    currentScale = after;
    applyScale(after);
    // Keeps the picture point at `about` where it is. With about.x = 2, position.x = 0 and a ratio
    // of 1.1, the new x is 2 - 2 × 1.1 = -0.2; the point that lay 2 from the picture's origin now
    // lies 2.2 from it, again at 2. The edge correction below may still shift it.
    localPoint = {about.x - (about.x - position.x) * ratio,
                  about.y - (about.y - position.y) * ratio, 0.0f};
    keepWindowFilled();
    applyPosition(localPoint);
}

void ZoomInOrOut::updateZoomTip() {
    const float ratio = GetZoomScale() / originScale;
    if (ratio > 1.0f) {
        if (zoomTipBg && !zoomTipBg->activeSelf()) {
            zoomTipBg->setActive(true);
        }
        if (zoomTipText) {
            const int percent = static_cast<int>(std::floor(ratio * 100.0f + kLabelTolerance));
            zoomTipText->setText(std::to_string(percent) + "%");
        }
    } else if (zoomTipBg && zoomTipBg->activeSelf()) {
        zoomTipBg->setActive(false);
    }
}

} // namespace velmora
