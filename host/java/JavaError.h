// The error of a failed Java call.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace host::java {

// Thrown by the bridge when a call fails: a Java exception (a missing class or method, one the
// called method threw, an allocation failure inside the JVM) or a request the bridge refuses
// before reaching Java (a malformed name, a text too long for a Java string, no JVM to attach
// to). The pending Java exception has always been cleared by the time this is thrown, so the
// thread can go on calling Java.
class JavaError : public std::runtime_error {
public:
    // `context` names the call ("com.example.Plugin.BuyItem(Ljava/lang/String;)V").
    JavaError(const std::string& context, std::string exceptionClass,
              std::optional<std::string> exceptionMessage);
    // A failure with no Java exception behind it.
    JavaError(const std::string& context, const std::string& reason);

    // Binary name of the Java exception's class ("java.lang.IllegalStateException"); empty when
    // the failure was not a Java exception.
    const std::string& exceptionClass() const { return exceptionClass_; }
    // The exception's getMessage(); missing when Java gave null or could not tell.
    const std::optional<std::string>& exceptionMessage() const { return exceptionMessage_; }

private:
    std::string exceptionClass_;
    std::optional<std::string> exceptionMessage_;
};

} // namespace host::java
