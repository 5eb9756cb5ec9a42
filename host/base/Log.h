// The engine's log: leveled lines to stderr, and to any capture a test installs.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void write(LogLevel level, const std::string& text);

// Streams every argument into one line: log::info("loaded ", name, " in ", ms, " ms").
template <class... Args> std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}
template <class... Args> void info(const Args&... args) {
    write(LogLevel::Info, concat(args...));
}
template <class... Args> void warning(const Args&... args) {
    write(LogLevel::Warning, concat(args...));
}
template <class... Args> void error(const Args&... args) {
    write(LogLevel::Error, concat(args...));
}

// Lines below this level are not written to stderr (captures still see them).
void setStderrLevel(LogLevel level);
// No line at all reaches stderr while this is off (captures still see them): for fuzz targets,
// which feed millions of refused inputs through code that rightly logs each refusal.
void setStderrEnabled(bool enabled);

} // namespace log

// Collects every line written while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of captured lines of the level that contain the fragment.
    int count(LogLevel level, const std::string& fragment = "") const;
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void log::write(LogLevel, const std::string&);
    std::vector<LogLine> lines_;
};

} // namespace host
