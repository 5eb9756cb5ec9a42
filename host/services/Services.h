// What the engine and the game read of the system: the local date, random numbers, network
// reachability, the screen, files, the preference store and whether this is a development run.
// Each comes from one place, Services, and each can be replaced, so tests control all of them.
// Main thread only.
//
// These belong to the process, not to an engine: the device has one clock, one screen and one
// save file however many engines run (see docs/engine.md, "What the process has once"). The
// process's other state lives in the layer whose types it holds: the localization table
// (LocalizationTable::instance, host/l10n), the open fonts (FontCache, host/text), the source of
// files fetched on demand (OnDemandFiles::instance, host/core), named resources (Resources,
// host/core), the message channel's queue (MessageChannel, host/messages) and the log
// (host/base/Log.h). None of them holds an engine; an engine is reached only through what a
// piece of code was given.
#pragma once

#include "host/base/Math.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace host {

// --- local date and time ---

// Replaces, scanning left to right, "yyyy" by the year (at least 4 digits), "MM" by the month
// 01-12, "dd" by the day of the month, "HH" by the hour 00-23, "mm" by the minute and "ss" by the
// second; every other character is copied as it is ("yyyyMMdd" gives "20261223").
std::string formatDate(const std::tm& time, const std::string& pattern);

// A broken-down local time from its parts (month 1-12), with weekday and day of the year filled
// in and daylight saving unknown. Out-of-range parts carry over (day 32 of January is 1 February).
std::tm makeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual std::tm now() const = 0;
    std::string formatDate(const std::string& pattern) const {
        return host::formatDate(now(), pattern);
    }
};

// The device's local time zone, read at each call.
class SystemClock final : public LocalClock {
public:
    std::tm now() const override;
};

class FixedClock final : public LocalClock {
public:
    explicit FixedClock(std::tm time = makeLocalTime(2000, 1, 1));
    std::tm now() const override { return time_; }
    void set(const std::tm& time) { time_ = time; }
    // Moves the wall-clock time by whole seconds across days, months and years (there are no
    // daylight-saving jumps on this clock).
    void advance(std::chrono::seconds by);

private:
    std::tm time_;
};

// --- random numbers ---

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
    virtual int range(int maxExclusive) = 0;
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
};

// A Mersenne Twister (std::mt19937, whose output the standard fixes) with our own unbiased
// bounded draw, so one seed gives the same draws on every standard library; the standard's
// distributions are left to each library and differ.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed);
    void reseed(std::uint32_t seed) { engine_.seed(seed); }
    int range(int maxExclusive) override;
    int range(int minInclusive, int maxExclusive) override;
    // Uniform in [0, bound) for bound >= 1 (Lemire's multiply-and-reject method).
    std::uint32_t below(std::uint32_t bound);

private:
    std::mt19937 engine_;
};

// Hands out given values, for tests that need particular draws. Throws std::logic_error when the
// script is used up or its next value lies outside the range asked for. An empty range answers
// its lower end without using a value.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {});
    void push(int value) { values_.push_back(value); }
    std::size_t remaining() const { return values_.size(); }
    int range(int maxExclusive) override { return range(0, maxExclusive); }
    int range(int minInclusive, int maxExclusive) override;

private:
    std::deque<int> values_;
};

// --- network reachability ---

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool isReachable() const = 0;
};

// Desktop builds have no network check of their own: reachable unless the environment variable
// the program's build names (HOST_OFFLINE_VARIABLE) is "1" (read at each call), which lets a
// developer play the offline paths.
class EnvironmentReachability final : public Reachability {
public:
    bool isReachable() const override;
};

class FakeReachability final : public Reachability {
public:
    explicit FakeReachability(bool reachable = true) : reachable_(reachable) {}
    bool isReachable() const override { return reachable_; }
    void set(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_;
};

// --- screen ---

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    // Lets the device rotate freely: a setting, never the orientation the screen is in; useful
    // as the "nothing seen yet" value of code that follows orientation changes.
    AutoRotation,
};

const char* toString(ScreenOrientation orientation);

// The screen as the window backend last reported it; tests set it directly. Pixels, origin at
// the bottom-left corner, like the engine's screen coordinates.
class ScreenInfo {
public:
    ScreenInfo() = default;
    ScreenInfo(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // The whole screen unless a safe area was set.
    Rect safeArea() const;
    // The orientation set, else derived from the size: Portrait when taller than wide,
    // LandscapeLeft otherwise (a square screen counts as landscape).
    ScreenOrientation orientation() const;

    // A safe area that was set stays as it is; the backend reports the new one after a resize.
    void setSize(int width, int height);
    void setSafeArea(const Rect& area) { safeArea_ = area; }
    void clearSafeArea() { safeArea_.reset(); }
    void setOrientation(ScreenOrientation orientation) { orientation_ = orientation; }
    void clearOrientation() { orientation_.reset(); }

private:
    int width_ = 1080;
    int height_ = 1920;
    std::optional<Rect> safeArea_;
    std::optional<ScreenOrientation> orientation_;
};

// --- the locator ---

// A reference returned here stays valid until that service is replaced. Passing nullptr to a
// setter restores the service's default. Defaults at process start: the system clock, a
// SeededRandom from a random seed, EnvironmentReachability, a 1080x1920 portrait screen with no
// safe-area inset, the real file system, a MemoryPreferenceStore (until the app installs a
// FilePreferenceStore) and no development run.
class Services {
public:
    Services() = delete;

    static constexpr std::uint32_t kTestSeed = 12345;

    static LocalClock& clock();
    static void setClock(std::unique_ptr<LocalClock> clock);
    static RandomSource& random();
    static void setRandom(std::unique_ptr<RandomSource> random);
    static Reachability& reachability();
    static void setReachability(std::unique_ptr<Reachability> reachability);
    static ScreenInfo& screen();
    static void setScreen(std::unique_ptr<ScreenInfo> screen);
    static FileSystem& files();
    static void setFiles(std::unique_ptr<FileSystem> files);
    static PreferenceStore& prefs();
    static void setPrefs(std::unique_ptr<PreferenceStore> prefs);
    static bool isDevelopmentRun();
    static void setDevelopmentRun(bool developmentRun);

    // The defaults above, except that random numbers start from kTestSeed and reachability is a
    // FakeReachability answering true, so that nothing depends on the machine.
    static void resetForTests();
};

} // namespace host
