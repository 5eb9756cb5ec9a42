// The desktop program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct LaunchOptions {
    bool developmentRun = false; // editor-only behaviour: simulated safe areas, fallback log lines
    bool demo = false;           // the engine demo scene instead of the game
    bool help = false;
    std::optional<std::string> dataDir;  // overrides the user's data folder
    std::optional<std::string> language; // overrides the stored language for this run
    int windowWidth = 540;
    int windowHeight = 960;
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

} // namespace velmora
