// One engine owns its subsystems: a second engine leaves the first alone, subsystems go with their
// engine, and the systems of a phase run in their declared order.
#include "host/audio/Audio.h"
#include "host/audio/AudioPlayer.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/audio/SoundClip.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/testing/Harness.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using host::Engine;
using host::FramePhase;
using host::Routine;
using host::SystemOrder;
using host::Tween;
using host::Tweens;
using host::testing::Harness;

namespace {

// A probe for the scheduler: its routine notes the engine time at which a wait ended, so a test
// can tell whose clock the wait followed.
class Waiter : public host::Component {
public:
    std::vector<double> resumedAt;
    Routine waitOneSecond() {
        co_await host::WaitForSeconds{1.0f};
        // Uses the clock of the engine that owns this component.
        resumedAt.push_back(engine().time().time);
    }
};

// A silent 8-bit mono WAV of one second at 8 kHz.
std::shared_ptr<host::SoundClip> oneSecondClip() {
    std::vector<std::uint8_t> wav;
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    // Writes the lowest bytes of v, low byte first; the count picks a 16-bit or a 32-bit field.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    const std::uint32_t rate = 8000;
    tag("RIFF");
    // Everything after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
    // header, then one byte per frame.
    put(36 + rate, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);    // PCM
    put(1, 2);    // mono
    put(rate, 4); // frames per second
    put(rate, 4); // bytes per second
    put(1, 2);    // bytes per frame
    put(8, 2);    // bits
    tag("data");
    put(rate, 4);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 128 and not 0.
    wav.insert(wav.end(), rate, 128);
    return host::SoundClip::fromBytes("tone", wav);
}

// Everything an engine can own, made and used on it.
void useEverything(Engine& engine) {
    host::SceneObject& o = engine.createObject("busy");
    auto& waiter = o.addComponent<Waiter>();
    // Waits one second, longer than the steps below, so the routine is still pending when the
    // function returns.
    waiter.startRoutine(waiter.waitOneSecond());
    o.addComponent<host::Camera>();
    engine.createObject("ui").addComponent<host::Canvas>();
    host::Input::of(engine).injectFingerDown(0, {10, 10});
    Tweens::sequence(engine).append(Tween::moveX(o, 3.0f, 0.5f));
    // Asking for the backend is enough to give the engine its audio session; no sound has to be
    // played.
    host::Audio::backendFor(engine);
    // 0.75 s in all: the half-second tween runs out while the one-second wait does not.
    for (int i = 0; i < 3; ++i) {
        engine.step(0.25f);
    }
}

// The first engine has a tween under way and an Input while a second engine is filled and
// destroyed. Afterwards its tween must finish, its Input be the same object, and a new wait keep
// its own time.
TEST(EngineSystems, ASecondEngineMadeAndDestroyedLeavesTheFirstAlone) {
    Harness h(0.1f);
    // With clocks at about 2.0 s and 0.75 s, a wait measured on the wrong engine would miss its
    // one second clearly.
    h.runFor(2.0f); // the first engine's clock is well past the second one's
    host::SceneObject& mover = h.engine().createObject("mover");
    const host::TweenHandle tween =
        Tweens::start(h.engine(), Tween::moveX(mover, 10.0f, 1.0f).setEase(host::Ease::Linear));
    // Kept so that the same object, not merely an equal one, can be looked for once the second
    // engine is gone.
    host::Input& input = host::Input::of(h.engine());
    {
        Engine second;
        useEverything(second);
        EXPECT_NE(&host::Input::of(second), &input);
    }
    auto& waiter = h.engine().createObject("waiter").addComponent<Waiter>();
    const double started = h.engine().time().time;
    waiter.startRoutine(waiter.waitOneSecond());
    // Longer than both the one-second tween and the one-second wait, so both must be done.
    h.runFor(1.5f);
    ASSERT_EQ(waiter.resumedAt.size(), 1u);
    EXPECT_NEAR(waiter.resumedAt[0] - started, 1.0, 1e-4) << "a one-second wait takes one second";
    EXPECT_FALSE(tween.isActive());
    // Compared exactly: a finished tween must land on its target, not near it.
    EXPECT_EQ(mover.localPosition().x, 10.0f) << "the first engine's tweens ran on";
    EXPECT_EQ(&host::Input::of(h.engine()), &input);
    input.injectFingerDown(4, {50, 50});
    h.step();
    // Just the finger put down here; the one injected into the second engine must not appear.
    EXPECT_EQ(input.fingerCount(), 1);
}

// Two engines alive at once: every route to a subsystem takes the engine, and what is made or
// done on one is not seen through the other.
TEST(EngineSystems, TwoEnginesSideBySideKeepTheirOwnSubsystems) {
    Harness h;
    Engine a;
    Engine b;
    host::SceneObject& o = a.createObject("mover");
    Tweens::start(a, Tween::moveX(o, 3.0f, 1.0f));
    a.createObject("eye").addComponent<host::Camera>();
    a.createObject("ui").addComponent<host::Canvas>();
    host::Input::of(a).injectFingerDown(0, {10, 10});
    // A tenth of the tween's second, so it is still active when it is counted.
    a.step(0.1f);
    b.step(0.1f);
    struct Case {
        const char* what;
        bool onA;
        bool onB;
    };
    // The answers are taken while the table is built, after both engines have stepped.
    const Case cases[] = {
        {"a sequence", Tweens::activeCount(a) == 1, Tweens::activeCount(b) == 1},
        {"a camera", host::Camera::main(a) != nullptr, host::Camera::main(b) != nullptr},
        {"the UI layer", host::ui::installed(a), host::ui::installed(b)},
        {"a finger", host::Input::of(a).fingerCount() == 1, host::Input::of(b).fingerCount() == 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.onA) << c.what;
        EXPECT_FALSE(c.onB) << c.what;
    }
    EXPECT_NE(&host::Input::of(a), &host::Input::of(b));
    EXPECT_NE(&host::Input::of(a), &host::Input::of(h.engine()));
    EXPECT_EQ(Tweens::activeCount(h.engine()), 0);
    EXPECT_EQ(host::Camera::main(h.engine()), nullptr);
}

// Handles read as false once their object is gone, so they can be checked after the engine's scope
// has closed, where a plain pointer could not.
TEST(EngineSystems, SubsystemsGoWithTheirEngine) {
    host::Handle<host::Input> input;
    host::Handle<host::UiSystem> ui;
    host::Handle<host::AudioSession> audio;
    // The backend outlives the engine, so it can still be asked what plays after the engine's end.
    auto& recorder = host::Audio::useRecordingBackend();
    {
        Engine engine;
        useEverything(engine);
        input = host::Input::of(engine);
        ui = engine.findSubsystem<host::UiSystem>();
        audio = engine.findSubsystem<host::AudioSession>();
        ASSERT_TRUE(input && ui && audio);
        // A looping sound does not end by itself, so the count can drop to zero only because the
        // engine went.
        engine.createObject("music").addComponent<host::AudioPlayer>(oneSecondClip(), true).play();
        EXPECT_EQ(recorder.playingCount({}), 1);
    }
    EXPECT_FALSE(input);
    EXPECT_FALSE(ui);
    EXPECT_FALSE(audio);
    EXPECT_EQ(recorder.playingCount({}), 0) << "the engine's sounds end with it";
    // There is no fixture here to do it, and the recorder would otherwise stay the backend for the
    // tests that follow.
    host::Audio::reset();
}

// Systems are added out of order on purpose. The phase decides first, then the lower priority, and
// equal priorities keep the order in which they were added.
TEST(EngineSystems, SystemsOfAPhaseRunInTheirDeclaredOrder) {
    Harness h;
    std::vector<std::string> order;
    auto add = [&](FramePhase phase, int priority, const std::string& name) {
        h.engine().addSystem(phase, priority, h.life(), name,
                             [&order, name] { order.push_back(name); });
    };
    add(FramePhase::Draw, 300, "draw-late");
    add(FramePhase::Input, 900, "input-late");
    add(FramePhase::Draw, 10, "draw-early");
    add(FramePhase::Input, 5, "input-early");
    add(FramePhase::Input, 900, "input-late-2");
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"input-early", "input-late", "input-late-2",
                                               "draw-early", "draw-late"}));
}

