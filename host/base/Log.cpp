/*
 * Hands each log line to every live LogCapture and then, if the switch and the level allow, to
 * stderr. A capture enters its own address in a shared list when built and takes it out when
 * destroyed, and log::write appends straight to the lines of those listed.
 */
#include "host/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {
// Held inside a function so that the list is built on first use: a capture made during static
// initialisation elsewhere still finds it ready.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
LogLevel& stderrLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
bool& stderrEnabled() {
    static bool enabled = true;
    return enabled;
}
} // namespace

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void log::write(LogLevel level, const std::string& text) {
    for (LogCapture* capture : captures()) {
        capture->lines_.push_back({level, text});
    }
    // Levels compare by their position in the enum, so Info, Warning, Error must stay in rising
    // order: with the threshold at Warning (1), Info (0) is skipped.
    if (stderrEnabled() && static_cast<int>(level) >= static_cast<int>(stderrLevel())) {
        std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    }
}

void log::setStderrLevel(LogLevel level) {
    stderrLevel() = level;
}

void log::setStderrEnabled(bool enabled) {
    stderrEnabled() = enabled;
}

LogCapture::LogCapture() {
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int LogCapture::count(LogLevel level, const std::string& fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    });
}

} // namespace host
