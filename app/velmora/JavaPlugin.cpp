#include "app/velmora/JavaPlugin.h"

#include "game/coins/BuyItemSuccessListener.h"
#include "game/platform/AndroidPlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "game/platform/PlatformConstants.h"
#include "game/shell/InitGlobalObject.h"
#include "host/core/SceneObject.h"

#include <cstdlib>

namespace velmora {

namespace {
host::java::JavaVirtualMachineOptions machineOptions(const std::string& classPath) {
    host::java::JavaVirtualMachineOptions options;
    const char* javaHome = std::getenv("JAVA_HOME");
    if (javaHome && *javaHome) {
        options.library = host::java::JavaVirtualMachine::libraryOfJavaHome(javaHome);
    }
    options.classPath = {classPath};
    options.checkJni = true;
    // The game's own handling of SIGINT and SIGTERM (SDL's quit event, a clean save) stays: without
    // this the JVM would take those signals and end the process from a Java thread.
    options.extraOptions = {"-Xrs"};
    return options;
}
} // namespace

JavaPluginRun::JavaPluginRun(const std::string& classPath)
    : machine_(std::make_unique<host::java::JavaVirtualMachine>(machineOptions(classPath))) {
    const host::java::JavaBridge bridge(machine_->vm());
    answers_ = AndroidPlatformUtils::ConnectAnswers(bridge);
    CrossPlatform::SetPlatformFactory(
        [bridge] { return std::make_unique<AndroidPlatformUtils>(bridge); });
}

JavaPluginRun::~JavaPluginRun() {
    CrossPlatform::SetPlatformFactory(nullptr);
    answers_.reset();
    machine_.reset();
}

void JavaPluginRun::createGlobalObjects(host::Engine& engine) {
    const std::string name = PlatformConstants::dispatcher_object_name;
    if (!engine.hasTemplate(name)) {
        // The dispatcher's template until the game's scenes bring theirs: the dispatcher with its
        // loading dialog, which has no picture yet.
        engine.registerTemplate(name, [](host::SceneObject& root) {
            root.engine().createObject(CrossPlatform::kLoaddingDialogName, &root);
            root.addComponent<CrossPlatform>();
        });
    }
    engine.createObject("JavaPluginBootstrap")
        .addComponent<InitGlobalObject>(std::vector<std::string>{name});
    BuyItemSuccessListener::Instance();
}

} // namespace velmora
