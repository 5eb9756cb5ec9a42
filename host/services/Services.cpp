/*
 * Turns calendar parts into text and normalized times, makes bounded random draws, and holds the
 * process-wide services other code reaches through static calls. One function-local state object
 * owns the services. Getters build a missing default on first use and hand out references, while
 * files() falls back to the shared real file system without storing it. Setters destroy the
 * previous object, so references obtained earlier end there. A preference store may refer to the
 * file system, which makes the order in which those two are destroyed matter.
 */
#include "host/services/Services.h"

#include "host/base/Log.h"

#include <cstdlib>
#include <stdexcept>

namespace host {
namespace {

// Zeros are inserted before the sign is written, so the digit count excludes the minus: -5 with 4
// digits gives "-0005". A longer number is never cut: 12026 with 4 digits stays "12026".
void appendNumber(std::string& out, int value, int digits) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < static_cast<std::size_t>(digits)) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    if (value < 0) {
        out += '-';
    }
    out += text;
}

// A round trip through seconds since the epoch makes timegm carry out-of-range parts and gmtime_r
// fill in the weekday and day of the year. Both steps must use UTC, or the machine's time zone
// would shift the result.
std::tm normalized(std::tm time) {
    time.tm_isdst = 0;
    // The parts are treated as a wall-clock calendar: UTC arithmetic has no daylight-saving gaps.
    const std::time_t seconds = timegm(&time);
    std::tm out{};
    gmtime_r(&seconds, &out);
    // gmtime_r sets this to 0; -1 marks daylight saving as unknown, so a later mktime works it out
    // itself.
    out.tm_isdst = -1;
    return out;
}

// std::random_device may throw when it has no source to read; the low 32 bits of the steady
// clock's tick count then serve as the seed.
std::uint32_t randomSeed() {
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        return static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

} // namespace

// --- local date and time ---

std::string formatDate(const std::tm& time, const std::string& pattern) {
    struct Token {
        const char* text;
        int digits;
        int value;
    };
    // std::tm counts years from 1900 and months from 0, hence the offsets. Matching is
    // case-sensitive, which keeps "MM" (month) apart from "mm" (minute).
    const Token tokens[] = {
        {"yyyy", 4, time.tm_year + 1900}, {"MM", 2, time.tm_mon + 1}, {"dd", 2, time.tm_mday},
        {"HH", 2, time.tm_hour},          {"mm", 2, time.tm_min},     {"ss", 2, time.tm_sec},
    };
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        bool matched = false;
        for (const Token& token : tokens) {
            const std::string_view text = token.text;
            // compare() clamps to what is left of the pattern, so a partial token at the end does
            // not match and is copied literally. Of "yyyyy", the first four letters become the
            // year and the fifth stays a "y".
            if (pattern.compare(i, text.size(), text) == 0) {
                appendNumber(out, token.value, token.digits);
                i += text.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += pattern[i++];
        }
    }
    return out;
}

std::tm makeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return normalized(time);
}

std::tm SystemClock::now() const {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        log::error("clock: the local time is not available");
        return makeLocalTime(1970, 1, 1);
    }
    return local;
}

FixedClock::FixedClock(std::tm time) : time_(time) {}

void FixedClock::advance(std::chrono::seconds by) {
    std::tm moved = time_;
    // The sum is taken in 64 bits before it is split. From 30 seconds, advancing by 90000 gives
    // 90030: one day and 3630 seconds, which normalized() turns into one hour and 30 seconds.
    // Moving back works too, because division truncates toward zero and timegm borrows for a
    // negative remainder.
    const long long seconds = static_cast<long long>(moved.tm_sec) + by.count();
    // Carry whole days through tm_mday so that tm_sec stays within int range.
    moved.tm_mday += static_cast<int>(seconds / 86400);
    moved.tm_sec = static_cast<int>(seconds % 86400);
    time_ = normalized(moved);
}

// --- random numbers ---

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

