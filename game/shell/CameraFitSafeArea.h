// Fits the main camera's view to the screen's safe area: once, before the first frame, the view
// is widened so that what filled the screen's height fills the safe area's height, and the camera
// is moved so that what the view's centre showed before shows at the safe area's centre, across
// as well as up and down. Each later change of the component's UI rectangle size moves the camera
// again (the size is not changed again).
//
// The safe area is the one the panels fit to (MyUISafeArea::currentSafeArea), so a development
// run that simulates a phone fits the world to that phone too.
//
// The move is measured from where the camera stood before the first fit, so fitting again after
// a change puts it at the same place for the same safe area instead of stepping further.
//
// Without a main camera, or with a screen or safe area of no height, nothing changes (logged).
#pragma once

#include "host/base/Math.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/render/Camera.h"

namespace velmora {

class CameraFitSafeArea : public host::Component {
public:
    host::Handle<host::Camera> mainCamera;

protected:
    void awake() override;
    void start() override;

private:
    void onRectTransformDimensionsChange();
    void AdjustCameraToSafeArea();

    bool started_ = false;
    host::Vec2 restPosition_{}; // where the camera stood before the first fit
};

} // namespace velmora
