// A platform dispatcher on its object, with its loading dialog, made once for a fuzz target, and
// the count of what its events raised. Log lines below errors are not written (a refused input
// must not print a line).
#pragma once

#include "game/platform/CrossPlatform.h"
#include "game/platform/PlatformConstants.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"

#include <cstdlib>
#include <string>

namespace fuzzing {

inline void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

struct Raised {
    int events = 0;
    std::string lastText;
    bool lastFlag = false;
};

inline Raised& raised() {
    static Raised r;
    return r;
}

// What the fuzz run's own listeners are bound to; lives as long as the process.
inline host::Life& listenerLife() {
    static host::Life life;
    return life;
}

// The engine every input of the run is delivered in; lives as long as the process.
inline host::Engine& fuzzEngine() {
    static host::Engine engine;
    return engine;
}

inline velmora::CrossPlatform& dispatcher() {
    static velmora::CrossPlatform* made = [] {
        host::log::setStderrLevel(host::LogLevel::Error);
        host::Engine& engine = fuzzEngine();
        host::SceneObject& root =
            engine.createObject(velmora::PlatformConstants::dispatcher_object_name);
        engine.keepAlive(root);
        engine.createObject(velmora::CrossPlatform::kLoaddingDialogName, &root);
        auto& d = root.addComponent<velmora::CrossPlatform>();
        using namespace velmora;
        auto count = [] { ++raised().events; };
        auto text = [](const std::string& s) {
            ++raised().events;
            raised().lastText = s;
        };
        auto textFlag = [](const std::string& s, bool flag) {
            ++raised().events;
            raised().lastText = s;
            raised().lastFlag = flag;
        };
        d.OnLoaddingDialogShowEvent.add(host::VoidEvent::CallbackType::of(listenerLife(), count));
        d.OnLoaddingDialogHideEvent.add(host::VoidEvent::CallbackType::of(listenerLife(), count));
        d.OnShareGameFinishedEvent.add(host::VoidEvent::CallbackType::of(listenerLife(), count));
        d.OnRewardVideoCompleteEvent.add(
            MyOneStringMsgEvent::CallbackType::of(listenerLife(), text));
        d.OnIAPRestoreFinishedEvent.add(
            MyOneStringMsgEvent::CallbackType::of(listenerLife(), text));
        d.OnWaittingTaskFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(listenerLife(), textFlag));
        d.OnBuyItemFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(listenerLife(), textFlag));
        d.OnPicChooseFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(listenerLife(), textFlag));
        d.OnGetAllPurchasableItemsFinishedEvent.add(
            MyListMsgEvent::CallbackType::of(listenerLife(), [](const PurchasItems& items) {
                ++raised().events;
                raised().lastText = std::to_string(items.size());
            }));
        engine.step(1.0f / 60.0f); // the dispatcher's start
        return &d;
    }();
    return *made;
}

} // namespace fuzzing
