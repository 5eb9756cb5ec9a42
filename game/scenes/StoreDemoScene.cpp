/*
 * Builds a development screen whose buttons each start one coin or advertisement operation, and
 * writes the answers into a single line of text. Registration stores the templates and a builder;
 * when the scene opens, the builder makes the camera, the global object and the canvas, then hands
 * the widgets it creates to the StoreDemo component on that canvas. From then on clicks run
 * StoreDemo's methods, and results come back through three dispatcher events that it joins in
 * start and leaves in onDestroy. The handles have to be filled before start runs, because start
 * draws both switches through them.
 */
#include "game/scenes/StoreDemoScene.h"

#include "game/coins/CoinBt.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/scenes/CoinsUi.h"
#include "game/scenes/GlobalTemplates.h"
#include "game/scenes/UiKit.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InitGlobalObject.h"
#include "game/shell/SceneHelpers.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"

#include <string>

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// Layout, in canvas units of the 750 × 1334 reference screen.
constexpr Color kBackground{0.13f, 0.36f, 0.5f, 1};
constexpr Vec2 kTitleSize{700, 70};
constexpr Vec2 kTitleAt{0, -290};
constexpr Vec2 kCounterAt{-150, -180}; // clear of the top banner // from the top-right corner
constexpr Vec2 kSwitchSize{104, 104};
constexpr Vec2 kSoundSwitchAt{80, -180}; // from the top-left corner
// The centres of the two switches are 120 apart and each is 104 wide, which leaves 16 units
// between them.
constexpr Vec2 kMusicSwitchAt{200, -180};
constexpr Vec2 kButtonSize{320, 96};
constexpr float kButtonsTop = -400;
// Buttons are 96 high, so a step of 112 leaves a gap of 16. Six rows put the centres at -400 down
// to -960; the last one ends at -1008, above the status line, whose top edge is at -1089 on a
// canvas 1334 high.
constexpr float kButtonStep = 112;
constexpr Vec2 kStatusSize{700, 90};
constexpr Vec2 kStatusAt{0, 200}; // from the bottom
constexpr Color kButtonEdge{0.1f, 0.3f, 0.6f, 1};

// The scene's behaviour: the buttons' operations and the line of the last answer.
class StoreDemo : public host::Component {
public:
    host::Handle<CoinBt> counter;
    host::Handle<host::Button> soundSwitch;
    host::Handle<host::Button> musicSwitch;
    host::Handle<host::UIText> status;

    // Goes straight to the counter without clickThen, so no click sound is asked for here.
    void OpenStore() { counter->OpenCoinStore(); }
    void TopBanner() {
        clickThen([] { ADManager::showBannerAD(false); });
    }
    void BottomBanner() {
        clickThen([] { ADManager::showBannerAD(true); });
    }
    void HideBanners() {
        clickThen([] { ADManager::HideBannerAd(); });
    }
    void ScreenAD() {
        clickThen([] { ADManager::ForceShowScreenAD(false); });
    }
    void ForcedAD() {
        // The count is read after the request returns. An answer raised during the call is
        // overwritten by this line, while one that arrives later replaces it.
        clickThen([this] {
            ADManager::ForceShowScreenAD(true);
            show("forced advertisements so far: " +
                 std::to_string(ADManager::ScreenADForceShowedCount()) + " of 3");
        });
    }
    // The click comes first, so it is heard when sound is being turned off.
    void FlipSound() {
        // Turning sound back on is silent: the click is asked for while the flag is still off, so
        // PlaySound drops it.
        clickThen([this] { AudioManager::SetSound(*soundSwitch); });
    }
    void FlipMusic() {
        clickThen([this] { AudioManager::SetMusic(*musicSwitch); });
    }

protected:
    void start() override {
        // The switch images have no picture until these calls. They show the flags as AudioManager
        // holds them at this moment, which is the stored choice once its own start has run and
        // "on" before that.
        AudioManager::UpdateSoundButton(*soundSwitch);
        AudioManager::UpdateMusicButton(*musicSwitch);
        CrossPlatform& dispatcher = CrossPlatform::Require();
        dispatcher.OnWaittingTaskFinishedEvent.add(this, &StoreDemo::onTaskFinished);
        dispatcher.OnRewardVideoCompleteEvent.add(this, &StoreDemo::onReward);
        dispatcher.OnBuyItemFinishedEvent.add(this, &StoreDemo::onBuy);
    }
    void onDestroy() override {
        // Each add in start has its remove here, with the same object and method, so a dispatcher
        // that outlives the scene keeps no subscription of this component. The dispatcher may be
        // gone at teardown, hence the null check in place of Require.
        if (CrossPlatform* dispatcher = CrossPlatform::Instance()) {
            dispatcher->OnWaittingTaskFinishedEvent.remove(this, &StoreDemo::onTaskFinished);
            dispatcher->OnRewardVideoCompleteEvent.remove(this, &StoreDemo::onReward);
            dispatcher->OnBuyItemFinishedEvent.remove(this, &StoreDemo::onBuy);
        }
    }

private:
    // PlayClickSound throws when no AudioManager is registered, and the operation is then not run.
    template <class F> void clickThen(F&& operation) {
        AudioManager::PlayClickSound();
        operation();
    }
    // Replaces the whole line, so when one operation raises two events the later one stays on
    // screen.
    void show(const std::string& text) { status->setText(text); }
    void onTaskFinished(const std::string& task, bool ok) {
        show("task " + task + (ok ? ": done" : ": not done"));
    }
    void onReward(const std::string& task) { show("reward earned for " + task); }
    void onBuy(const std::string& item, bool ok) {
        show("bought " + item + (ok ? "" : ": failed"));
    }
};

