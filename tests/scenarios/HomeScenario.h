// The home scene "VHomeScene" as the program registers it: the real global templates, the coin
// store, roulette and language templates, and (until the real one is registered) the temporary
// game scene. Headless display, recorded sounds, a memory preference store that may start with
// what an earlier process left, a fixed local date, an injected random source, fixed frame time,
// presses through the UI's pointers. Each scenario is the start of a process: the home screen's
// first-start flag is set again.
#pragma once

#include "CoinsScenario.h"
#include "game/coins/LuckyRouletter.h"
#include "game/home/HomeSceneUI.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/HomeScene.h"
#include "game/shell/MyUISafeArea.h"
#include "game/state/GameConstants.h"
#include "host/services/Services.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// What a process leaves in the store: the raw (encrypted) entries.
using StoredEntries = std::map<std::string, std::string>;

// The scripted platform, with a purchase that may fail and restores that report given items.
class HomePlatform : public ScriptedPlatform {
public:
    bool buySucceeds = true;
    std::vector<std::string> restorable;

    void BuyItem(const std::string& itemId) override {
        if (buySucceeds) {
            ScriptedPlatform::BuyItem(itemId);
            return;
        }
        HideLoaddingDialog("test");
        OnBuyItemFinished(itemId + ":0");
        OnWaittingTaskFinished("0");
    }
    void RestoreItems() override {
        HideLoaddingDialog("test");
        for (const std::string& item : restorable) {
            OnRestoreItemFinished(item);
        }
        OnWaittingTaskFinished("1");
    }
};

struct HomeStart {
    std::tm today = host::makeLocalTime(2026, 12, 23);
    std::vector<int> draws;      // empty: a seeded random source
    bool rewardReady = false;    // whether a rewarded video is available
    bool withAdSimulator = true; // the on-screen imitations answer the videos
    StoredEntries stored;        // what an earlier process left
    int width = 540;             // the screen, in pixels
    int height = 960;
    MyUISafeArea::SimDevice sim = MyUISafeArea::SimDevice::None; // a notched phone's safe area
};

class HomeScenario {
public:
    static constexpr const char* kRoulette = "LuckyRouletteDialog(Clone)";

    explicit HomeScenario(HomeStart start = {}) : recorder(host::Audio::useRecordingBackend()) {
        host::Services::setDevelopmentRun(true);
        MyUISafeArea::Sim = start.sim;
        CoinStore::purchasItems.clear();
        HomeSceneUI::isFirstStartGame = true;
        auto store = std::make_unique<host::MemoryPreferenceStore>();
        for (const auto& [key, value] : start.stored) {
            store->setString(key, value);
        }
        prefs = store.get();
        host::Services::setPrefs(std::move(store));
        host::Services::setClock(std::make_unique<host::FixedClock>(start.today));
        if (!start.draws.empty()) {
            auto scripted = std::make_unique<host::ScriptedRandom>(start.draws);
            draws = scripted.get();
            host::Services::setRandom(std::move(scripted));
        }
        host::LocalizationTable::instance().loadDefault();
        host::LocalizationTable::instance().setCurrentLanguage("English");
        display = host::Display::openHeadless(h.engine(), start.width, start.height);
        CrossPlatform::SetPlatformFactory([this, ready = start.rewardReady] {
            auto made = std::make_unique<HomePlatform>();
            made->calls = &calls;
            made->rewardReady = ready;
            platform = made.get();
            return made;
        });
        host::Engine& e = h.engine();
        registerHomeScene(e, start.withAdSimulator);
        registerGameScene(e, start.withAdSimulator);
        e.loadScene(GameConstants::scene_name_home);
        h.step(); // the first frame: starts, and the start-up routine up to its first wait
    }
    ~HomeScenario() {
        MyUISafeArea::Sim = MyUISafeArea::SimDevice::None;
        CrossPlatform::SetPlatformFactory(nullptr);
        host::Audio::reset();
    }
    HomeScenario(const HomeScenario&) = delete;
    HomeScenario& operator=(const HomeScenario&) = delete;

    // The store as this process leaves it, for the next one.
    StoredEntries stored() const {
        StoredEntries out;
        for (const std::string& key : prefs->keys()) {
            out[key] = prefs->getString(key);
        }
        return out;
    }

    CrossPlatform& dispatcher() const { return CrossPlatform::Require(); }
    HomeSceneUI& home() const { return *h.engine().findComponent<HomeSceneUI>(); }
    LuckyRouletter* roulette() const {
        host::SceneObject* dialog = findPath(kRoulette);
        return dialog ? dialog->getComponent<LuckyRouletter>() : nullptr;
    }
    float wheelAngle() const {
        return findPath(std::string(kRoulette) + "/Panel/Wheel")->localRotation();
    }
    static int stored(const char* key) { return MyPlayerPrefs::GetInt(key, -1); }

    void press(const host::SceneObject& object) { pressAt(h, object); }
    void press(const std::string& path) {
        host::SceneObject* object = findPath(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->activeInHierarchy()) << path;
        press(*object);
    }
    // Presses and lets the frame's destruction happen.
    void close(const std::string& path) {
        press(path);
        h.step();
    }

    host::SceneObject* findPath(const std::string& path) const {
        return testing::findPath(h.engine(), path);
    }
    std::string textOf(const std::string& path) const { return testing::textAt(h.engine(), path); }
    bool shown(const std::string& path) const { return testing::shownAt(h.engine(), path); }
    int soundsOf(const std::string& name) const { return recorder.countOf(name); }
    int saves() const { return prefs->saveCount(); }
    // The screen takes another size (a window resized, a phone turned) and, with it, another
    // simulated phone.
    void reshape(int width, int height, MyUISafeArea::SimDevice sim) {
        MyUISafeArea::Sim = sim;
        display->resize(width, height);
    }

    host::testing::Harness h;
    host::RecordingAudioBackend& recorder;
    host::MemoryPreferenceStore* prefs = nullptr;
    host::ScriptedRandom* draws = nullptr;
    std::unique_ptr<host::Display> display;
    HomePlatform* platform = nullptr;
    std::vector<std::string> calls;
};

} // namespace velmora::testing
