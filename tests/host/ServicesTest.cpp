/*
 * Tests the host services first one by one and then through the static Services locator that hands
 * them out. Dates, random draws, reachability and screen data are checked on objects made in the
 * test, including the fixed, scripted and fake versions that let a test dictate the answers. The
 * locator tests then install such objects and check that they are returned and that the defaults
 * can be brought back. Locator contents and environment variables are shared by the whole process,
 * so the tests that change them put them back.
 */
#include "host/services/Services.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace host {
namespace {

// --- date ---

TEST(ServicesTest, FormatsDatePatterns) {
    // The month is given as 1 to 12, unlike tm_mon, which counts from 0.
    const std::tm time = makeLocalTime(2026, 12, 23, 7, 5, 9);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Case tells months (MM) from minutes (mm). A field is taken as soon as its letters are
    // complete, and letters left over are copied: "MMM" is MM and then a plain M, and "Day" holds
    // no complete field at all.
    const Case cases[] = {
        {"yyyyMMdd", "20261223"},
        {"yyyy-MM-dd HH:mm:ss", "2026-12-23 07:05:09"},
        {"HHmmss", "070509"},
        {"dd/MM/yyyy", "23/12/2026"},
        {"mm MM", "05 12"},
        {"MMM", "12M"},
        {"yyyyy", "2026y"},
        {"Day dd", "Day 23"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDate(time, c.pattern), c.expected) << c.pattern;
    }
    // Short years are padded to four digits, and HH counts to 23.
    EXPECT_EQ(formatDate(makeLocalTime(987, 3, 4, 23, 59, 0), "yyyyMMdd HH"), "09870304 23");
}

TEST(ServicesTest, FixedClockGivesItsDateAndMovesAcrossTheCalendar) {
    FixedClock clock(makeLocalTime(2026, 12, 23));
    EXPECT_EQ(clock.formatDate("yyyyMMdd"), "20261223");
    EXPECT_EQ(clock.now().tm_wday, 3); // a Wednesday
    // tm_yday counts from 0: 23 December is day 357 of a common year. The clock has to work out
    // this and the weekday, since only the date was given.
    EXPECT_EQ(clock.now().tm_yday, 356);

    struct Case {
        std::tm from;
        long long seconds;
        const char* expected;
    };
    // The steps cross a year end, a leap day, the same day in a common year, and a month start
    // going backwards. The last adds 3650 days; 2028 and 2032 each have a leap day, so it lands
    // two days short of 1 January 2036.
    const Case cases[] = {
        {makeLocalTime(2026, 12, 31, 23, 59, 59), 1, "2027-01-01 00:00:00"},
        {makeLocalTime(2028, 2, 28, 12), 86400, "2028-02-29 12:00:00"},
        {makeLocalTime(2027, 2, 28, 12), 86400, "2027-03-01 12:00:00"},
        {makeLocalTime(2026, 3, 1), -1, "2026-02-28 23:59:59"},
        {makeLocalTime(2026, 1, 1), 365LL * 86400 * 10, "2035-12-30 00:00:00"},
    };
    for (const Case& c : cases) {
        clock.set(c.from);
        clock.advance(std::chrono::seconds(c.seconds));
        EXPECT_EQ(clock.formatDate("yyyy-MM-dd HH:mm:ss"), c.expected);
    }
    // Days past the end of a month roll over: 32 January is 1 February.
    EXPECT_EQ(formatDate(makeLocalTime(2026, 1, 32), "yyyyMMdd"), "20260201");
}

// --- random numbers ---

std::vector<int> draws(RandomSource& random, int count, int minInclusive, int maxExclusive) {
    // Drawing advances the source, so two runs compare equal only if both start from the same
    // state.
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.range(minInclusive, maxExclusive));
    }
    return out;
}

TEST(ServicesTest, SameSeedSameDraws) {
    SeededRandom a(7);
    SeededRandom b(7);
    SeededRandom c(8);
    const std::vector<int> first = draws(a, 1000, 0, 1000);
    EXPECT_EQ(first, draws(b, 1000, 0, 1000));
    EXPECT_NE(first, draws(c, 1000, 0, 1000));
    // Goes back to the start of the sequence, although 1000 values have already been drawn.
    a.reseed(7);
    EXPECT_EQ(first, draws(a, 1000, 0, 1000));
}

// Values from the standard's definition of mt19937 and an independent implementation of the
// bounded draw, so a change of library or of the method shows up here.
TEST(ServicesTest, DrawsAreTheSameOnEveryStandardLibrary) {
    SeededRandom standard(5489);
    for (int i = 0; i < 9999; ++i) {
        // A bound of 2^31 divides the 2^32 possible outputs evenly, so no output is rejected and
        // each call uses exactly one. The result is the output's upper 31 bits, hence the >> 1
        // below.
        standard.below(1U << 31);
    }
    EXPECT_EQ(standard.below(1U << 31), 4123659995U >> 1); // the standard's 10000th output

    SeededRandom random(42);
    EXPECT_EQ(draws(random, 12, 0, 100),
              (std::vector<int>{37, 79, 95, 18, 73, 77, 59, 59, 15, 44, 15, 9}));
    // The same outputs scaled to a smaller range: 37 of 100 becomes 1.85 of 5, cut to 1, plus the
    // minimum 10 gives 11.
    random.reseed(42);
    EXPECT_EQ(draws(random, 12, 10, 15),
              (std::vector<int>{11, 13, 14, 10, 13, 13, 12, 12, 10, 12, 10, 10}));
}