host::Button& demoButton(SceneObject& canvas, const std::string& name, const std::string& text,
                         int row) {
    // Rows count from 0 downwards from the top edge: row 2 is centred at -400 - 224 = -624.
    SceneObject& object = rectObject(canvas, name, {0.5f, 1}, kButtonSize,
                                     {0, kButtonsTop - kButtonStep * static_cast<float>(row)});
    image(object, "ui/blue_button");
    SceneObject& caption = stretched(object, "Label");
    // Lifts the lower edge of the caption by 6 units, which moves the middle of its rectangle 3
    // units above the middle of the button.
    caption.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
    label(caption, text, {34, Color::white(), true, 2, kButtonEdge});
    return pressableButton(object);
}

void buildScene(host::Engine& e, bool withAdSimulator) {
    SceneObject& camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.setLocalPosition({0, 0, -10});
    camera.addComponent<host::Camera>().setBackgroundColor(kBackground);

    // StoreDemo needs the sound service and the dispatcher as soon as it starts, and this builder
    // makes them nowhere else.
    e.createObject("InitGlobalObject")
        .addComponent<InitGlobalObject>(globalTemplateNames(withAdSimulator));

    // The name is taken from CoinBt's constant, so a change there reaches this scene too.
    SceneObject& canvas = e.createObject(CoinBt::kCanvasName);
    canvas.addComponent<host::CanvasScaler>(kReferenceScreen, 0.0f);
    canvas.addComponent<host::Canvas>();
    // Added before the widgets because their click handlers are bound to this component.
    auto& demo = canvas.addComponent<StoreDemo>();

    SceneObject& title = rectObject(canvas, "Title", {0.5f, 1}, kTitleSize, kTitleAt);
    label(title, "Coins and adverts (development)",
          {40, Color::white(), true, 2, {0.05f, 0.1f, 0.2f, 1}});

    demo.counter = buildCoinBt(canvas, {1, 1}, kCounterAt);
    SceneObject& sound = rectObject(canvas, "SoundSwitch", {0, 1}, kSwitchSize, kSoundSwitchAt);
    // The image must sit on the same object as the button: AudioManager looks for it there and
    // changes nothing if it finds none.
    sound.addComponent<host::UIImage>();
    demo.soundSwitch = pressableButton(sound);
    demo.soundSwitch->onClick().add(&demo, &StoreDemo::FlipSound);
    SceneObject& music = rectObject(canvas, "MusicSwitch", {0, 1}, kSwitchSize, kMusicSwitchAt);
    music.addComponent<host::UIImage>();
    demo.musicSwitch = pressableButton(music);
    demo.musicSwitch->onClick().add(&demo, &StoreDemo::FlipMusic);

    struct Entry {
        const char* name;
        const char* text;
        void (StoreDemo::*operation)();
    };
    // The order of the entries is the order of the buttons from top to bottom. The first text
    // becomes the object's name, the second its caption.
    const Entry entries[] = {
        {"OpenStore", "Coin store", &StoreDemo::OpenStore},
        {"TopBanner", "Top banner", &StoreDemo::TopBanner},
        {"BottomBanner", "Bottom banner", &StoreDemo::BottomBanner},
        {"HideBanners", "Hide banners", &StoreDemo::HideBanners},
        {"ScreenAD", "Full-screen ad", &StoreDemo::ScreenAD},
        {"ForcedAD", "Forced ad", &StoreDemo::ForcedAD},
    };
    int row = 0;
    for (const Entry& entry : entries) {
        demoButton(canvas, entry.name, entry.text, row++).onClick().add(&demo, entry.operation);
    }

    // The first text tells which way the program was started; it stands until the first call of
    // show.
    SceneObject& status = rectObject(canvas, "Status", {0.5f, 0}, kStatusSize, kStatusAt);
    demo.status = label(status,
                        withAdSimulator ? "The ad simulator is on."
                                        : "No ad simulator: the fallbacks answer at once.",
                        {28, {0.9f, 0.95f, 1, 1}, false});
}

} // namespace

void registerStoreDemoScene(host::Engine& engine, bool withAdSimulator) {
    registerGlobalTemplates(engine);
    registerCoinStoreTemplate(engine);
    // The flag is captured by value because the builder runs when the scene is opened, after this
    // function has returned.
    engine.registerScene(kStoreDemoSceneName,
                         [withAdSimulator](host::Engine& e) { buildScene(e, withAdSimulator); });
}

} // namespace velmora
