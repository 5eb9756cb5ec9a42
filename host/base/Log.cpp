/*
 * Hands every log line to the live captures and then, when the level and the on/off switch allow
 * it, to stderr. A capture joins a shared list in its constructor and leaves it in its destructor,
 * so it holds the lines written in between. One mutex covers that list, the append in write() and
 * the searches in count() and contains().
 */
#include "host/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace host {
namespace {
// A function-local static is built on first use, so logging already works while other files'
// globals are being initialised.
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
// Lines may come from other threads (a picture decoded on first use by a region search, the
// audio device opening): one line at a time reaches the captures and stderr.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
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
    std::lock_guard lock(logMutex());
    for (LogCapture* capture : captures()) {
        capture->lines_.push_back({level, text});
    }
    // Levels compare by enum order: with the threshold at Warning (1), an Info line (0) is
    // captured but not printed.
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
    std::lock_guard lock(logMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The fragment is a plain case-sensitive substring; a line holding it twice still counts once.
int LogCapture::count(LogLevel level, const std::string& fragment) const {
    std::lock_guard lock(logMutex());
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard lock(logMutex());
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    });
}

} // namespace host
