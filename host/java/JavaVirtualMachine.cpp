/*
 * Loads the JVM library at run time, starts one JVM in the process and keeps a copy of what it
 * prints. The constructor claims the started flag, loads the library, gathers the options, creates
 * the JVM and last publishes it in running, which current() reads. The destructor clears running
 * but leaves started set, so no second JVM can follow. Printed text comes in through printHook and
 * is read back by output(), both under outputMutex.
 */
#include "host/java/JavaVirtualMachine.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <stdexcept>

namespace host::java {

namespace {

std::atomic<bool> started{false};
std::atomic<JavaVM*> running{nullptr};

using CreateJavaVM = jint(JNICALL*)(JavaVM**, void**, void*);

// The library stays loaded until the process ends: a JVM cannot be unloaded, not even after
// DestroyJavaVM.
CreateJavaVM loadCreateJavaVM(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        // dlerror() clears its state when read, so its text is fetched once and kept.
        const char* why = dlerror();
        throw std::runtime_error("cannot load the JVM library " + library + ": " +
                                 (why ? why : "unknown reason"));
    }
    void* symbol = dlsym(handle, "JNI_CreateJavaVM");
    if (!symbol) {
        throw std::runtime_error("the JVM library " + library + " has no JNI_CreateJavaVM");
    }
    return reinterpret_cast<CreateJavaVM>(symbol);
}
std::mutex outputMutex;
std::string& capturedOutput() {
    static auto* text = new std::string; // outlives static destruction: JVM threads may print late
    return *text;
}

// The JVM's vfprintf hook: every line HotSpot prints itself passes here.
jint JNICALL printHook(FILE* stream, const char* format, va_list args) {
    // vsnprintf uses up a va_list, so the measuring pass works on a copy and args stays whole for
    // a second pass.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        return length;
    }
    std::string text;
    // A text of 511 characters still fits with its terminator; one of 512 was cut off and is
    // formatted again into 513 bytes, then trimmed to 512.
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    {
        std::lock_guard lock(outputMutex);
        capturedOutput() += text;
    }
    std::fwrite(text.data(), 1, text.size(), stream == stdout ? stdout : stderr);
    return length;
}

} // namespace

JavaVirtualMachine::JavaVirtualMachine(const JavaVirtualMachineOptions& options) {
    // The exchange lets only one of several threads starting at once get past.
    if (started.exchange(true)) {
        throw std::runtime_error("a JVM was already started in this process");
    }
    // A library that fails to load leaves the process free to try another one.
    CreateJavaVM create = nullptr;
    try {
        create = loadCreateJavaVM(options.library.empty() ? defaultLibrary() : options.library);
    } catch (...) {
        started = false;
        throw;
    }
    std::vector<std::string> texts;
    if (!options.classPath.empty()) {
        std::string path = "-Djava.class.path=";
        for (std::size_t i = 0; i < options.classPath.size(); ++i) {
            path += (i ? ":" : "") + options.classPath[i];
        }
        texts.push_back(path);
    }
    if (options.checkJni) {
        texts.emplace_back("-Xcheck:jni");
    }
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());

    std::vector<JavaVMOption> jvmOptions;
    // Each option points into its string in texts, so texts must be complete before this loop and
    // outlive the create call: a later push_back could move the characters.
    for (std::string& text : texts) {
        jvmOptions.push_back({text.data(), nullptr});
    }
    jvmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&printHook)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // An unknown option makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint result = create(&vm_, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        vm_ = nullptr;
        throw std::runtime_error("the JVM did not start (JNI_CreateJavaVM returned " +
                                 std::to_string(result) + ")");
    }
    running = vm_;
}

JavaVirtualMachine::~JavaVirtualMachine() {
    // Cleared first, because DestroyJavaVM can block while non-daemon threads end, and current()
    // must not hand out a JVM on its way down.
    running = nullptr;
    vm_->DestroyJavaVM();
}

JavaVM* JavaVirtualMachine::current() {
    return running;
}

std::string JavaVirtualMachine::defaultLibrary() {
    return VELMORA_JVM_LIBRARY;
}

std::string JavaVirtualMachine::libraryOfJavaHome(const std::string& javaHome) {
    return javaHome + "/lib/server/libjvm.so";
}

std::string JavaVirtualMachine::output() {
    std::lock_guard lock(outputMutex);
    return capturedOutput();
}

} // namespace host::java
