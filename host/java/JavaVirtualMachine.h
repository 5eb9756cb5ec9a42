// A JVM started inside this process, for the desktop (on Android the app's JVM is given).
//
// The JVM's library (libjvm) is loaded when the JVM starts, not linked: a program that can start
// a JVM still starts and runs without any JDK installed, as long as it does not start one.
//
// One per process, for the life of the process: HotSpot cannot create a second JVM in a process,
// not even after the first was destroyed, so a second start throws. The JVM owns SIGSEGV (it
// uses it for null checks and safepoints): the program must install no handler of its own.
//
// Everything the JVM itself prints (warnings of -Xcheck:jni and of its logging, its error
// reports; not what Java code writes to System.out or System.err) still goes to the stream the
// JVM chose and is also kept, so that a test can look at it (see output()).
#pragma once

#include <jni.h>
#include <string>
#include <vector>

namespace host::java {

struct JavaVirtualMachineOptions {
    // The JVM's shared library; empty: defaultLibrary().
    std::string library;
    // Folders and jars, joined into -Djava.class.path.
    std::vector<std::string> classPath;
    // -Xcheck:jni: the JVM checks every JNI call and warns about misuse (a missing exception
    // check, a local reference overflow).
    bool checkJni = false;
    // Passed to the JVM as they stand ("-Xmx64m", "-Dkey=value").
    std::vector<std::string> extraOptions;
};

class JavaVirtualMachine {
public:
    // Starts the JVM on this thread, which stays attached. Throws std::runtime_error when the JVM
    // does not start (its library cannot be loaded, a bad option, a second JVM).
    explicit JavaVirtualMachine(const JavaVirtualMachineOptions& options);
    // Destroys the JVM: waits for its non-daemon threads. Threads the bridge attached must have
    // ended before.
    ~JavaVirtualMachine();
    JavaVirtualMachine(const JavaVirtualMachine&) = delete;
    JavaVirtualMachine& operator=(const JavaVirtualMachine&) = delete;

    JavaVM* vm() const { return vm_; }

    // The JVM this class started and that is not destroyed yet; nullptr when there is none.
    static JavaVM* current();

    // libjvm of the JDK the program was built against (VELMORA_JAVA_HOME).
    static std::string defaultLibrary();
    // libjvm of the JDK at `javaHome` (its lib/server/libjvm.so).
    static std::string libraryOfJavaHome(const std::string& javaHome);

    // Everything the JVM has printed through its own output since it started.
    static std::string output();

private:
    JavaVM* vm_ = nullptr;
};

} // namespace host::java
