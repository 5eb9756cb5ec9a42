#include "game/shell/LaunchOptions.h"

#include <gtest/gtest.h>

using velmora::parseLaunchOptions;

namespace {

TEST(LaunchOptions, ReadsEveryOption) {
    const auto r =
        parseLaunchOptions({"--dev", "--data-dir", "/tmp/v", "--lang", "French", "--window",
                            "720x1280", "--frames", "3", "--screenshot", "a.png"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.developmentRun);
    EXPECT_EQ(r.options.dataDir, "/tmp/v");
    EXPECT_EQ(r.options.language, "French");
    EXPECT_EQ(r.options.windowWidth, 720);
    EXPECT_EQ(r.options.windowHeight, 1280);
    EXPECT_EQ(r.options.frames, 3);
    EXPECT_EQ(r.options.screenshot, "a.png");
}

TEST(LaunchOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    const Case cases[] = {{{"--window", "720"}, "WIDTHxHEIGHT"},
                          {{"--window", "10x10"}, "WIDTHxHEIGHT"},
                          {{"--window", "720x1280x3"}, "WIDTHxHEIGHT"},
                          {{"--data-dir"}, "needs a value"},
                          {{"--frames", "0"}, "positive"},
                          {{"--screenshot", "a.png"}, "goes with --frames"},
                          {{"--fly"}, "unknown option '--fly'"}};
    for (const auto& c : cases) {
        const auto r = parseLaunchOptions(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

} // namespace
