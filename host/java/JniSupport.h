// Pieces shared by the bridge's calls and its native answer method. Internal to host/java.
#pragma once

#include "host/java/JavaError.h"

#include <jni.h>
#include <optional>
#include <string>
#include <string_view>

namespace host::java::detail {

// The calling thread's JNIEnv, attaching the thread (as a daemon, detached again when the thread
// ends) when it is not attached yet. Throws JavaError when the VM refuses.
JNIEnv* attachedEnv(JavaVM* vm);

// Clears the pending Java exception and returns it as an error for `context`. Reading the
// exception's class and message calls Java again; each of those steps is checked on its own, and
// what cannot be read is left out. Makes and frees its own local references.
JavaError takePendingException(JNIEnv* env, const std::string& context);

// A local frame, popped when this goes out of scope (on an exception too): every local
// reference made while it lives is freed then.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity, const std::string& context);
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// A new local java.lang.String holding `text` as UTF-16. Throws JavaError (exception cleared)
// when the text is too long for a Java string or the JVM cannot allocate it.
jstring newJavaString(JNIEnv* env, std::string_view text, const std::string& context);

// The text of a Java string; a null reference gives a missing string. Throws JavaError
// (exception cleared) when reading fails.
std::optional<std::string> readJavaString(JNIEnv* env, jstring text, const std::string& context);

// "com.example.Plugin" -> "com/example/Plugin", after checking that the name is one FindClass
// can take as it stands: non-empty dot-separated parts of printable ASCII without '/', '[', ';'.
std::string binaryClassName(std::string_view className, const std::string& context);

} // namespace host::java::detail
