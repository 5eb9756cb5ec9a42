/*
 * Calls static Java methods named by text: callVoid, callBoolean and callString all go through
 * callStatic and differ in what they take from its outcome. callStatic derives the signature,
 * checks the names, gets the thread's JNIEnv, opens a local frame, looks up class and method,
 * converts the arguments and makes the call. A step that fails throws JavaError, and results are
 * copied into C++ values before the frame closes. The bridge itself holds nothing but the JavaVM
 * pointer.
 */
#include "host/java/JavaBridge.h"

#include "host/java/JniSupport.h"

#include <vector>

namespace host::java {

namespace {

// FindClass, the method, the arguments and the result are the call's own references; the
// exception path makes and frees its own in a nested frame.
constexpr jint kFrameCapacity = 4;

// For String this gives only the letter that opens an object descriptor, so methodSignature writes
// that descriptor out in full and asks here just for V and Z.
char resultCode(JavaResult result) {
    switch (result) {
    case JavaResult::Void:
        return 'V';
    case JavaResult::Boolean:
        return 'Z';
    case JavaResult::String:
        break;
    }
    return 'L';
}

// Accepts only '!' to '~' minus the characters listed. A non-ASCII byte fails one of the two
// bounds whether char is signed or not, and barring '<' and '>' refuses "<init>".
void checkMethodName(std::string_view name, const std::string& context) {
    bool ok = !name.empty();
    for (char c : name) {
        ok = ok && c > ' ' && c <= '~' &&
             std::string_view(".;[/()<>").find(c) == std::string_view::npos;
    }
    if (!ok) {
        throw JavaError(context, "malformed Java method name \"" + std::string(name) + "\"");
    }
}

struct CallOutcome {
    bool boolean = false;
    std::optional<std::string> text;
};

CallOutcome callStatic(JavaVM* vm, std::string_view className, std::string_view methodName,
                       JavaArguments arguments, JavaResult result) {
    const std::string signature = methodSignature(arguments, result);
    const std::string context = std::string(className) + "." + std::string(methodName) + signature;
    // Both name checks run before any JNI work, so a malformed name is refused without attaching
    // the thread.
    const std::string binaryName = detail::binaryClassName(className, context);
    checkMethodName(methodName, context);

    JNIEnv* env = detail::attachedEnv(vm);
    // With two arguments the frame asks for 4 + 2 = 6 references, since each String argument needs
    // one of its own.
    detail::LocalFrame frame(env, kFrameCapacity + static_cast<jint>(arguments.size()), context);

    jclass type = env->FindClass(binaryName.c_str());
    if (env->ExceptionCheck() || !type) {
        throw detail::takePendingException(env, context);
    }
    jmethodID method =
        env->GetStaticMethodID(type, std::string(methodName).c_str(), signature.c_str());
    if (env->ExceptionCheck() || !method) {
        throw detail::takePendingException(env, context);
    }

    std::vector<jvalue> values(arguments.size());
    std::size_t i = 0;
    for (const JavaArgument& argument : arguments) {
        jvalue& value = values[i++];
        switch (argument.kind()) {
        case JavaArgument::Kind::String:
            value.l = detail::newJavaString(env, argument.text(), context);
            break;
        case JavaArgument::Kind::Boolean:
            value.z = argument.boolean() ? JNI_TRUE : JNI_FALSE;
            break;
        case JavaArgument::Kind::Int:
            value.i = argument.integer();
            break;
        }
    }

    CallOutcome outcome;
    switch (result) {
    case JavaResult::Void:
        env->CallStaticVoidMethodA(type, method, values.data());
        if (env->ExceptionCheck()) {
            throw detail::takePendingException(env, context);
        }
        break;
    case JavaResult::Boolean:
        // The value means nothing while an exception is pending; the throw below drops the
        // outcome.
        outcome.boolean = env->CallStaticBooleanMethodA(type, method, values.data()) == JNI_TRUE;
        if (env->ExceptionCheck()) {
            throw detail::takePendingException(env, context);
        }
        break;
    case JavaResult::String: {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, method, values.data()));
        if (env->ExceptionCheck()) {
            throw detail::takePendingException(env, context);
        }
        // Copied out here, since the jstring dies with the frame when this function returns.
        outcome.text = detail::readJavaString(env, text, context);
        break;
    }
    }
    return outcome;
}

} // namespace

// A String and an int giving a boolean yield "(Ljava/lang/String;I)Z"; no arguments and Void yield
// "()V".
std::string methodSignature(JavaArguments arguments, JavaResult result) {
    std::string signature = "(";
    for (const JavaArgument& argument : arguments) {
        switch (argument.kind()) {
        case JavaArgument::Kind::String:
            signature += "Ljava/lang/String;";
            break;
        case JavaArgument::Kind::Boolean:
            signature += 'Z';
            break;
        case JavaArgument::Kind::Int:
            signature += 'I';
            break;
        }
    }
    signature += ')';
    signature += result == JavaResult::String ? std::string("Ljava/lang/String;")
                                              : std::string(1, resultCode(result));
    return signature;
}

JavaBridge::JavaBridge(JavaVM* vm) : vm_(vm) {
    if (!vm) {
        throw JavaError("creating the Java bridge", "no JVM was given");
    }
}

// env serves only to reach the JavaVM: a JNIEnv is valid on its own thread alone, while the JavaVM
// may be used from any thread.
JavaBridge JavaBridge::fromEnv(JNIEnv* env) {
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        throw JavaError("creating the Java bridge", "the JNIEnv gives no JVM");
    }
    return JavaBridge(vm);
}

void JavaBridge::callVoid(std::string_view className, std::string_view methodName,
                          JavaArguments arguments) const {
    callStatic(vm_, className, methodName, arguments, JavaResult::Void);
}

bool JavaBridge::callBoolean(std::string_view className, std::string_view methodName,
                             JavaArguments arguments) const {
    return callStatic(vm_, className, methodName, arguments, JavaResult::Boolean).boolean;
}

// An empty Java string gives an empty text, distinct from the missing one that null gives.
std::optional<std::string> JavaBridge::callString(std::string_view className,
                                                  std::string_view methodName,
                                                  JavaArguments arguments) const {
    return callStatic(vm_, className, methodName, arguments, JavaResult::String).text;
}

} // namespace host::java
