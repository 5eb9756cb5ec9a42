#include "game/shell/CameraFitSafeArea.h"

#include "game/shell/MyUISafeArea.h"
#include "host/base/Log.h"
#include "host/core/SceneObject.h"
#include "host/services/Services.h"
#include "host/ui/RectTransform.h"

namespace velmora {

void CameraFitSafeArea::awake() {
    if (auto* rect = getComponent<host::RectTransform>()) {
        rect->addDimensionsListener(this, &CameraFitSafeArea::onRectTransformDimensionsChange);
    }
}

void CameraFitSafeArea::start() {
    mainCamera = host::Camera::main(engine());
    if (!mainCamera) {
        host::log::error("CameraFitSafeArea on ", sceneObject().name(),
                         ": the scene has no main camera");
        return;
    }
    const host::ScreenInfo& screen = host::Services::screen();
    const host::Rect safeArea = MyUISafeArea::currentSafeArea();
    // The safe area's height divides below; the negated test refuses a NaN as well as zero.
    if (screen.height() <= 0 || !(safeArea.height > 0)) {
        host::log::error("CameraFitSafeArea on ", sceneObject().name(),
                         ": the screen or its safe area has no height");
        return;
    }
    restPosition_ = mainCamera->sceneObject().position().xy();
    started_ = true;
    // A screen 2436 high with a safe area 2202 high gives about 1.106, so a size of 5 becomes
    // about 5.53. It multiplies the present size, so a second run would enlarge the view again.
    const float ratio = static_cast<float>(screen.height()) / safeArea.height;
    mainCamera->setOrthographicSize(ratio * mainCamera->orthographicSize());
    // Comes after the size change because the conversion from screen to world depends on the size.
    AdjustCameraToSafeArea();
}

void CameraFitSafeArea::onRectTransformDimensionsChange() {
    // The listener exists before start has run; until then there is no rest position to measure
    // from.
    if (started_ && mainCamera) {
        AdjustCameraToSafeArea();
    }
}

void CameraFitSafeArea::AdjustCameraToSafeArea() {
    const host::Rect safeArea = MyUISafeArea::currentSafeArea();
    const host::Vec2 centre{safeArea.x + safeArea.width * 0.5f,
                            safeArea.y + safeArea.height * 0.5f};
    host::Camera& camera = *mainCamera;
    host::SceneObject& object = camera.sceneObject();
    const host::Vec3 now = object.position();
    const host::Vec3 p = camera.screenToWorldPoint({centre.x, centre.y, camera.nearClipPlane()});
    // The safe area's centre relative to the view's centre, in world units. The camera moves
    // the other way on both axes, so that what lay at the view's centre shows at the safe
    // area's centre: a notch at the top moves the world down, one at the left moves it right.
    const host::Vec2 shift{p.x - now.x, p.y - now.y};
    object.setPosition({restPosition_.x - shift.x, restPosition_.y - shift.y, now.z});
}

} // namespace velmora
