// A platform dispatcher on its object with its loading dialog, the trace of its nine events, and
// platform interfaces that record what reaches them.
#pragma once

#include "game/platform/ADManager.h"
#include "game/platform/AdSimulator.h"
#include "game/platform/BasePlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "game/platform/PlatformConstants.h"
#include "host/core/Engine.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// The advertising policy's counter lives as long as the process; every harness starts and ends
// with it at 0, so no case sees what an earlier one (in any order) left.
inline const bool kAdCounterResetHook = [] {
    host::testing::Harness::addResetHook([] { ADManager::resetForTests(); });
    return true;
}();

// The fallbacks, with every operation that reaches the platform written down first.
class RecordingPlatform : public BasePlatformUtils {
public:
    // The list is borrowed, not owned: it must not be null and must outlive this object. Keeping
    // it outside lets a test read the calls without reaching the platform itself.
    explicit RecordingPlatform(std::vector<std::string>* calls) : calls_(calls) {}

    // Requests that answer (as the fallbacks do) unless told to stay silent.
    bool answers = true;
    // Answers of HasRewardAD, in turn (false once used up).
    std::vector<bool> rewardReady;

    void ShowBannerAD(bool isBottom) override {
        note(std::string("ShowBannerAD ") + (isBottom ? "bottom" : "top"));
    }
    void HideBannerAD() override { note("HideBannerAD"); }
    // The call is noted before the fallback runs, so it precedes any calls that the fallback's
    // answer sets off. With answers false the request stays open, which lets a test observe the
    // waiting state.
    void ShowScreenAD() override {
        note("ShowScreenAD");
        if (answers) {
            BasePlatformUtils::ShowScreenAD();
        }
    }
    void ShowRewardAD() override {
        note("ShowRewardAD");
        if (answers) {
            BasePlatformUtils::ShowRewardAD();
        }
    }
    bool HasRewardAD() override {
        note("HasRewardAD");
        // Front and erase on an empty vector are undefined, so the empty case returns first. With
        // {true, false} queued, successive calls give true, false and then false from there on.
        // The answers flag plays no part here.
        if (rewardReady.empty()) {
            return false;
        }
        const bool ready = rewardReady.front();
        rewardReady.erase(rewardReady.begin());
        return ready;
    }
    void BuyItem(const std::string& itemId) override {
        note("BuyItem " + itemId);
        if (answers) {
            BasePlatformUtils::BuyItem(itemId);
        }
    }
    // Only recorded, whatever answers says, so the fallback's own log line does not appear.
    void RateGame(const std::string& appid) override { note("RateGame " + appid); }
    void PostAnalytics(const std::string& evnetName, const std::string& paramJsonStr) override {
        // The bar separates name from text, so an empty text remains visible as a trailing bar, as
        // in "PostAnalytics e|".
        note("PostAnalytics " + evnetName + "|" + paramJsonStr);
    }

private:
    void note(const std::string& call) { calls_->push_back(call); }
    std::vector<std::string>* calls_;
};

class DispatcherFixture {
public:
    // What the fixture's own listeners are bound to.
    host::Life life;

    // The pointer is taken before the move, which leaves memory null. From then on the services
    // own the store and store() merely refers to it, so it is usable only as long as they keep
    // this one. The harness, being a member, is already built when this body runs.
    DispatcherFixture() {
        host::Services::setDevelopmentRun(true);
        auto memory = std::make_unique<host::MemoryPreferenceStore>();
        store_ = memory.get();
        host::Services::setPrefs(std::move(memory));
    }
    // The factory is set on the class and its lambda captures this fixture, so it would outlive
    // the fixture and write through a dangling pointer if it were not cleared.
    ~DispatcherFixture() { CrossPlatform::SetPlatformFactory(nullptr); }
    DispatcherFixture(const DispatcherFixture&) = delete;
    DispatcherFixture& operator=(const DispatcherFixture&) = delete;