TEST(ServicesTest, RangeCoversItsBoundsAndNeverReachesTheUpperOne) {
    struct Case {
        int min;
        int max;
    };
    // Spans of one, powers of two, other sizes and negative bounds, since a bounded draw may treat
    // these differently.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 3}, {0, 8}, {0, 15}, {10, 15}, {-5, 5}, {-3, -1}};
    SeededRandom random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        const std::vector<int> values = draws(random, 5000, c.min, c.max);
        std::vector<bool> seen(static_cast<std::size_t>(c.max - c.min), false);
        for (const int value : values) {
            // These are ASSERTs because the value becomes an index below; a value out of range has
            // to end the test before it is used.
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            seen[static_cast<std::size_t>(value - c.min)] = true;
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
        if (c.min == 0) {
            // Both forms start from the same seed, so range(max) has to give the very sequence of
            // range(0, max), not just values within the same bounds.
            random.reseed(1);
            const std::vector<int> single = [&] {
                std::vector<int> out;
                for (int i = 0; i < 5000; ++i) {
                    out.push_back(random.range(c.max));
                }
                return out;
            }();
            random.reseed(1);
            EXPECT_EQ(single, draws(random, 5000, 0, c.max));
        }
    }
}

TEST(ServicesTest, EmptyAndExtremeRanges) {
    SeededRandom random(3);
    // Empty or reversed ranges don't throw: the one-argument form gives 0 and the two-argument
    // form its minimum.
    EXPECT_EQ(random.range(0), 0);
    EXPECT_EQ(random.range(-4), 0);
    EXPECT_EQ(random.range(INT_MIN), 0);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(7, 3), 7);
    EXPECT_EQ(random.range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        // The span here is 4294967295, more than an int can hold, so a plain int subtraction
        // inside range would overflow.
        const int value = random.range(INT_MIN, INT_MAX);
        EXPECT_NE(value, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
        const int wide = random.range(INT_MAX);
        EXPECT_GE(wide, 0);
        EXPECT_LT(wide, INT_MAX);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(ServicesTest, DrawsAreUniform) {
    SeededRandom random(11);
    std::vector<int> counts(8, 0);
    for (int i = 0; i < 80000; ++i) {
        ++counts[static_cast<std::size_t>(random.range(8))];
    }
    for (const int count : counts) {
        // The spread expected by chance is about 94, so 500 leaves ample room; the fixed seed
        // makes the outcome the same on each run.
        EXPECT_NEAR(count, 10000, 500);
    }
    // A span of 3 * 2^30 makes the two usual shortcuts visible: taking the draw modulo the span
    // favours its lowest third, multiplying without rejection favours every third value.
    const long long span = 3LL << 30;
    const int min = INT_MIN;
    // Added as long long: -2147483648 + 3221225472 is 1073741824, which fits an int again.
    const int max = static_cast<int>(INT_MIN + span);
    int lowThird = 0;
    int multipleOfThree = 0;
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        // Widened before subtracting, because offsets run up to 3 * 2^30 - 1, beyond an int.
        const long long offset = static_cast<long long>(random.range(min, max)) - min;
        lowThird += offset < span / 3 ? 1 : 0;
        multipleOfThree += offset % 3 == 0 ? 1 : 0;
    }
    // Either shortcut would push its share to about 1/2: modulo maps two of the four quarters of
    // the outputs to the lowest third, and plain multiplying maps two of every four outputs to a
    // multiple of three. A tolerance of 0.02 tells that from 1/3.
    EXPECT_NEAR(lowThird / double(n), 1.0 / 3, 0.02);
    EXPECT_NEAR(multipleOfThree / double(n), 1.0 / 3, 0.02);
}

TEST(ServicesTest, ScriptedRandomHandsOutItsValuesInOrder) {
    ScriptedRandom random({4, 12});
    EXPECT_EQ(random.range(8), 4);
    EXPECT_EQ(random.range(3, 3), 3); // an empty range uses no value
    EXPECT_EQ(random.range(10, 15), 12);
    // The script is used up, and running out is an error instead of a made-up value.
    EXPECT_THROW(random.range(2), std::logic_error);
    random.push(9);
    EXPECT_THROW(random.range(10, 15), std::logic_error);
    // The 9 lies outside 10..15; it is refused but stays in the queue.
    EXPECT_EQ(random.remaining(), 1U);
}

// --- reachability and screen ---

TEST(ServicesTest, EnvironmentDecidesReachability) {
    struct Case {
        const char* value; // nullptr: unset
        bool reachable;
    };
    const Case cases[] = {{nullptr, true}, {"1", false}, {"0", true}, {"", true}, {"yes", true}};
    // One object serves all the cases, so the variable has to be read at each call and not once at
    // construction.
    EnvironmentReachability reachability;
    for (const Case& c : cases) {
        if (c.value != nullptr) {
            setenv("VELMORA_OFFLINE", c.value, 1);
        } else {
            unsetenv("VELMORA_OFFLINE");
        }
        EXPECT_EQ(reachability.isReachable(), c.reachable) << (c.value ? c.value : "(unset)");
    }
    // The environment outlives this test, so the variable must not stay set for later ones.
    unsetenv("VELMORA_OFFLINE");

    FakeReachability fake;
    EXPECT_TRUE(fake.isReachable());
    fake.set(false);
    EXPECT_FALSE(fake.isReachable());
}

TEST(ServicesTest, ScreenDerivesOrientationAndSafeAreaUntilTold) {
    ScreenInfo screen;
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 1920);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1080, 1920}));

    // With nothing told, orientation and safe area follow the size: wider than high reads as
    // landscape.
    screen.setSize(2400, 1080);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 2400, 1080}));
    screen.setSize(1000, 1000);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);

    screen.setSize(1125, 2436);
    screen.setSafeArea({0, 102, 1125, 2202});
    screen.setOrientation(ScreenOrientation::PortraitUpsideDown);
    // A new size no longer changes the two values that were set by hand.
    screen.setSize(1125, 2437);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 102, 1125, 2202}));
    EXPECT_EQ(screen.orientation(), ScreenOrientation::PortraitUpsideDown);
    screen.clearSafeArea();
    screen.clearOrientation();
    // Clearing goes back to deriving from the current size, so the height is 2437 and not the 2436
    // from before.
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1125, 2437}));
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
}

