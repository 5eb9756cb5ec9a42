// The Android entry point. SDL's Java activity loads this library ("main", after SDL2 and its
// companions) and runs SDL_main on SDLThread, a thread of the app's Java code, whose JNIEnv sees
// the app's classes and so the native plug-in. See docs/android.md.
#include "app/android/AndroidGame.h"
#include "host/services/PreferenceStore.h"

#include <SDL.h>
#include <SDL_main.h>
#include <string>

#ifdef __ANDROID__
#include <SDL_system.h>
#else
#include "host/java/JavaVirtualMachine.h"
#endif

extern "C" int SDL_main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    velmora::android::AndroidGameSetup setup;
#ifdef __ANDROID__
    setup.env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    const char* storage = SDL_AndroidGetInternalStoragePath();
    setup.dataDir = storage ? storage : "";
#else
    // Off the phone: the JVM this process started, on this thread, if there is one.
    if (JavaVM* vm = host::java::JavaVirtualMachine::current()) {
        void* env = nullptr;
        if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) {
            setup.env = static_cast<JNIEnv*>(env);
        }
    }
    setup.dataDir = host::defaultDataDir();
#endif
    return velmora::android::runAndroidGame(setup);
}
