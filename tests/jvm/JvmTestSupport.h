// The test rig of the Java bridge: one JVM per test process, started with -Xcheck:jni on first
// use, with the test plug-in on its class path; a fixture that fails a test when the JVM printed
// any warning during it; and a count of the JNI local references the calling thread holds, read
// from the JVM's heap roots through JVMTI, so that a leak shows whatever the JVM prints.
#pragma once

#include "host/java/AnswerReceiver.h"
#include "host/java/JavaBridge.h"
#include "velmora/BuildSettings.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jvmtest {

// The test plug-in carries the real plug-in's class name.
inline constexpr const char* kPlugin = velmora::build::kPluginClass;

// The process's JVM, started on the first call; the program destroys it at its end.
JavaVM* jvm();
bool jvmStarted();
void destroyJvm();

// Lines of the JVM's own output from offset `from` on that report misuse (-Xcheck:jni warnings,
// fatal errors), leaving out what a test provoked on purpose (see JvmTest::allowJvmOutputSoFar).
std::vector<std::string> jvmWarnings(std::size_t from = 0);

// The JNI local references the calling thread holds now, in all of its local frames: the heap
// roots of kind JNI local that JVMTI's FollowReferences reports for this thread. The thread must
// be attached. Throws std::runtime_error when the JVM offers no JVMTI or no object tagging.
std::size_t jniLocalReferenceCount();

struct Answer {
    std::string object;
    std::string method;
    std::string message;
    std::thread::id thread;

    bool operator==(const Answer& other) const {
        return object == other.object && method == other.method && message == other.message;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << a.object << "." << a.method << "(\"" << a.message << "\")";
}

// What the answer sink received, in order. Thread-safe, as a sink must be.
class AnswerLog {
public:
    void add(std::string object, std::string method, std::string message) {
        std::lock_guard lock(mutex_);
        answers_.push_back(
            {std::move(object), std::move(method), std::move(message), std::this_thread::get_id()});
        changed_.notify_all();
    }
    // Waits until at least `count` answers arrived, at most `timeout`; returns all of them.
    std::vector<Answer> waitFor(std::size_t count,
                                std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return answers_.size() >= count; });
        return answers_;
    }
    std::vector<Answer> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(answers_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Answer> answers_;
};

// Each test starts with the plug-in's defaults and an answer receiver that logs into `answers`.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The JVM output of this test so far was provoked on purpose (by a check proving that the
    // warning detector works) and counts as no warning, here or at the program's end.
    void allowJvmOutputSoFar();

    std::vector<std::string> takeCalls() const;
    std::string takeRefusedAnswers() const;

    host::java::JavaBridge bridge{jvm()};
    AnswerLog answers;
    std::optional<host::java::AnswerReceiver> receiver;

private:
    std::size_t outputStart_ = 0;
};

} // namespace jvmtest
