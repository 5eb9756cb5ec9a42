/*
 * Builds the what() text of a failed call from its context and the reason or Java exception, and
 * keeps the exception's class and message for callers to read separately.
 */
#include "host/java/JavaError.h"

#include <utility>

namespace host::java {

namespace {
std::string describe(const std::string& context, const std::string& exceptionClass,
                     const std::optional<std::string>& message) {
    std::string text = context + " failed: " + exceptionClass;
    if (message) {
        text += ": " + *message;
    }
    return text;
}
} // namespace

// The base is initialised before the members, so describe reads both strings before they are moved
// from.
JavaError::JavaError(const std::string& context, std::string exceptionClass,
                     std::optional<std::string> exceptionMessage)
    : std::runtime_error(describe(context, exceptionClass, exceptionMessage)),
      exceptionClass_(std::move(exceptionClass)), exceptionMessage_(std::move(exceptionMessage)) {}

JavaError::JavaError(const std::string& context, const std::string& reason)
    : std::runtime_error(context + " failed: " + reason) {}

} // namespace host::java
