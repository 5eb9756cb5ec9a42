// The way back from Java: a native method through which Java code sends answers to the engine.
//
// Registering binds the static native method
//
//     static native void sendAnswer(String objectName, String methodName, String message);
//
// declared by the Java class the caller names, and hands every call of it to a sink as
// (object name, method name, message) in UTF-8. A null message arrives as the empty text; a null
// object or method name is refused with a NullPointerException thrown back to the Java caller,
// and nothing reaches the sink.
//
// The sink runs on the Java thread that sent the answer, which may be any thread, several at
// once; the JVM has attached it already (it is inside a native method). The sink therefore must:
// be safe to call from several threads at once, return quickly (it holds up the Java sender), not
// throw (an exception is turned into an IllegalStateException for the Java caller, and that
// answer is lost), and not call back into Java. Answers one Java thread sends one after another
// reach the sink in that order; answers of different threads are not ordered.
//
// Lifetime: one receiver per process at a time. Once the receiver's destructor has returned, no
// call of the sink is running and none will start; an answer sent afterwards is refused with an
// IllegalStateException ("no receiver"). The native method stays bound to the class.
#pragma once

#include "host/java/JavaBridge.h"

#include <functional>
#include <string>
#include <string_view>

namespace host::java {

using AnswerSink =
    std::function<void(std::string objectName, std::string methodName, std::string message)>;

class AnswerReceiver {
public:
    // Registers the native method on `className` (fully qualified). Throws JavaError when the
    // class or its native declaration is missing, and std::logic_error when another receiver
    // lives.
    AnswerReceiver(const JavaBridge& bridge, std::string_view className, AnswerSink sink);
    ~AnswerReceiver();
    AnswerReceiver(const AnswerReceiver&) = delete;
    AnswerReceiver& operator=(const AnswerReceiver&) = delete;

    static constexpr const char* kMethodName = "sendAnswer";
    static constexpr const char* kMethodSignature =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
};

} // namespace host::java
