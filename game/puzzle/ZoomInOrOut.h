// Pinch zoom and drag of the picture pair, with the magnification label.
//
// The two origin pictures and the cover sit under parents of identical placement, one per
// window, so one local position and one uniform scale serve all three and both windows always
// show the same part of the picture. The scale stays within [originScale, 2 × originScale] and
// each drag is corrected so that the left picture always covers its window (`mask`), which the
// resting scale guarantees at rest. Fingers that started over, or are now over, a UI element are
// left out, and fingers only act while the run state is Playing; the label follows the applied
// scale in every state.
//
// The desktop's mouse wheel zooms too, about the picture point under the pointer, within the
// same bounds and with the same edge correction; a wheel turned over the UI does nothing.
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/render/Camera.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/render/WorldText.h"

namespace velmora {

class ZoomInOrOut : public host::Component {
public:
    // Must equal the pictures' resting scale in the scene: it serves a reset made before this
    // component has read the real value.
    static constexpr float kDefaultOriginScale = 1.242188f;
    static constexpr float kMaxZoom = 2.0f;
    // One wheel click multiplies the scale by this.
    static constexpr float kWheelStep = 1.1f;

    host::Handle<host::Camera> theCamera;
    // Set by the scene.
    host::Handle<host::SpriteMask> mask;
    host::Handle<host::SpriteRenderer> srcLeft;
    host::Handle<host::SpriteRenderer> srcRight;
    host::Handle<host::SpriteRenderer> cover;
    host::Handle<host::SceneObject> zoomTipBg;
    host::Handle<host::WorldText> zoomTipText;

    float originScale = kDefaultOriginScale;
    float currentScale = kDefaultOriginScale;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    host::Vec3 scaleValue{1, 1, 1};
    host::Vec2 screenPoint{};
    host::Vec3 localPoint{};

    void ResetZoomIn();
    void SetZoomIn(host::Vec3 localPos, float zoomScale);
    float GetZoomScale() const;
    host::Vec3 GetZoomLocalPosition() const;

protected:
    void start() override;
    void update() override;

private:
    void applyScale(float scale);
    void applyPosition(host::Vec3 position);
    // Moves localPoint so that the left picture covers the window again (one shift per axis).
    void keepWindowFilled();
    void zoomWithWheel();
    void updateZoomTip();
};

} // namespace velmora
