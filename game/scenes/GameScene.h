// The game scene "VGameScene": the picture pair in two masked windows, the stage's labels and
// clock around them, the help items, the coin counter, and every panel of play, all wired to
// GameLogic, GameContainer and ZoomInOrOut.
//
// Layout (GameSceneLayout): the safe area less a top bar and a bottom bar of UI holds the two
// windows, side by side on a wide screen and one above the other on a tall one, each as large as
// the room allows at the pictures' aspect; at the resting scale each picture fills its window.
#pragma once

#include "host/base/Math.h"
#include "host/core/Engine.h"

namespace velmora {

// Where the windows go for a screen, in world units of the scene's camera.
struct GameSceneLayout {
    bool wide = false;     // side by side
    host::Vec2 windowSize; // each window, world units
    host::Vec3 leftWindow; // window centres (z = 0)
    host::Vec3 rightWindow;
    float restingScale = 1.0f; // the pictures' scale that fills a window
    float cameraSize = 5.0f;   // the camera's orthographic size
    float canvasScale = 1.0f;  // canvas reference units to screen pixels
    float topBar = 0.0f;       // bar heights, canvas units
    float bottomBar = 0.0f;

    // pictureSize: a stage picture's size in world units at scale 1.
    static GameSceneLayout forScreen(host::Vec2 screen, host::Rect safeArea,
                                     host::Vec2 pictureSize);
};

// Registers the scene and the templates it uses (the dialogs, the markers, the coin store, the
// global objects). withAdSimulator puts the on-screen ad simulator among the global objects the
// scene makes when it is entered first.
void registerGameScene(host::Engine& engine, bool withAdSimulator = false);

} // namespace velmora
