// The game scene "VGameScene": the picture pair in two masked windows, the stage's labels and
// clock around them, the help items, the coin counter, and every panel of play, all wired to
// GameLogic, GameContainer and ZoomInOrOut.
//
// Layout (GameSceneLayout): the safe area less a top bar and a bottom bar of UI holds the two
// windows, side by side on a wide screen and one above the other on a tall one, each as large as
// the room allows at the pictures' aspect; at the resting scale each picture fills its window.
// The scene follows the screen: a change of its size or safe area (a phone turned, a window
// resized, a simulated notch) lays it out again for the new shape at once, at any moment of a
// stage, with its finds, its clock, its zoom and whatever panel is open kept as they were.
//
// The world does not follow the screen's shape: the left window and its picture stand at one
// world place and size on every screen, the place the game's portrait shape (9:16, no notch)
// gives them. The right window's place (beside or below) and the camera fit the screen around
// that, so a point of the left picture has one world point on every screen, and the found places
// the stage stores as world points come back on the same differences after the phone is turned
// or the window takes another shape.
#pragma once

#include "host/base/Math.h"
#include "host/core/Engine.h"

namespace velmora {

// Where the windows and the camera go for a screen, in world units.
struct GameSceneLayout {
    // The shape whose layout fixes the left window's world place on every screen: the desktop
    // window's and the browser page's default, and what earlier versions stored points at.
    static constexpr host::Vec2 kPortraitShape{540, 960};

    bool wide = false;     // side by side
    host::Vec2 windowSize; // each window, world units; the same on every screen
    host::Vec3 leftWindow; // window centres (z = 0); the left one the same on every screen
    host::Vec3 rightWindow;
    float restingScale = 1.0f; // the pictures' scale that fills a window; the same everywhere
    host::Vec3 cameraCentre;   // the world point at the screen's centre (z = 0)
    float cameraSize = 5.0f;   // the camera's orthographic size
    float worldPerView = 1.0f; // world units per tenth of the screen's height
    float canvasScale = 1.0f;  // canvas reference units to screen pixels
    float topBar = 0.0f;       // bar heights, canvas units
    float bottomBar = 0.0f;

    // pictureSize: a stage picture's size in world units at scale 1. The windows come out where
    // they are on screen whatever the shape; only the camera's view of the world changes.
    static GameSceneLayout forScreen(host::Vec2 screen, host::Rect safeArea,
                                     host::Vec2 pictureSize);
};

// Registers the scene and the templates it uses (the dialogs, the markers, the coin store, the
// global objects). withAdSimulator puts the on-screen ad simulator among the global objects the
// scene makes when it is entered first.
void registerGameScene(host::Engine& engine, bool withAdSimulator = false);

} // namespace velmora
