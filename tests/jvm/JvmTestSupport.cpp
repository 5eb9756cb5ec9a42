#include "JvmTestSupport.h"

#include "host/java/JavaVirtualMachine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <jvmti.h>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace jvmtest {

namespace {
// Null until the first jvm() call and again after destroyJvm().
std::unique_ptr<host::java::JavaVirtualMachine> machine;
// Start and end offsets, end exclusive, in rising order because tests run one after another;
// jvmWarnings() relies on that order.
std::vector<std::pair<std::size_t, std::size_t>> allowedOutput;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            result.push_back(line);
        }
    }
    return result;
}
void checkJvmti(jvmtiError error, const char* what) {
    if (error != JVMTI_ERROR_NONE) {
        throw std::runtime_error(std::string("JVMTI ") + what + " failed with error " +
                                 std::to_string(static_cast<int>(error)));
    }
}

// The rig's JVMTI environment, able to tag objects (the heap walk names a root's thread by the
// thread object's tag).
jvmtiEnv* jvmti() {
    static jvmtiEnv* const env = [] {
        jvmtiEnv* made = nullptr;
        if (jvm()->GetEnv(reinterpret_cast<void**>(&made), JVMTI_VERSION_1_2) != JNI_OK || !made) {
            throw std::runtime_error("the JVM offers no JVMTI 1.2 environment");
        }
        jvmtiCapabilities wanted{};
        wanted.can_tag_objects = 1;
        checkJvmti(made->AddCapabilities(&wanted), "AddCapabilities(can_tag_objects)");
        return made;
    }();
    return env;
}

struct RootCount {
    jlong threadTag = 0;
    std::size_t count = 0;
};

jint JNICALL countJniLocalRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info,
                               jlong, jlong, jlong, jlong*, jlong*, jint, void* userData) {
    auto* roots = static_cast<RootCount*>(userData);
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info &&
        info->jni_local.thread_tag == roots->threadTag) {
        ++roots->count;
    }
    return 0; // the roots alone: no object's own references are followed
}
} // namespace

std::size_t jniLocalReferenceCount() {
    jvmtiEnv* const env = jvmti();
    JNIEnv* jni = nullptr;
    if (jvm()->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6) != JNI_OK) {
        throw std::runtime_error("counting JNI local references: this thread is not attached");
    }
    // A tag of its own for each count, so that a thread tagged by an earlier count (another
    // thread) is not taken for this one.
    static std::atomic<jlong> lastTag{0};
    RootCount roots{++lastTag, 0};
    jthread self = nullptr;
    checkJvmti(env->GetCurrentThread(&self), "GetCurrentThread");
    const jvmtiError tagged = env->SetTag(self, roots.threadTag);
    jni->DeleteLocalRef(self); // not to be counted itself
    checkJvmti(tagged, "SetTag");
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &countJniLocalRoot;
    checkJvmti(env->FollowReferences(0, nullptr, nullptr, &callbacks, &roots), "FollowReferences");
    return roots.count;
}

JavaVM* jvm() {
    if (!machine) {
        host::java::JavaVirtualMachineOptions options;
        options.classPath = {VELMORA_TEST_PLUGIN_JAR};
        options.checkJni = true;
        // A small heap and no perf data file: many test processes run at once.
        options.extraOptions = {"-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                                "-XX:TieredStopAtLevel=1"};
        machine = std::make_unique<host::java::JavaVirtualMachine>(options);
    }
    return machine->vm();
}

bool jvmStarted() {
    return machine != nullptr;
}

void destroyJvm() {
    machine.reset();
}

std::vector<std::string> jvmWarnings(std::size_t from) {
    const std::string output = host::java::JavaVirtualMachine::output();
    std::string checked;
    for (const auto& [start, end] : allowedOutput) {
        // With from = 0 and an allowed range of 40 to 60, bytes 0 to 39 are kept and the scan goes
        // on at 60. The added line feed stops the two remainders from merging into one line.
        if (end > from) {
            checked += output.substr(from, start > from ? start - from : 0) + "\n";
            from = end;
        }
    }
    // substr throws for a start beyond the end, hence the limit.
    checked += output.substr(std::min(from, output.size()));
    std::vector<std::string> found;
    for (const std::string& line : lines(checked)) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // -Xcheck:jni's "WARNING", unified logging's "[warning]", a crash's "FATAL ERROR".
        if (lower.find("warning") != std::string::npos ||
            lower.find("fatal error") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

void JvmTest::SetUp() {
    // Taken before the reset, so warnings from the fixture's own calls count too.
    outputStart_ = host::java::JavaVirtualMachine::output().size();
    bridge.callVoid(kPlugin, "reset");
    receiver.emplace(bridge, kPlugin,
                     [this](std::string object, std::string method, std::string message) {
                         answers.add(std::move(object), std::move(method), std::move(message));
                     });
}

void JvmTest::TearDown() {
    // The receiver goes first, and the output is read last so that it covers both steps of the
    // cleanup.
    receiver.reset();
    bridge.callVoid(kPlugin, "reset");
    const std::vector<std::string> warnings = jvmWarnings(outputStart_);
    EXPECT_TRUE(warnings.empty()) << "the JVM warned:\n"
                                  << host::java::JavaVirtualMachine::output().substr(outputStart_);
}

void JvmTest::allowJvmOutputSoFar() {
    const std::size_t end = host::java::JavaVirtualMachine::output().size();
    allowedOutput.emplace_back(outputStart_, end);
    outputStart_ = end;
}

std::vector<std::string> JvmTest::takeCalls() const {
    // A Java null shows up as a visible "<null>" line instead of passing for an empty log.
    return lines(bridge.callString(kPlugin, "takeCalls").value_or("<null>"));
}

std::string JvmTest::takeRefusedAnswers() const {
    return bridge.callString(kPlugin, "takeRefusedAnswers").value_or("<null>");
}

} // namespace jvmtest
