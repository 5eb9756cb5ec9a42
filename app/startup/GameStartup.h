// The start-up that every program of the game shares: the desktop program (app/velmora/main.cpp),
// the Android entry point (app/android/) and the browser page (app/velmora-web/). Each program
// brings up its own platform first (SDL, the save file's folder, the window, the phone's screen
// or the page's canvas, a JVM); from there on the game starts the same way. The desktop and
// Android also run their frames and answer the app's lifecycle here; the browser owns its loop.
//
// Main thread only (on Android: SDL's thread, which runs SDL_main).
#pragma once

#include "game/shell/LaunchOptions.h"
#include "host/backend/Display.h"
#include "host/core/Engine.h"
#include "host/services/PreferenceStore.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <string>

namespace velmora {

struct GameStartup {
    // The first scene, the language of this run, the frame count of a check run.
    LaunchOptions options;
    // The on-screen ad simulator among the global objects (a run without native advertisements).
    bool adSimulator = true;
    // The SDL mixer for sound; false keeps the backend already chosen (tests record it).
    bool mixerAudio = true;
    // Runs after the scenes are registered and before the first one opens: global objects a
    // program adds of its own.
    std::function<void(host::Engine&)> beforeFirstScene;
};

// What the launch options set before anything else: whether this is a development run, and the
// phone whose screen is simulated.
void useLaunchOptions(const LaunchOptions& options);

// The save file in `dataDir`, locked for the run; nullptr with the reason in `problem` when it
// cannot be used (another game holds it, the folder is not writable).
std::unique_ptr<host::FilePreferenceStore> openSaveFile(const std::string& dataDir,
                                                        std::string& problem);
// The same, handed to the services; false when it cannot be used.
bool useSaveFile(const std::string& dataDir, std::string& problem);

// Installs the message channel (native answers are delivered, or dropped and logged, every frame
// from now on), chooses the sound, loads the texts in the player's language (or the one the
// options name), registers the scenes and opens the first one.
void startGame(host::Engine& engine, const GameStartup& startup);

// A back press that no screen takes ends the run (on a phone the system's back key, on the
// desktop Escape): the screens take it while anything is open over them and during a stage, so
// this is back on the home screen with nothing open.
void quitOnBack(host::Engine& engine);

// A phone sending the app to the background and bringing it back, and on the desktop the window
// being minimized and restored, as the engine's pause and resume.
void forwardAppEvents(host::Engine& engine, const SDL_Event& event);

// Runs frames until the app is asked to quit, at the display's refresh rate, each frame stepped by
// the time it took (a stall, a dragged window or a debugger, counts as at most kLongestFrame). With
// options.frames set, stops after that many frames, writing options.screenshot just before. False
// when that screenshot could not be written.
inline constexpr float kLongestFrame = 0.1f;
bool runFrames(host::Engine& engine, host::Display& display, const LaunchOptions& options);

// Ends the run: the app's quit to every component. Its owner then destroys the engine.
void endGame(host::Engine& engine);

} // namespace velmora
