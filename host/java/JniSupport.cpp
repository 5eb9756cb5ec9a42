/*
 * Carries the JNI steps that Java calls share: getting a JNIEnv for the thread, scoping local
 * references, converting strings and class names, and turning a pending Java exception into a
 * JavaError. takePendingException clears the exception first and then asks Java for its class and
 * message through callStringGetter. That getter clears its own failures and gives a missing text,
 * so a failed look at one exception does not replace it with another.
 */
#include "host/java/JniSupport.h"

#include "host/java/Utf16.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace host::java::detail {

namespace {

// Detaches a thread the bridge attached, when that thread ends.
struct AttachedThread {
    // Set only by attachedEnv after it attached the thread itself; null means the thread is not
    // ours to detach.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local AttachedThread attachedThread;

// Calls a no-argument String method of `object` (the class's getName, the throwable's
// getMessage); missing when the call itself fails or gives null. Leaves no exception pending.
std::optional<std::string> callStringGetter(JNIEnv* env, jobject object, const char* owner,
                                            const char* method) {
    jclass ownerClass = env->FindClass(owner);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    jmethodID id = env->GetMethodID(ownerClass, method, "()Ljava/lang/String;");
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    // The id comes from the owner class, but the call is virtual: an overridden getMessage runs,
    // and it may throw in turn.
    auto text = static_cast<jstring>(env->CallObjectMethod(object, id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    if (!text) {
        return std::nullopt;
    }
    // Read without readJavaString: its failure path would come back here.
    const jsize length = env->GetStringLength(text);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    std::vector<jchar> chars(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, chars.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    return utf16ToUtf8(std::u16string(chars.begin(), chars.end()));
}

} // namespace

JNIEnv* attachedEnv(JavaVM* vm) {
    if (!vm) {
        throw JavaError("attaching to the JVM", "no JVM is available");
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    // A thread that is already attached returns here without touching attachedThread: one attached
    // by others stays unmarked, one attached below keeps its mark.
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (status != JNI_EDETACHED) {
        throw JavaError("attaching to the JVM", "the JVM does not support JNI 1.6");
    }
    JavaVMAttachArgs args{};
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("native-caller");
    args.group = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares the out parameter as JNIEnv**, the desktop one as void**.
    JNIEnv* attached = nullptr;
    const jint result = vm->AttachCurrentThreadAsDaemon(&attached, &args);
#else
    void* attached = nullptr;
    const jint result = vm->AttachCurrentThreadAsDaemon(&attached, &args);
#endif
    if (result != JNI_OK || !attached) {
        throw JavaError("attaching to the JVM",
                        "AttachCurrentThread failed with " + std::to_string(result));
    }
    attachedThread.vm = vm;
    return static_cast<JNIEnv*>(attached);
}

JavaError takePendingException(JNIEnv* env, const std::string& context) {
    // The local reference keeps the throwable usable after the clear, which must come before the
    // lookups and method calls below: JNI does not allow those while an exception is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown) {
        return JavaError(context, "the JNI call failed without a Java exception");
    }
    std::string exceptionClass;
    std::optional<std::string> message;
    // At most five references are made inside: the throwable's class, two classes from FindClass
    // and two strings, so 8 is enough.
    if (env->PushLocalFrame(8) == JNI_OK) {
        jclass thrownClass = env->GetObjectClass(thrown);
        exceptionClass = callStringGetter(env, thrownClass, "java/lang/Class", "getName")
                             .value_or("java.lang.Throwable");
        message = callStringGetter(env, thrown, "java/lang/Throwable", "getMessage");
        env->PopLocalFrame(nullptr);
    } else {
        // Without room for a frame the throwable is not examined, and the error names the memory
        // failure instead.
        env->ExceptionClear();
        exceptionClass = "java.lang.OutOfMemoryError";
    }
    // Made before the frame was pushed, so popping the frame did not free it.
    env->DeleteLocalRef(thrown);
    return JavaError(context, std::move(exceptionClass), std::move(message));
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity, const std::string& context) : env_(env) {
    // When this throws, the destructor does not run, so no frame is popped that was never pushed.
    if (env->PushLocalFrame(capacity) != JNI_OK) {
        throw takePendingException(env, context);
    }
}

jstring newJavaString(JNIEnv* env, std::string_view text, const std::string& context) {
    // A UTF-16 text never has more code units than its UTF-8 form has bytes.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        throw JavaError(context, "a text of " + std::to_string(text.size()) +
                                     " bytes is too long for a Java string");
    }
    const std::u16string units = utf8ToUtf16(text);
    const std::vector<jchar> chars(units.begin(), units.end());
    jstring result = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    if (env->ExceptionCheck() || !result) {
        throw takePendingException(env, context);
    }
    return result;
}

std::optional<std::string> readJavaString(JNIEnv* env, jstring text, const std::string& context) {
    if (!text) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    if (env->ExceptionCheck()) {
        throw takePendingException(env, context);
    }
    std::vector<jchar> chars(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, chars.data());
    if (env->ExceptionCheck()) {
        throw takePendingException(env, context);
    }
    return utf16ToUtf8(std::u16string(chars.begin(), chars.end()));
}

std::string binaryClassName(std::string_view className, const std::string& context) {
    std::string name(className);
    // True while the current part has no characters yet. In "a..b" the second dot finds it true
    // and breaks out, in "a." the loop ends with it true, and an empty name never clears it; all
    // three are refused below.
    bool partEmpty = true;
    for (char& c : name) {
        if (c == '.') {
            if (partEmpty) {
                break;
            }
            c = '/';
            partEmpty = true;
        } else if (c > ' ' && c <= '~' && c != '/' && c != '[' && c != ';') {
            partEmpty = false;
        } else {
            throw JavaError(context,
                            "malformed Java class name \"" + std::string(className) + "\"");
        }
    }
    if (partEmpty) {
        throw JavaError(context, "malformed Java class name \"" + std::string(className) + "\"");
    }
    return name;
}

} // namespace host::java::detail
