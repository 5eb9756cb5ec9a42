// The game on Android: what SDL_main (AndroidMain.cpp) runs on SDL's thread, the app's main
// thread for the game. See docs/android.md.
//
// Before the first scene the native plug-in's answers are connected: the plug-in class's
// native method sendAnswer is registered (AndroidPlatformUtils::ConnectAnswers) and posts every
// answer into the engine's message channel, which delivers it to the dispatcher on this thread.
// That receiver is made on the first start and kept for the rest of the process: SDL may run
// SDL_main again in the same process after the activity was finished, and the plug-in's threads
// may still answer in between, which then waits in the channel instead of failing in the
// plug-in's thread. The dispatcher calls the plug-in over the same JNIEnv's JVM. Then the game
// starts as the desktop program starts it (app/startup/GameStartup.h), at the home screen and
// without the on-screen ad simulator: the plug-in shows the advertisements.
//
// When the JNIEnv gives no JVM, or the plug-in class or its sendAnswer declaration is missing,
// the error is logged and the game runs without native services: the dispatcher refuses every
// request and nothing waits for an answer that cannot come.
#pragma once

#include "app/startup/GameStartup.h"
#include "host/java/AnswerReceiver.h"

#include <functional>
#include <jni.h>
#include <string>

namespace velmora::android {

struct AndroidGameSetup {
    // The JNIEnv of this thread: on a phone SDL_AndroidGetJNIEnv(), SDL's thread, which sees the
    // app's classes; elsewhere one of a JVM this process started.
    JNIEnv* env = nullptr;
    // Where the save file lives: the app's internal storage on a phone.
    std::string dataDir;
    // The SDL mixer for sound; false keeps the backend already chosen (tests record it).
    bool mixerAudio = true;
    // Runs after the scenes are registered and before the first one opens
    // (GameStartup::beforeFirstScene); empty on a phone.
    std::function<void(host::Engine&)> beforeFirstScene;
};

class AndroidGame {
public:
    // Connects the answers, points the dispatcher at the plug-in, opens the save file and the
    // home screen, in the engine given (a window or headless display already open for it).
    // Throws std::runtime_error when the save file cannot be used, and passes on what the start
    // of the game throws; either way the dispatcher's platform and the save file are given back
    // first, as by the destructor (end the engine after it all the same).
    AndroidGame(host::Engine& engine, const AndroidGameSetup& setup);
    // Gives the save file back (a later start in this process locks it again) and leaves the
    // receiver connected for that start. End the engine first (endGame, then destroy it).
    ~AndroidGame() = default;
    AndroidGame(const AndroidGame&) = delete;
    AndroidGame& operator=(const AndroidGame&) = delete;

    // Empty when the plug-in is connected; else why the game runs without native services.
    const std::string& pluginProblem() const { return pluginProblem_; }

    // The process's answer receiver, once a start connected it; nullptr before.
    static host::java::AnswerReceiver* connectedAnswers();
    // Unregisters the answers' sink (answers are refused in Java from then on), for a process
    // that goes on without the game (tests); the next AndroidGame connects them again.
    static void disconnectAnswers();

private:
    // Takes back what the start installs in the process, the dispatcher's platform and the save
    // file: when the game ends, and also when its constructor throws half-way, since a member
    // made before the constructor's body is destroyed then.
    struct Installed {
        Installed() = default;
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        ~Installed();
    };

    Installed installed_;
    std::string pluginProblem_;
};

// SDL_main's work: SDL, a window filling the screen, the game from `setup`, its frames until the
// app quits, and the end of the run. Returns the exit status (0, or 1 with the reason logged).
int runAndroidGame(const AndroidGameSetup& setup);

} // namespace velmora::android