// A system is tied to the Life it was added with: it runs in the two steps before owner.end() and
// in neither of the two after.
TEST(EngineSystems, ASystemStopsWithItsOwner) {
    Harness h;
    int runs = 0;
    host::Life owner;
    h.engine().addSystem(FramePhase::Tweens, SystemOrder::kDefault, owner, "counter",
                         [&runs] { ++runs; });
    h.step(2);
    owner.end();
    h.step(2);
    EXPECT_EQ(runs, 2);
}

// The UI made before the touch layer still takes its fingers after the touch layer applied them.
TEST(EngineSystems, TheTouchLayerRunsBeforeTheUiWhateverWasMadeFirst) {
    Harness h;
    // Makes the UI first, the order that would go wrong if systems ran in the order of their
    // creation.
    host::UiSystem::of(h.engine());
    std::vector<std::string> order;
    // A probe one place after the touch layer in the same phase. It sees the finger only if the
    // touch layer has already applied it in this frame.
    h.engine().addSystem(FramePhase::Input, SystemOrder::kTouchLayer + 1, h.life(), "between", [&] {
        order.push_back(host::Input::of(h.engine()).fingerCount() == 1 ? "touch applied"
                                                                       : "touch not applied");
    });
    host::Input::of(h.engine()).injectFingerDown(0, {5, 5});
    h.step();
    // One entry, since the probe runs once in the single step.
    EXPECT_EQ(order, (std::vector<std::string>{"touch applied"}));
}

} // namespace