// The 64-bit product scales a 32-bit draw to the bound: its high half is the result, its low half
// tells whether the draw must be rejected. The number of engine draws per call can therefore vary,
// and changing this scheme changes the sequence every seed gives.
std::uint32_t SeededRandom::below(std::uint32_t bound) {
    std::uint64_t product = std::uint64_t{engine_()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    // The threshold is smaller than bound, so a low half of at least bound needs no check and the
    // division is skipped. For bound 6 the threshold is 4: a draw of 2147483648 gives a product of
    // exactly 3 * 2^32, whose low half 0 is below 4, so another draw is made.
    if (low < bound) {
        // 2^32 mod bound: the draws that would make some results more likely than others.
        const std::uint32_t threshold = (0U - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{engine_()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int SeededRandom::range(int maxExclusive) {
    return range(0, maxExclusive);
}

int SeededRandom::range(int minInclusive, int maxExclusive) {
    // An empty range returns before the engine is touched, so it does not shift later draws.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Subtracting in 64 bits avoids int overflow for wide ranges; the widest span, 4294967295,
    // still fits 32 bits. For [-3, 4) the span is 7, and below() gives 0 to 6, hence -3 to 3.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

ScriptedRandom::ScriptedRandom(std::vector<int> values) : values_(values.begin(), values.end()) {}

int ScriptedRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    if (values_.empty()) {
        throw std::logic_error("ScriptedRandom: no scripted value left");
    }
    const int value = values_.front();
    // Checked before the value is removed, so a rejected value stays at the front and remaining()
    // still counts it.
    if (value < minInclusive || value >= maxExclusive) {
        throw std::logic_error("ScriptedRandom: scripted value " + std::to_string(value) +
                               " is outside [" + std::to_string(minInclusive) + ", " +
                               std::to_string(maxExclusive) + ")");
    }
    values_.pop_front();
    return value;
}

// --- reachability ---

bool EnvironmentReachability::isReachable() const {
#ifdef HOST_OFFLINE_VARIABLE
    const char* offline = std::getenv(HOST_OFFLINE_VARIABLE);
#else
    const char* offline = nullptr;
#endif
    // Only the exact text "1" means offline; an empty value or "true" leaves the network
    // reachable.
    return offline == nullptr || std::string_view(offline) != "1";
}

// --- screen ---

const char* toString(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

Rect ScreenInfo::safeArea() const {
    if (safeArea_) {
        return *safeArea_;
    }
    return {0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)};
}

ScreenOrientation ScreenInfo::orientation() const {
    if (orientation_) {
        return *orientation_;
    }
    return height_ > width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void ScreenInfo::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// --- the locator ---

namespace {

// Members are destroyed in reverse order of declaration, so prefs goes before files at exit. Keep
// prefs declared after files, since a file store needs its file system to outlive it.
struct ServiceState {
    std::unique_ptr<LocalClock> clock;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<ScreenInfo> screen;
    std::unique_ptr<FileSystem> files; // empty: the real file system
    std::unique_ptr<PreferenceStore> prefs;
    bool developmentRun = false;
};

// Created at the first call, so services can be used even while other static objects are being
// initialized.
ServiceState& state() {
    static ServiceState services;
    return services;
}

// The factory runs only when the slot is empty, which is also how passing nullptr to a setter
// brings the default back: the next getter call builds a new one.
template <class Service, class Default>
Service& getOrMake(std::unique_ptr<Service>& slot, Default makeDefault) {
    if (!slot) {
        slot = makeDefault();
    }
    return *slot;
}

} // namespace

LocalClock& Services::clock() {
    return getOrMake(state().clock, [] { return std::make_unique<SystemClock>(); });
}
void Services::setClock(std::unique_ptr<LocalClock> clock) {
    state().clock = std::move(clock);
}

RandomSource& Services::random() {
    return getOrMake(state().random, [] { return std::make_unique<SeededRandom>(randomSeed()); });
}
void Services::setRandom(std::unique_ptr<RandomSource> random) {
    state().random = std::move(random);
}

Reachability& Services::reachability() {
    return getOrMake(state().reachability,
                     [] { return std::make_unique<EnvironmentReachability>(); });
}
void Services::setReachability(std::unique_ptr<Reachability> reachability) {
    state().reachability = std::move(reachability);
}

ScreenInfo& Services::screen() {
    return getOrMake(state().screen, [] { return std::make_unique<ScreenInfo>(); });
}
void Services::setScreen(std::unique_ptr<ScreenInfo> screen) {
    state().screen = std::move(screen);
}

FileSystem& Services::files() {
    return state().files ? *state().files : realFileSystem();
}
// Destroys the file system installed before, so a preference store that refers to it has to be
// replaced first.
void Services::setFiles(std::unique_ptr<FileSystem> files) {
    state().files = std::move(files);
}

PreferenceStore& Services::prefs() {
    return getOrMake(state().prefs, [] { return std::make_unique<MemoryPreferenceStore>(); });
}
void Services::setPrefs(std::unique_ptr<PreferenceStore> prefs) {
    state().prefs = std::move(prefs);
}

bool Services::isDevelopmentRun() {
    return state().developmentRun;
}
void Services::setDevelopmentRun(bool developmentRun) {
    state().developmentRun = developmentRun;
}

void Services::resetForTests() {
    ServiceState& services = state();
    // The store first: a file store may refer to the file system being replaced.
    services.prefs.reset();
    services.files.reset();
    services.clock.reset();
    // A new generator rather than a reseed: it also replaces a scripted source, and every reset
    // restarts the same sequence of draws.
    services.random = std::make_unique<SeededRandom>(kTestSeed);
    services.reachability = std::make_unique<FakeReachability>(true);
    services.screen.reset();
    services.developmentRun = false;
}

} // namespace host
