#include "host/java/AnswerReceiver.h"

#include "host/java/JniSupport.h"

#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>

namespace host::java {

namespace {

// The process's one sink. Calls hold the lock shared while the sink runs, so that the
// receiver's destructor (exclusive) waits for calls in flight and none starts after it.
std::shared_mutex sinkMutex;
std::unique_ptr<AnswerSink> currentSink;

// Leaves an exception of `exceptionClass` pending for the Java caller. The message is any UTF-8
// (Java's own text, a sink's error) and so is built as a UTF-16 String, not through ThrowNew,
// which takes modified UTF-8. When that fails, the failure's own exception is left pending.
void throwToJava(JNIEnv* env, const char* exceptionClass, const std::string& message) {
    if (env->PushLocalFrame(4) != JNI_OK) {
        return;
    }
    jclass type = env->FindClass(exceptionClass);
    if (!env->ExceptionCheck()) {
        jmethodID constructor = env->GetMethodID(type, "<init>", "(Ljava/lang/String;)V");
        if (!env->ExceptionCheck()) {
            try {
                jstring text = detail::newJavaString(env, message, "sendAnswer");
                auto thrown = static_cast<jthrowable>(env->NewObject(type, constructor, text));
                if (!env->ExceptionCheck()) {
                    env->Throw(thrown);
                }
            } catch (const std::exception&) {
                // newJavaString cleared its exception: fall back to the plain class.
                env->ThrowNew(type, nullptr);
            }
        }
    }
    env->PopLocalFrame(nullptr);
}

void JNICALL sendAnswer(JNIEnv* env, jclass, jstring objectName, jstring methodName,
                        jstring message) noexcept {
    if (!objectName || !methodName) {
        throwToJava(env, "java/lang/NullPointerException",
                    "sendAnswer needs an object name and a method name");
        return;
    }
    std::string object, method, text;
    try {
        object = *detail::readJavaString(env, objectName, "sendAnswer");
        method = *detail::readJavaString(env, methodName, "sendAnswer");
        text = detail::readJavaString(env, message, "sendAnswer").value_or("");
    } catch (const JavaError& e) {
        throwToJava(env, "java/lang/IllegalStateException", e.what());
        return;
    } catch (const std::bad_alloc&) {
        throwToJava(env, "java/lang/OutOfMemoryError", "sendAnswer could not copy the answer");
        return;
    }
    std::string failure;
    {
        std::shared_lock lock(sinkMutex);
        if (!currentSink) {
            failure = "sendAnswer: no receiver is registered";
        } else {
            try {
                (*currentSink)(std::move(object), std::move(method), std::move(text));
            } catch (const std::exception& e) {
                failure = std::string("sendAnswer: the receiver failed: ") + e.what();
            } catch (...) {
                failure = "sendAnswer: the receiver failed";
            }
        }
    }
    if (!failure.empty()) {
        throwToJava(env, "java/lang/IllegalStateException", failure);
    }
}

} // namespace

AnswerReceiver::AnswerReceiver(const JavaBridge& bridge, std::string_view className,
                               AnswerSink sink) {
    const std::string context = std::string(className) + "." + kMethodName + kMethodSignature;
    if (!sink) {
        throw std::invalid_argument(context + ": the answer sink is empty");
    }
    const std::string binaryName = detail::binaryClassName(className, context);
    {
        std::unique_lock lock(sinkMutex);
        if (currentSink) {
            throw std::logic_error(context + ": another answer receiver is registered");
        }
        currentSink = std::make_unique<AnswerSink>(std::move(sink));
    }
    try {
        JNIEnv* env = detail::attachedEnv(bridge.vm());
        detail::LocalFrame frame(env, 2, context);
        jclass type = env->FindClass(binaryName.c_str());
        if (env->ExceptionCheck() || !type) {
            throw detail::takePendingException(env, context);
        }
        const JNINativeMethod method{const_cast<char*>(kMethodName),
                                     const_cast<char*>(kMethodSignature),
                                     reinterpret_cast<void*>(&sendAnswer)};
        if (env->RegisterNatives(type, &method, 1) != JNI_OK || env->ExceptionCheck()) {
            throw detail::takePendingException(env, context);
        }
    } catch (...) {
        std::unique_lock lock(sinkMutex);
        currentSink.reset();
        throw;
    }
}

AnswerReceiver::~AnswerReceiver() {
    std::unique_lock lock(sinkMutex);
    currentSink.reset();
}

} // namespace host::java