// --- the locator ---

TEST(ServicesTest, ResetForTestsGivesMachineIndependentDefaults) {
    setenv("VELMORA_OFFLINE", "1", 1);
    // Every value set here differs from its default, so a leftover would show after the reset.
    Services::setDevelopmentRun(true);
    Services::prefs().setString("left", "over");
    Services::screen().setSize(10, 10);

    Services::resetForTests();
    unsetenv("VELMORA_OFFLINE");

    SeededRandom expected(Services::kTestSeed);
    // Holds only while nothing has drawn from the service since the reset; one earlier draw would
    // shift the whole sequence.
    EXPECT_EQ(draws(Services::random(), 20, 0, 1000), draws(expected, 20, 0, 1000));
    EXPECT_TRUE(Services::reachability().isReachable());
    EXPECT_EQ(Services::screen().width(), 1080);
    EXPECT_EQ(Services::screen().height(), 1920);
    EXPECT_EQ(Services::screen().orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Services::screen().safeArea(), (Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(&Services::files(), &realFileSystem());
    EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(&Services::prefs()), nullptr);
    EXPECT_TRUE(Services::prefs().keys().empty());
    EXPECT_NE(dynamic_cast<SystemClock*>(&Services::clock()), nullptr);
    EXPECT_FALSE(Services::isDevelopmentRun());
}

TEST(ServicesTest, EachServiceCanBeReplacedAndRestored) {
    Services::resetForTests();
    Services::setClock(std::make_unique<FixedClock>(makeLocalTime(2030, 5, 6)));
    Services::setRandom(std::make_unique<ScriptedRandom>(std::vector<int>{6}));
    Services::setReachability(std::make_unique<FakeReachability>(false));
    Services::setScreen(std::make_unique<ScreenInfo>(1920, 1080));
    auto prefs = std::make_unique<MemoryPreferenceStore>();
    // Ownership moves to Services below; the raw pointer is kept to recognise the installed
    // object.
    MemoryPreferenceStore* installed = prefs.get();
    Services::setPrefs(std::move(prefs));
    Services::setDevelopmentRun(true);

    EXPECT_EQ(Services::clock().formatDate("yyyyMMdd"), "20300506");
    EXPECT_EQ(Services::random().range(8), 6);
    EXPECT_FALSE(Services::reachability().isReachable());
    EXPECT_EQ(Services::screen().orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(&Services::prefs(), installed);
    EXPECT_TRUE(Services::isDevelopmentRun());

    // A null pointer brings back the default for that service alone.
    Services::setClock(nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&Services::clock()), nullptr);
    Services::setScreen(nullptr);
    EXPECT_EQ(Services::screen().width(), 1080);

    // Also leaves the defaults in place for whichever test runs next.
    Services::resetForTests();
    EXPECT_NE(&Services::prefs(), installed);
    EXPECT_TRUE(Services::reachability().isReachable());
    EXPECT_FALSE(Services::isDevelopmentRun());
}

} // namespace
} // namespace host
