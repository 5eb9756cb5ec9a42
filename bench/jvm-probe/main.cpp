// The child process of the JVM start-up benchmark. "jvm JAR": start a JVM as the desktop game's
// --java-plugin does (same options), register the plug-in's answer method, make one plug-in call,
// destroy the JVM. "none": the same program ending at once, for the cost of a process alone.
#include "game/platform/AndroidPlatformUtils.h"
#include "host/java/JavaVirtualMachine.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "none") {
        return 0;
    }
    if (mode != "jvm" || argc != 3) {
        std::fputs("usage: velmora_jvm_probe none | jvm PLUGIN.jar\n", stderr);
        return 2;
    }
    try {
        host::java::JavaVirtualMachineOptions options;
        options.classPath = {argv[2]};
        options.checkJni = true;
        options.extraOptions = {"-Xrs"};
        host::java::JavaVirtualMachine machine(options);
        const host::java::JavaBridge bridge(machine.vm());
        auto answers = velmora::AndroidPlatformUtils::ConnectAnswers(bridge);
        velmora::AndroidPlatformUtils(bridge).GameSartupFinished();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_jvm_probe: %s\n", e.what());
        return 1;
    }
    return 0;
}
