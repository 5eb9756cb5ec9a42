// One-call attachments of the shell's presentation pieces, for the builders of scenes and
// templates:
//
//   addPressFeedback(button);                        // every button of a screen
//   SceneObject& safe = addSafeAreaPanel(canvasObject); // build the screen's UI under `safe`
//   addCameraFit(safe);                              // once per scene with a world camera
//   addDeveloperAids(engine);                        // the program does this for --dev runs
#pragma once

#include "game/shell/ButtonClickScaleAnimator.h"
#include "game/shell/CameraFitSafeArea.h"
#include "game/shell/MyUISafeArea.h"
#include "host/base/Math.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/ui/Button.h"

#include <string>

namespace velmora {

// The screen every layout of the game is drawn for, in canvas units: 750 across and 1334 high
// (a phone held upright); a canvas scaler maps it onto the real screen.
inline constexpr host::Vec2 kReferenceScreen{750, 1334};

// Pressed and released scales on the button's own object (1.2 and 1 unless changed on the
// returned component).
ButtonClickScaleAnimator& addPressFeedback(host::Button& button);

// A child of `parent` (a canvas or a UI rectangle) stretched over it, kept by MyUISafeArea to
// the screen's safe area; the returned object is where the screen's controls go.
host::SceneObject& addSafeAreaPanel(host::SceneObject& parent, const std::string& name = "SafeArea",
                                    bool conformX = true, bool conformY = true);

// Fits the main camera to the safe area before the first frame; `holder` should carry a UI
// rectangle that follows the screen (a canvas or a safe-area panel), whose size changes move
// the camera again.
CameraFitSafeArea& addCameraFit(host::SceneObject& holder);

inline constexpr const char* kDeveloperAidsName = "DeveloperAids";
// A kept-alive object with its own canvas over every scene: the frame-rate label at the bottom
// left of the safe area, and the screenshot key (TakeScreenShot; set its pathPrefix first).
host::SceneObject& addDeveloperAids(host::Engine& engine);

} // namespace velmora
