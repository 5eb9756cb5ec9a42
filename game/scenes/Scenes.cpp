/*
 * Registers the program's scenes with the engine and picks the one to start in from the launch
 * options.
 */
#include "game/scenes/Scenes.h"

#include "game/scenes/DemoScene.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/scenes/StoreDemoScene.h"
#include "game/state/GameConstants.h"

namespace velmora {

void registerScenes(host::Engine& engine, bool withAdSimulator) {
    registerDemoScene(engine);
    registerStoreDemoScene(engine, withAdSimulator);
    registerHomeScene(engine, withAdSimulator);
    registerGameScene(engine, withAdSimulator);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<std::string>& openableScenes() {
    static const std::vector<std::string> names = {GameConstants::scene_name_game, kDemoSceneName,
                                                   kStoreDemoSceneName};
    return names;
}

// A scene named in the options wins over both flags, and demo wins over storeDemo; with none set,
// home opens.
std::string firstScene(const LaunchOptions& options) {
    if (options.scene) {
        return *options.scene;
    }
    return options.demo        ? kDemoSceneName
           : options.storeDemo ? kStoreDemoSceneName
                               : GameConstants::scene_name_home;
}

} // namespace velmora
