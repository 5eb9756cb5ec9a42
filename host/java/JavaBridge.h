// Calls of static Java methods by class and method name, over JNI.
//
// A call names a class by its fully qualified name ("com.example.Plugin"), a method, its
// arguments (String, boolean, int) and its result kind (void, boolean, String); the JNI method
// signature follows from those ("(Ljava/lang/String;Z)V"), so the Java method must declare
// exactly these parameter types, in order, and be static.
//
// What holds for every call:
// - Strings cross as UTF-16 (see Utf16.h): emoji and NUL arrive intact; ill-formed UTF-8 from
//   our side arrives with U+FFFD in place of each broken sequence. An empty string stays empty.
// - The class is looked up afresh and released again on every call; nothing is cached between
//   calls. Every local reference a call makes lives in a local frame of its own that is popped
//   before the call returns or throws, so a thread can make any number of calls.
// - Every JNI function that can raise a Java exception is followed by a check. A pending
//   exception is cleared and thrown as a JavaError carrying the exception's class and message;
//   the next call works as usual.
// - A Java null String result is a missing string.
//
// Threads. Any thread may call. The bridge gets the thread's JNIEnv from the JavaVM; a thread
// that is not attached yet is attached (as a daemon named "native-caller") on its first call
// and detached when it ends. Calls block the calling thread for as long as the Java method runs.
// A thread attached by the JVM itself (Android's main thread, SDL's thread, a JVM started by
// JavaVirtualMachine on this thread) is used as it is and never detached by the bridge.
//
// Class loading. FindClass resolves names with the class loader of the calling context. On the
// desktop that is the system class loader (the class path given to the JVM). On Android the app's
// classes are visible from threads the app's Java code started (SDL's main thread) but not from a
// native thread attached later: call plug-in classes from the engine's main thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <jni.h>
#include <optional>
#include <string>
#include <string_view>

namespace host::java {

// One argument of a Java call: a String, a boolean or an int. Only these types convert; a long,
// a double or a char does not compile instead of narrowing silently.
class JavaArgument {
public:
    enum class Kind { String, Boolean, Int };

    JavaArgument(std::string_view text) : kind_(Kind::String), text_(text) {}
    JavaArgument(const std::string& text) : kind_(Kind::String), text_(text) {}
    JavaArgument(const char* text) : kind_(Kind::String), text_(text) {}
    JavaArgument(bool value) : kind_(Kind::Boolean), boolean_(value) {}
    JavaArgument(std::int32_t value) : kind_(Kind::Int), int_(value) {}
    template <class T> JavaArgument(T) = delete;

    Kind kind() const { return kind_; }
    // Views the caller's text: an argument lives only for the call it is passed to.
    std::string_view text() const { return text_; }
    bool boolean() const { return boolean_; }
    std::int32_t integer() const { return int_; }

private:
    Kind kind_;
    std::string_view text_;
    bool boolean_ = false;
    std::int32_t int_ = 0;
};

using JavaArguments = std::initializer_list<JavaArgument>;

enum class JavaResult { Void, Boolean, String };

// The JNI signature of a static method taking `arguments` and giving `result`.
std::string methodSignature(JavaArguments arguments, JavaResult result);

class JavaBridge {
public:
    explicit JavaBridge(JavaVM* vm);
    // For a platform that hands the engine a JNIEnv (Android's SDL_AndroidGetJNIEnv).
    static JavaBridge fromEnv(JNIEnv* env);

    void callVoid(std::string_view className, std::string_view methodName,
                  JavaArguments arguments = {}) const;
    bool callBoolean(std::string_view className, std::string_view methodName,
                     JavaArguments arguments = {}) const;
    std::optional<std::string> callString(std::string_view className, std::string_view methodName,
                                          JavaArguments arguments = {}) const;

    JavaVM* vm() const { return vm_; }

private:
    JavaVM* vm_;
};

} // namespace host::java
