/*
 * Feeds argument lists to parseLaunchOptions and folder names to checkDataDir and compares the
 * results. Neither reports trouble by throwing: an empty error text means success, and otherwise
 * the text says what is wrong. The good command lines come first, then combinations that exclude
 * or require one another, the folder rules, and a table of refusals. Only the folder test touches
 * the disk.
 */
#include "game/shell/LaunchOptions.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using velmora::parseLaunchOptions;

namespace {

TEST(LaunchOptions, ReadsEveryOption) {
    const auto r = parseLaunchOptions({"--dev", "--data-dir", "/tmp/v", "--lang", "French",
                                       "--window", "720x1280", "--frames", "3", "--screenshot",
                                       "a.png", "--java-plugin", "plugin.jar:classes"});
    // Stops here on a refusal, since the options are worth comparing only after a successful
    // parse.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.developmentRun);
    EXPECT_EQ(r.options.dataDir, "/tmp/v");
    EXPECT_EQ(r.options.language, "French");
    EXPECT_EQ(r.options.windowWidth, 720);
    EXPECT_EQ(r.options.windowHeight, 1280);
    EXPECT_EQ(r.options.frames, 3);
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_EQ(r.options.javaPlugin, "plugin.jar:classes");
}

TEST(LaunchOptions, ADevelopmentRunSimulatesAPhoneByName) {
    using Sim = velmora::MyUISafeArea::SimDevice;
    // The names must match the enumerators exactly, and nameOf must give back the same spelling
    // that the parser took.
    const std::pair<const char*, Sim> cases[] = {{"iPhoneX", Sim::iPhoneX},
                                                 {"iPhoneXsMax", Sim::iPhoneXsMax},
                                                 {"Pixel3XL_LSL", Sim::Pixel3XL_LSL},
                                                 {"Pixel3XL_LSR", Sim::Pixel3XL_LSR}};
    for (const auto& [name, device] : cases) {
        const auto r = parseLaunchOptions({"--dev", "--sim-device", name});
        ASSERT_EQ(r.error, "") << name;
        EXPECT_EQ(r.options.simDevice, device) << name;
        EXPECT_STREQ(velmora::MyUISafeArea::nameOf(device), name);
    }
    // Without the option no device is simulated, and None has a screen width of 0.
    EXPECT_EQ(parseLaunchOptions({"--dev"}).options.simDevice, Sim::None);
    // The phones' screens: the iPhones upright, the Pixel lying on its side.
    EXPECT_EQ(velmora::MyUISafeArea::simulatedScreenSize(Sim::iPhoneX).height, 2436);
    EXPECT_GT(velmora::MyUISafeArea::simulatedScreenSize(Sim::Pixel3XL_LSR).width,
              velmora::MyUISafeArea::simulatedScreenSize(Sim::Pixel3XL_LSR).height);
    EXPECT_EQ(velmora::MyUISafeArea::simulatedScreenSize(Sim::None).width, 0);
}

TEST(LaunchOptions, TheStoreDemoAndTheSimulatorSwitch) {
    const auto r = parseLaunchOptions({"--store-demo", "--no-ad-simulator"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.storeDemo);
    EXPECT_TRUE(r.options.noAdSimulator);
    EXPECT_FALSE(parseLaunchOptions({}).options.noAdSimulator);
    // The two demo options exclude each other, although each names a valid option.
    EXPECT_NE(parseLaunchOptions({"--demo", "--store-demo"}).error, "");
}

TEST(LaunchOptions, ASceneIsOpenedByName) {
    const auto r = parseLaunchOptions({"--scene", "VGameScene"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "VGameScene");
    // The scene is an optional, so no scene asked for can be told from a scene with some name.
    EXPECT_FALSE(parseLaunchOptions({}).options.scene.has_value());
    EXPECT_NE(parseLaunchOptions({"--scene"}).error.find("needs a value"), std::string::npos);
    // A missing value and an empty one are different errors: the first lacks an argument, the
    // second has one that names nothing.
    EXPECT_NE(parseLaunchOptions({"--scene", ""}).error.find("scene name"), std::string::npos);
    EXPECT_NE(parseLaunchOptions({"--scene", "Demo", "--store-demo"}).error.find("one scene"),
              std::string::npos);
}

TEST(LaunchOptions, WithoutWindowTheSizeIsLeftToTheDesktop) {
    const auto r = parseLaunchOptions({});
    ASSERT_EQ(r.error, "");
    // Zero by zero stands for no size chosen; a caller must not take it as a real window size.
    EXPECT_EQ(r.options.windowWidth, 0);
    EXPECT_EQ(r.options.windowHeight, 0);
}

TEST(LaunchOptions, DataFoldersAreAbsoluteExistingFoldersOrNew) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path work =
        fs::temp_directory_path() / ("velmora-launch-options-" + std::to_string(::getpid()));
    // A process that had the same id may have left a folder behind.
    fs::remove_all(work);
    fs::create_directories(work / "saves");
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // checks.
    std::ofstream(work / "file.txt") << "not a folder";
    // One folder name, with the path it must become or a piece of the error.
    struct Case {
        std::string given;
        std::string path; // empty: refused
        bool resolved;
        const char* fragment; // of the error
    };
    // Relative names are resolved against work and tidied: "new/../fresh" becomes work/fresh,
    // though neither folder exists, and "./saves/" loses its dot and closing slash. The resolved
    // flag is true for relative names and false for names that were absolute already. A leading
    // '~' is refused, as no shell expands it here.
    const Case cases[] = {
        {(work / "saves").string(), (work / "saves").string(), false, ""},
        {"saves", (work / "saves").string(), true, ""},
        {"./saves/", (work / "saves").string(), true, ""},
        {"new/../fresh", (work / "fresh").string(), true, ""},
        {".", work.string(), true, ""},
        {"/", "/", false, ""},
        {"", "", false, "not an empty name"},
        {" ", "", false, "not a name of blanks"},
        {"\t ", "", false, "not a name of blanks"},
        {"~/saves", "", false, "'~' is not expanded"},
        {"file.txt", "", false, "file.txt' exists and is not a folder"},
        {(work / "file.txt").string(), "", false, "exists and is not a folder"},
    };
    for (const Case& c : cases) {
        // The base folder is passed in, so the test does not depend on the current directory of
        // the process.
        const velmora::DataDirCheck check = velmora::checkDataDir(c.given, work);
        EXPECT_EQ(check.path, c.path) << c.given;
        // A refusal is recognised by its empty path. Its resolved flag is not checked.
        if (c.path.empty()) {
            EXPECT_NE(check.error.find(c.fragment), std::string::npos)
                << c.given << ": " << check.error;
        } else {
            EXPECT_EQ(check.error, "") << c.given;
            EXPECT_EQ(check.resolved, c.resolved) << c.given;
        }
    }
    fs::remove_all(work);
}

// Only a fragment of the message is compared, so the wording around it may change freely.
TEST(LaunchOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Some rows look valid at first sight. 10x10 is well formed and still refused, so the numbers
    // are checked as well as the pattern; 720x1280x3 shows that text after the height is not
    // ignored. "french" and "iphonex" show that names are case-sensitive. A simulated phone needs
    // --dev and brings its own screen size, hence the clash with --window.
    const Case cases[] = {
        {{"--window", "720"}, "WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "WIDTHxHEIGHT"},
        {{"--window", "720x1280x3"}, "WIDTHxHEIGHT"},
        {{"--data-dir"}, "needs a value"},
        {{"--data-dir", ""}, "not an empty name"},
        {{"--lang", "Klingon"},
         "one of ChineseSimplified, ChineseTraditional, "
         "English, Spanish, Arabic, German, Korean, "
         "French, Russian, Japanese, Italian, "
         "Portuguese; not 'Klingon'"},
        {{"--lang", "french"}, "not 'french'"},
        {{"--frames", "0"}, "positive"},
        {{"--screenshot", "a.png"}, "goes with --frames"},
        {{"--java-plugin"}, "needs a value"},
        {{"--java-plugin", ""}, "needs a class path"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--dev", "--sim-device", "iphonex"},
         "one of iPhoneX, iPhoneXsMax, Pixel3XL_LSL, Pixel3XL_LSR; not "
         "'iphonex'"},
        {{"--dev", "--sim-device"}, "needs a value"},
        {{"--sim-device", "iPhoneX"}, "goes with --dev"},
        {{"--dev", "--sim-device", "iPhoneX", "--window", "720x1280"}, "leave out --window"}};
    for (const auto& c : cases) {
        const auto r = parseLaunchOptions(c.args);
        // An unexpected success fails here too, because the fragment is not found in an empty
        // error.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

} // namespace
