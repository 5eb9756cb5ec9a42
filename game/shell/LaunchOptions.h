// The desktop program's command line.
#pragma once

#include "game/shell/MyUISafeArea.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct LaunchOptions {
    bool developmentRun = false;      // editor-only behaviour: simulated safe areas, the frame rate
    bool demo = false;                // the engine demo scene instead of the game
    bool storeDemo = false;           // the development scene of the coin store and the adverts
    bool noAdSimulator = false;       // leaves the on-screen ad simulator out of the global objects
    std::optional<std::string> scene; // opens this registered scene directly (development)
    bool help = false;
    std::optional<std::string> dataDir;  // overrides the user's data folder
    std::optional<std::string> language; // one of host::kLanguageNames, for this run only
    // Native services from a Java plug-in on this class path, through a JVM inside the game.
    std::optional<std::string> javaPlugin;
    // 0 × 0: as large as the desktop's usable area allows, at the game's aspect.
    int windowWidth = 0;
    int windowHeight = 0;
    // --dev only: the phone whose safe area the UI simulates; the window takes its shape.
    MyUISafeArea::SimDevice simDevice = MyUISafeArea::SimDevice::None;
    // Checks and captures: quit after this many frames; write a screenshot just before.
    std::optional<int> frames;
    std::optional<std::string> screenshot;
};

struct LaunchParse {
    LaunchOptions options;
    std::string error; // empty when the command line is fine
};

LaunchParse parseLaunchOptions(const std::vector<std::string>& args);
std::string launchUsage();

// The folder of --data-dir as the store will use it: a relative name is taken from
// `workingDir` (and `resolved` says so, for the user to see where the save file goes); an
// empty name, a "~" the shell did not expand, and a path that exists but is not a folder are
// refused with the reason in `error`. A folder that does not exist yet is fine: the store makes
// it at the first save.
struct DataDirCheck {
    std::string path;
    bool resolved = false; // path was made absolute from a relative name
    std::string error;
};
DataDirCheck checkDataDir(const std::string& given, const std::filesystem::path& workingDir);

} // namespace velmora
