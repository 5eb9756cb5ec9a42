// A screen as the game's scenes build it, with the real global templates and the real coin store
// template: the bootstrap makes the dispatcher (with its loading dialog), the sound service and,
// when asked, the ad simulator; a "Canvas" holds a coin counter. Headless display, recorded
// sounds, a memory preference store, fixed frame time, presses through the UI's pointers.
#pragma once

#include "ScenarioTools.h"
#include "game/coins/CoinBt.h"
#include "game/coins/CoinStore.h"
#include "game/platform/BasePlatformUtils.h"
#include "game/platform/CrossPlatform.h"
#include "game/platform/CrossPlatformTest.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/shell/InitGlobalObject.h"
#include "host/audio/Audio.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/backend/Display.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// The development fallbacks, with HasRewardAD answering as told and an optional item list of the
// test's own for GetAllPurchasableItems; requests are written down.
class ScriptedPlatform : public BasePlatformUtils {
public:
    bool rewardReady = true;
    std::optional<std::string> itemList; // empty: the fallback's fake list
    std::vector<std::string>* calls = nullptr;

    bool HasRewardAD() override { return rewardReady; }
    void GetAllPurchasableItems(const std::string& items) override {
        note("GetAllPurchasableItems " + items);
        if (!itemList) {
            BasePlatformUtils::GetAllPurchasableItems(items);
            return;
        }
        HideLoaddingDialog("test");
        OnGetAllPurchasableItemsFinished(*itemList);
        OnWaittingTaskFinished("1");
    }
    void BuyItem(const std::string& itemId) override {
        note("BuyItem " + itemId);
        BasePlatformUtils::BuyItem(itemId);
    }
    void ShowRewardAD() override {
        note("ShowRewardAD");
        BasePlatformUtils::ShowRewardAD();
    }

private:
    void note(const std::string& call) {
        if (calls) {
            calls->push_back(call);
        }
    }
};

class CoinsScenario {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    explicit CoinsScenario(bool withAdSimulator = true, int width = kWidth, int height = kHeight)
        : recorder(host::Audio::useRecordingBackend()) {
        host::Services::setDevelopmentRun(true);
        CoinStore::purchasItems.clear(); // process-wide: each scenario starts without prices
        host::Services::setPrefs(std::make_unique<host::MemoryPreferenceStore>());
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setCurrentLanguage("English");
        display = host::Display::openHeadless(h.engine(), width, height);
        CrossPlatform::SetPlatformFactory([this] {
            auto made = std::make_unique<ScriptedPlatform>();
            made->calls = &calls;
            platform = made.get();
            return made;
        });
        host::Engine& e = h.engine();
        registerGlobalTemplates(e);
        registerCoinStoreTemplate(e);
        e.registerScene("Screen", [this, withAdSimulator](host::Engine& engine) {
            engine.createObject("InitGlobalObject")
                .addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));
            host::SceneObject& canvas = engine.createObject(CoinBt::kCanvasName);
            canvas.addComponent<host::CanvasScaler>(host::Vec2{750, 1334}, 0.0f);
            canvas.addComponent<host::Canvas>();
            counter = host::Handle<CoinBt>(buildCoinBt(canvas, {1, 1}, {-150, -180}));
        });
        e.loadScene("Screen");
        h.step(); // the first frame: starts (the simulator registers itself)
    }
    ~CoinsScenario() {
        CrossPlatform::SetPlatformFactory(nullptr);
        host::Audio::reset();
    }
    CoinsScenario(const CoinsScenario&) = delete;
    CoinsScenario& operator=(const CoinsScenario&) = delete;

    CrossPlatform& dispatcher() const { return CrossPlatform::Require(); }
    host::RectTransform& canvasRect() const {
        return *h.engine().find(CoinBt::kCanvasName)->getComponent<host::RectTransform>();
    }

    // Opens a store whose callbacks write to grants and closes.
    CoinStore& openStore() {
        return CoinStore::show(
            canvasRect(),
            CoinStore::SuccessAction::of(life,
                                         [this](const std::string& id, int count) {
                                             grants.push_back(id + " " + std::to_string(count));
                                         }),
            CoinStore::CloseAction::of(life, [this] { ++closes; }));
    }

    void press(const host::SceneObject& object) { pressAt(h, object); }
    void press(const std::string& path) {
        host::SceneObject* object = findPath(path);
        ASSERT_NE(object, nullptr) << path;
        press(*object);
    }
    host::SceneObject* findPath(const std::string& path) const {
        return testing::findPath(h.engine(), path);
    }
    std::string textOf(const std::string& path) const { return testing::textAt(h.engine(), path); }
    bool shown(const std::string& path) const { return testing::shownAt(h.engine(), path); }
    int soundsOf(const std::string& name) const { return recorder.countOf(name); }

    host::testing::Harness h;
    host::Life life;
    host::RecordingAudioBackend& recorder;
    std::unique_ptr<host::Display> display;
    ScriptedPlatform* platform = nullptr;
    host::Handle<CoinBt> counter;
    std::vector<std::string> calls;
    std::vector<std::string> grants;
    int closes = 0;
};

} // namespace velmora::testing
