// The desktop game over a Java plug-in (--java-plugin CLASSPATH): a JVM inside the game, and the
// platform dispatcher on AndroidPlatformUtils, calling the plug-in class of the build setting
// VELMORA_PLUGIN_CLASS found on that class path. The plug-in answers through its native method
// sendAnswer and the engine's message channel, as on a phone. So a plug-in can be developed and
// tried without a device.
//
// The JVM comes from $JAVA_HOME when that is set, else from the JDK the game was built with; its
// library is loaded only here, so the game needs no JDK without the option. -Xcheck:jni is on:
// the JVM warns on stderr about any misuse of JNI. At the end of the run the JVM is destroyed,
// which waits for the plug-in's non-daemon threads (as java does at the end of main).
#pragma once

#include "host/core/Engine.h"
#include "host/java/AnswerReceiver.h"
#include "host/java/JavaVirtualMachine.h"

#include <memory>
#include <string>

namespace velmora {

class JavaPluginRun {
public:
    // Starts the JVM and registers the answer method on the plug-in class. Throws
    // std::runtime_error (or host::java::JavaError, one of them) with a text for the user when the
    // JVM does not start or the class or its native declaration is missing.
    explicit JavaPluginRun(const std::string& classPath);
    ~JavaPluginRun();
    JavaPluginRun(const JavaPluginRun&) = delete;
    JavaPluginRun& operator=(const JavaPluginRun&) = delete;

    // The dispatcher's global object, copied from its template the way the home scene's bootstrap
    // copies global objects (an object of that name already there is kept), and the purchase
    // fulfilment listening to it. Its first frame tells the plug-in that the game has started,
    // prepares the advertisements and signs in.
    static void createGlobalObjects(host::Engine& engine);

private:
    std::unique_ptr<host::java::JavaVirtualMachine> machine_;
    std::unique_ptr<host::java::AnswerReceiver> answers_;
};

} // namespace velmora