    // The dispatcher's object as its template builds it: the dialog comes active with it.
    CrossPlatform& makeDispatcher(bool withDialog = true) {
        host::Engine& engine = h.engine();
        host::SceneObject& root = engine.createObject(PlatformConstants::dispatcher_object_name);
        if (withDialog) {
            dialog_ = &engine.createObject(CrossPlatform::kLoaddingDialogName, &root);
        }
        CrossPlatform& dispatcher = root.addComponent<CrossPlatform>();
        traceEvents(dispatcher);
        return dispatcher;
    }

    // Dispatchers made from now on use a RecordingPlatform; returns it once one is made.
    void useRecordingPlatform() {
        // The factory runs later, when a platform is needed, and every recording platform it makes
        // shares the one calls list. recording_ refers to the newest of them, while ownership
        // passes to whoever called the factory.
        CrossPlatform::SetPlatformFactory([this] {
            auto platform = std::make_unique<RecordingPlatform>(&calls);
            recording_ = platform.get();
            return platform;
        });
    }
    // Valid only after a platform has been made through the factory; before that the pointer is
    // null.
    RecordingPlatform& recording() { return *recording_; }

    // Each event adds one line in the order it fires, with any flag spelled out, so a finished
    // task "x" reads "task x ok" or "task x failed". Tests can then compare whole sequences,
    // including the order of different events.
    void traceEvents(CrossPlatform& d) {
        using host::VoidEvent;
        d.OnLoaddingDialogShowEvent.add(
            VoidEvent::CallbackType::of(life, [this] { trace.push_back("dialog shown"); }));
        d.OnLoaddingDialogHideEvent.add(
            VoidEvent::CallbackType::of(life, [this] { trace.push_back("dialog hidden"); }));
        d.OnRewardVideoCompleteEvent.add(MyOneStringMsgEvent::CallbackType::of(
            life, [this](const std::string& task) { trace.push_back("reward " + task); }));
        d.OnWaittingTaskFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(life, [this](const std::string& task, bool ok) {
                trace.push_back("task " + task + (ok ? " ok" : " failed"));
            }));
        d.OnBuyItemFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(life, [this](const std::string& id, bool ok) {
                trace.push_back("buy " + id + (ok ? " ok" : " failed"));
            }));
        d.OnIAPRestoreFinishedEvent.add(MyOneStringMsgEvent::CallbackType::of(
            life, [this](const std::string& id) { trace.push_back("restore " + id); }));
        d.OnGetAllPurchasableItemsFinishedEvent.add(
            MyListMsgEvent::CallbackType::of(life, [this](const PurchasItems& items) {
                // The trace line carries only the number of items, so a copy of the latest list is
                // kept for tests that look at the contents.
                lastItems = items;
                trace.push_back("items " + std::to_string(items.size()));
            }));
        d.OnShareGameFinishedEvent.add(
            VoidEvent::CallbackType::of(life, [this] { trace.push_back("shared"); }));
        d.OnPicChooseFinishedEvent.add(
            MyStringBoolMsgEvent::CallbackType::of(life, [this](const std::string& path, bool ok) {
                trace.push_back("picture " + path + (ok ? " ok" : " failed"));
            }));
    }

    host::SceneObject* dialog() const { return dialog_; }
    host::MemoryPreferenceStore& store() { return *store_; }

    // Info lines that the fallbacks wrote, in order.
    std::vector<std::string> fallbackLines() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so rfind acts as a
        // prefix test here. Lines of other levels are left out even if they have the right prefix.
        for (const host::LogLine& line : h.log().lines()) {
            if (line.level == host::LogLevel::Info &&
                (line.text.rfind("BasePlatformUtils.", 0) == 0 ||
                 line.text.rfind("PostAnalytics", 0) == 0)) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    host::testing::Harness h;
    // Events coming out of the dispatcher go here and requests reaching the platform go to calls.
    // As the lists are separate, they do not show how an event and a request were ordered relative
    // to each other.
    std::vector<std::string> trace;
    std::vector<std::string> calls;
    PurchasItems lastItems;

private:
    // None of these three pointers owns its target; each stays null until the matching step above
    // sets it.
    host::MemoryPreferenceStore* store_ = nullptr;
    host::SceneObject* dialog_ = nullptr;
    RecordingPlatform* recording_ = nullptr;
};

} // namespace velmora::testing
