/*
 * Drives the touch, mouse, wheel, keyboard and back-action layer of an engine and checks what it
 * reports. Synthetic SDL events go in through handleEvent, ready-made input through the inject
 * calls; both are queued until a step of the harness applies them, so a test reads its results
 * after the step. Fingers are checked by polling the input object and through a recorder that
 * listens to its down, up and tap events. Screen positions count y from the bottom while SDL
 * counts it from the top, so expected values look flipped against a height of 1920.
 */
#include "host/input/Input.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/render/Camera.h"
#include "host/services/Services.h"
#include "host/testing/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using host::Finger;
using host::Input;
using host::Vec2;

// Stores copies of the reported fingers, so a test can look at their state at the moment of the
// event even after they have lifted. The lists stay empty until listenTo is called.
struct Recorder : host::Tracked {
    std::vector<Finger> downs, ups, taps;
    void onDown(const Finger& f) { downs.push_back(f); }
    void onUp(const Finger& f) { ups.push_back(f); }
    void onTap(const Finger& f) { taps.push_back(f); }
    void listenTo(Input& input) {
        input.onFingerDown().add(this, &Recorder::onDown);
        input.onFingerUp().add(this, &Recorder::onUp);
        input.onFingerTap().add(this, &Recorder::onTap);
    }
};

// Makes both presses and releases, picked by type. The which field decides how the event is
// treated: 0 is a real mouse in these tests, and SDL_TOUCH_MOUSEID marks a mouse event that SDL
// made from a touch.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window, as SDL 2 reports touches, with y growing downwards: in a
// 540x960 window 0.25, 0.75 is the point 135, 720. SDL_MOUSE_TOUCHID as the device marks a touch
// that SDL made from a mouse.
SDL_Event touch(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A non-zero repeat marks a key-down that is sent again while the key is held. Both codes are
// filled in because the input can be asked by either.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    InputTest() { host::Services::resetForTests(); } // a 1080x1920 screen
    // Members are built in the order they are declared, so h has to stand above input, which is
    // bound to the engine of h. rec comes last and is destroyed first, while the input it listens
    // to still exists.
    host::testing::Harness h;
    Input& input = Input::of(h.engine());
    Recorder rec;
};

// ---- taps ------------------------------------------------------------------------------------

struct TapCase {
    const char* name;
    float dpi;
    std::vector<Vec2> moves; // offsets from the press, applied in the press frame
    int heldFrames;          // frames of 1/60 s between the press and the release
    bool tap;
};

TEST_F(InputTest, TapNeedsAShortPressThatStaysNearItsStart) {
    // The cases sit on both sides of each limit. 30 frames of 1/60 s are 0.5 s and still tap, 31
    // do not. A move of 6, 8 is exactly 10 pixels long and taps; 6, 8.5 is about 10.4 and does
    // not. The finger that strays 30 pixels and comes back is at distance 0 when it lifts, so that
    // case holds only if the farthest stray of the press counts.
    const std::vector<TapCase> cases = {
        {"press and release in one frame", 160, {}, 0, true},
        {"held exactly the limit", 160, {}, 30, true},
        {"held a frame too long", 160, {}, 31, false},
        {"moved exactly the slop", 160, {{6, 8}}, 5, true},
        {"moved past the slop", 160, {{6, 8.5f}}, 5, false},
        {"strayed and came back", 160, {{30, 0}, {0, 0}}, 5, false},
        {"slop grows with the dpi", 320, {{0, 19}}, 5, true},
    };
    const Vec2 start{300, 700};
    int id = 0;
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.listenTo(input);
        input.setDpi(c.dpi);
        input.injectFingerDown(id, start);
        // Stays at the start when a case has no moves. Offsets do not add up, so the last one
        // alone gives the release position.
        Vec2 end = start;
        for (Vec2 m : c.moves) {
            end = start + m;
            input.injectFingerMove(id, end);
        }
        // With 0 frames no step runs here, and the press, the moves and the release are all
        // applied together by the step after the release.
        if (c.heldFrames > 0) {
            h.step(c.heldFrames);
        }
        input.injectFingerUp(id);
        h.step();

        ASSERT_EQ(r.ups.size(), 1u);
        EXPECT_EQ(r.ups[0].tap, c.tap);
        EXPECT_FALSE(r.ups[0].down);
        ASSERT_EQ(r.taps.size(), c.tap ? 1u : 0u);
        if (c.tap) {
            EXPECT_EQ(r.taps[0].id, id);
            EXPECT_EQ(r.taps[0].screenPosition, end);
            EXPECT_EQ(r.taps[0].startScreenPosition, start);
        }
        EXPECT_EQ(input.fingerCount(), 0);
        // r dies at the end of this pass while input goes on to the next case, so its listeners
        // are taken off here.
        input.onFingerDown().remove(&r, &Recorder::onDown);
        input.onFingerUp().remove(&r, &Recorder::onUp);
        input.onFingerTap().remove(&r, &Recorder::onTap);
        ++id;
    }
}

TEST_F(InputTest, FingersThatShareTheScreenNeverTap) {
    rec.listenTo(input);
    input.injectFingerDown(0, {100, 100});
    h.step();
    input.injectFingerDown(1, {600, 600}); // a quick touch while finger 0 rests
    h.step();
    input.injectFingerUp(1);
    h.step();
    // Finger 0 is alone again, has not moved and was held for only three frames. What still bars
    // its tap is that another finger was down during its press.
    input.injectFingerUp(0);
    h.step();
    EXPECT_EQ(rec.ups.size(), 2u);
    EXPECT_TRUE(rec.taps.empty());

    input.injectFingerDown(2, {600, 600}); // alone again: taps as usual
    input.injectFingerUp(2);
    h.step();
    ASSERT_EQ(rec.taps.size(), 1u);
    EXPECT_EQ(rec.taps[0].id, 2);
}

// ---- over UI -----------------------------------------------------------------------------------

TEST_F(InputTest, TracksWhetherAFingerStartedAndIsOverTheUi) {
    input.setGuiHitTest(h.life(), [](Vec2 p) { return p.x < 100; }); // a bar along the left edge
    rec.listenTo(input);
    input.injectFingerDown(0, {50, 500});  // on the bar, stays
    input.injectFingerDown(1, {300, 500}); // off the bar, slides onto it
    input.injectFingerDown(2, {400, 500}); // off the bar, slides off a shorter way
    h.step();
    // Only finger 1 moves. Finger 0 started on the bar and is still on it at 50, finger 1 started
    // off it but is now on it at 60, and finger 2 stays at 400, clear of it on both counts.
    input.injectFingerMove(1, {60, 500});
    h.step();

    auto ids = [](const std::vector<Finger>& fs) {
        std::vector<int> out;
        for (const Finger& f : fs) {
            out.push_back(f.id);
        }
        return out;
    };
    EXPECT_EQ(ids(input.fingers()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ids(input.fingers({.ignoreStartedOverGui = true})), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(input.fingers({.ignoreOverGui = true})), (std::vector<int>{2}));
    EXPECT_EQ(ids(input.fingers({.ignoreStartedOverGui = true, .requiredCount = 2})),
              (std::vector<int>{1, 2}));
    // requiredCount is an exact match and not a cap: two fingers pass the filter, so asking for
    // one gives an empty list and not the first of them.
    EXPECT_TRUE(input.fingers({.ignoreStartedOverGui = true, .requiredCount = 1}).empty());
    EXPECT_FALSE(input.finger(1)->startedOverGui);
    EXPECT_TRUE(input.finger(1)->isOverGui);
}

TEST_F(InputTest, ATapReportsBothUiFlags) {
    input.setGuiHitTest(h.life(), [](Vec2 p) { return p.x < 100; });
    rec.listenTo(input);
    // Each slide is 9 pixels long: it crosses the edge at 100 but stays within the tap slop.
    input.injectFingerDown(0, {95, 500}); // starts on the bar's edge, lifts just off it
    input.injectFingerMove(0, {104, 500});
    input.injectFingerUp(0);
    // Queued after the release of finger 0 on purpose. One step applies everything, but in order,
    // and two fingers down together would not tap.
    input.injectFingerDown(1, {104, 800}); // the reverse
    input.injectFingerMove(1, {95, 800});
    input.injectFingerUp(1);
    h.step();
    ASSERT_EQ(rec.taps.size(), 2u);
    EXPECT_TRUE(rec.taps[0].startedOverGui);
    EXPECT_FALSE(rec.taps[0].isOverGui);
    EXPECT_FALSE(rec.taps[1].startedOverGui);
    EXPECT_TRUE(rec.taps[1].isOverGui);
}

// ---- pinch and movement ----------------------------------------------------------------------

TEST_F(InputTest, PinchScaleIsTheRatioOfSpreadsAndNeedsTwoFingers) {
    input.injectFingerDown(0, {400, 960});
    h.step();
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 1.0f); // one finger
    input.injectFingerDown(1, {680, 960});
    h.step();
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 1.0f); // no previous spread yet

    input.injectFingerMove(0, {300, 960});
    input.injectFingerMove(1, {780, 960});
    h.step();
    // For two fingers the spread is half the gap between them: 300 and 780 are 480 apart, each 240
    // from the middle. Before the move 400 and 680 gave 140, so the scale is 240 / 140, about
    // 1.71. Both moved 100 pixels in opposite directions, so their average movement is zero.
    EXPECT_FLOAT_EQ(host::gesture::spread(input.fingers()), 240.0f);
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 240.0f / 140.0f);
    EXPECT_EQ(host::gesture::screenDelta(input.fingers()), Vec2(0, 0));

    h.step(); // still fingers: the scale of this frame is 1, not the last change again
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 1.0f);

    // A third finger landing far away does not make the spread jump in its first frame.
    input.injectFingerDown(2, {540, 100});
    input.injectFingerMove(0, {240, 960});
    h.step();
    const auto three = input.fingers();
    // The earlier spread covers all three fingers too. The new one has no movement in its first
    // frame and enters both spreads at the same point, so only the move of finger 0 from 300 to
    // 240 changes the ratio.
    const float before = host::gesture::lastSpread(three);
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(three), host::gesture::spread(three) / before);
    EXPECT_EQ(three[2].screenDelta(), Vec2(0, 0));
}

TEST_F(InputTest, ScreenDeltaIsTheAverageMovementOfTheFrame) {
    input.injectFingerDown(0, {100, 100});
    input.injectFingerDown(1, {500, 900});
    h.step();
    EXPECT_EQ(host::gesture::screenDelta(input.fingers()), Vec2(0, 0)); // the press frame
    input.injectFingerMove(0, {110, 120});
    input.injectFingerMove(0, {130, 96}); // only where it ends counts
    input.injectFingerMove(1, {510, 920});
    h.step();
    EXPECT_EQ(input.finger(0)->screenDelta(), Vec2(30, -4));
    EXPECT_EQ(host::gesture::screenDelta(input.fingers()), Vec2(20, 8));
    h.step();
    EXPECT_EQ(host::gesture::screenDelta(input.fingers()), Vec2(0, 0));
    EXPECT_EQ(host::gesture::screenDelta({}), Vec2(0, 0));
}

// ---- desktop: mouse, Ctrl mirror, synthesized events ------------------------------------------

TEST_F(InputTest, CtrlDragAddsAMirroredFingerThatPinches) {
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 640, 910));
    h.step();
    ASSERT_EQ(input.fingerCount(), 1); // no Ctrl: just the mouse

    input.handleEvent(key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
    h.step();
    ASSERT_EQ(input.fingerCount(), 2);
    const Finger* mirror = input.finger(Finger::kMirrorId);
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(mirror->simulated);
    EXPECT_EQ(mirror->screenPosition, Vec2(440, 910)); // (640, 1010) mirrored about (540, 960)
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 1.0f);

    // The mouse goes from 100, 50 off the centre to 200, 100 off it, and the mirror takes the
    // negated offset. Both distances double, which gives the scale of 2.
    input.handleEvent(mouseMotion(0, 740, 860)); // twice as far from the centre
    h.step();
    EXPECT_EQ(input.finger(Finger::kMouseId)->screenPosition, Vec2(740, 1060));
    EXPECT_EQ(input.finger(Finger::kMirrorId)->screenPosition, Vec2(340, 860));
    EXPECT_FLOAT_EQ(host::gesture::pinchScale(input.fingers()), 2.0f);

    input.handleEvent(key(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
    h.step();
    ASSERT_EQ(input.fingerCount(), 1);
    EXPECT_NE(input.finger(Finger::kMouseId), nullptr);
}

TEST_F(InputTest, AMousePressIsOneFingerWhicheverWaySdlReportsIt) {
    rec.listenTo(input);
    input.setWindowSize(540, 960); // the window is half the screen's pixels

    // A real mouse, with SDL also making a touch of it (SDL_HINT_MOUSE_TOUCH_EVENTS=1).
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 135, 240));
    input.handleEvent(touch(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.25f, 0.25f));
    h.step();
    ASSERT_EQ(input.fingerCount(), 1);
    EXPECT_EQ(input.fingers()[0].id, Finger::kMouseId);
    EXPECT_EQ(input.fingers()[0].screenPosition, Vec2(270, 1440)); // scaled, y from the bottom
    // Taken at face value this motion would put the finger at 800, 1720. It is marked as coming
    // from a touch, so it must not steer the finger that belongs to the real mouse.
    input.handleEvent(mouseMotion(SDL_TOUCH_MOUSEID, 400, 100));   // someone touches the screen
    h.step();
    EXPECT_EQ(input.fingers()[0].screenPosition, Vec2(270, 1440));
    input.handleEvent(touch(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.25f, 0.25f));
    h.step();
    EXPECT_EQ(input.fingerCount(), 1); // the made-up touch did not lift it
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 135, 240));
    h.step();
    EXPECT_EQ(input.fingerCount(), 0);

    // A touch screen, with SDL also making a mouse of it.
    input.handleEvent(touch(SDL_FINGERDOWN, 7, 42, 0.25f, 0.75f));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 135, 720));
    h.step();
    ASSERT_EQ(input.fingerCount(), 1);
    // The finger is 42 to SDL but 0 here: the input gives out ids of its own instead of passing on
    // those of SDL.
    EXPECT_EQ(input.fingers()[0].id, 0);
    EXPECT_EQ(input.fingers()[0].screenPosition, Vec2(270, 480));
    input.handleEvent(mouseMotion(SDL_TOUCH_MOUSEID, 400, 100));
    input.handleEvent(touch(SDL_FINGERUP, 7, 42, 0.25f, 0.75f));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 135, 720));
    h.step();
    EXPECT_EQ(input.fingerCount(), 0);

    EXPECT_EQ(rec.downs.size(), 2u);
    ASSERT_EQ(rec.taps.size(), 2u); // neither press moved: the made-up motion was ignored
    EXPECT_EQ(rec.taps[0].id, Finger::kMouseId);
    EXPECT_EQ(rec.taps[1].id, 0);
}

// A browser at a device pixel ratio of 2, or a high-density desktop: SDL's touch and mouse
// coordinates are in units of two screen pixels each, and the slop is a distance in those units.
TEST_F(InputTest, TheTapSlopIsInWindowUnitsNotInTheScreensPixels) {
    struct Case {
        const char* name;
        int windowWidth; // of the 1080-pixel screen; its height keeps the screen's aspect
        float strayUnits;
        bool tap;
    };
    // A limit of 10 units fits every row, which makes 20, 10 and 30 pixels at the three scales. 9
    // units at three pixels each are 27 pixels and tap, while 11 units at one pixel each are only
    // 11 pixels and do not.
    const Case cases[] = {
        {"two pixels a unit: 8 units", 540, 8, true},
        {"two pixels a unit: 11 units", 540, 11, false},
        {"one pixel a unit: 8 units", 1080, 8, true},
        {"one pixel a unit: 11 units", 1080, 11, false},
        {"three pixels a unit: 9 units", 360, 9, true},
        {"three pixels a unit: 11 units", 360, 11, false},
    };
    rec.listenTo(input);
    SDL_FingerID finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.taps.clear();
        input.setWindowSize(c.windowWidth, c.windowWidth * 16 / 9);
        // Turns units into the window fraction that a touch event carries: 8 units of 540 are
        // about 0.0148, which is 16 pixels on the screen.
        const float dx = c.strayUnits / static_cast<float>(c.windowWidth);
        ++finger;
        input.handleEvent(touch(SDL_FINGERDOWN, 7, finger, 0.5f, 0.5f));
        h.step();
        input.handleEvent(touch(SDL_FINGERMOTION, 7, finger, 0.5f + dx, 0.5f));
        h.step();
        input.handleEvent(touch(SDL_FINGERUP, 7, finger, 0.5f + dx, 0.5f));
        h.step();
        EXPECT_EQ(input.fingerCount(), 0);
        EXPECT_EQ(rec.taps.size(), c.tap ? 1u : 0u);
    }
    // In a landscape window, the letterboxed content's scale is the one that counts.
    rec.taps.clear();
    input.setWindowSize(1080, 960);
    // The content fills the middle 540 of the window's 1080 units, so one unit is two screen
    // pixels. The stray of 8 units below is 16 pixels, under the slop of 20. Scaling by the full
    // window width would make the slop 10 pixels, and the tap would be lost.
    input.setContentArea(270, 0, 540, 960); // 540 units across the 1080-pixel screen
    input.handleEvent(touch(SDL_FINGERDOWN, 7, 100, 0.5f, 0.5f));
    h.step();
    input.handleEvent(touch(SDL_FINGERUP, 7, 100, 0.5f + 8.0f / 1080.0f, 0.5f));
    h.step();
    EXPECT_EQ(rec.taps.size(), 1u);
    EXPECT_FLOAT_EQ(input.tapSlopPixels(), 20.0f);
}

// A half turn of 0.5 is cut to 0 in y and survives only in preciseY. SDL reports the turn with its
// sign reversed when the direction is flipped.
SDL_Event wheel(Uint32 which, float clicks, int x, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.preciseY = clicks;
    e.wheel.y = static_cast<Sint32>(clicks);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

TEST_F(InputTest, TheWheelSumsTheFramesTurnsAtThePointerWhateverTheScrollDirection) {
    input.setWindowSize(540, 960);
    input.setGuiHitTest(h.life(), [](Vec2 p) { return p.x < 100; });
    input.handleEvent(wheel(0, 1.0f, 135, 240));
    input.handleEvent(wheel(0, -1.0f, 270, 240, true)); // "natural" scrolling: the same gesture
    // The flipped -1 counts as +1, so the sum is 1 + 1 + 0.5 = 2.5. The position reported is that
    // of this last turn, 270, 480 scaled by two.
    input.handleEvent(wheel(0, 0.5f, 270, 480));
    EXPECT_EQ(input.wheel().clicks, 0.0f) << "applied at the next frame, not on arrival";
    h.step();
    EXPECT_EQ(input.wheel().clicks, 2.5f);
    EXPECT_EQ(input.wheel().screenPosition, Vec2(540, 960));
    EXPECT_FALSE(input.wheel().isOverGui);
    h.step();
    EXPECT_EQ(input.wheel().clicks, 0.0f) << "a turn counts in one frame only";

    input.handleEvent(wheel(SDL_TOUCH_MOUSEID, 3.0f, 135, 240)); // not a wheel
    input.handleEvent(wheel(0, 2.0f, 600, 240));                 // beyond the window
    h.step();
    EXPECT_EQ(input.wheel().clicks, 0.0f);

    // Injected turns are placed in screen pixels, not window units: x 50 is on the bar, while 50
    // window units would be pixel 100, just off it.
    input.injectWheel(-2.0f, {50, 50});
    h.step();
    EXPECT_EQ(input.wheel().clicks, -2.0f);
    EXPECT_TRUE(input.wheel().isOverGui);
}

// ---- keys
// ----------------------------------------------------------------------------------------

TEST_F(InputTest, KeyDownHoldsForTheFrameTheKeyWentDownOnly) {
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(input.keyDown(SDLK_ESCAPE)); // applied at the next frame, not on arrival
    h.step();
    EXPECT_TRUE(input.keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(input.keyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(input.keyDown(SDLK_SPACE));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1)); // auto-repeat
    h.step();
    EXPECT_FALSE(input.keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(input.keyHeld(SDLK_ESCAPE));
    input.handleEvent(key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    h.step();
    EXPECT_FALSE(input.keyHeld(SDL_SCANCODE_ESCAPE));

    input.injectKeyDown(SDLK_SPACE); // down and up within one frame still shows as down once
    input.injectKeyUp(SDLK_SPACE);
    h.step();
    EXPECT_TRUE(input.keyDown(SDLK_SPACE));
    // keyHeld gives the state at the end of the frame and keyDown tells whether a press fell in
    // it, so a quick press shows in keyDown only.
    EXPECT_FALSE(input.keyHeld(SDLK_SPACE));
    h.step();
    EXPECT_FALSE(input.keyDown(SDLK_SPACE));
}

// ---- world positions -------------------------------------------------------------------------

TEST_F(InputTest, WorldPositionGoesThroughTheCamera) {
    host::SceneObject& object = h.engine().createObject("Main Camera");
    object.setPosition({0, 0, -10});
    host::Camera& camera = object.addComponent<host::Camera>();
    camera.setOrthographicSize(5);

    input.injectFingerDown(0, {540, 960});
    h.step();
    const Finger& f = *input.finger(0);
    EXPECT_EQ(camera.screenToWorldPoint(f.screenPosition, 10), host::Vec3(0, 0, 0));
    input.injectFingerMove(0, {1080, 1152}); // right edge; a tenth of the height up
    h.step();
    const host::Vec3 world = camera.screenToWorldPoint(input.finger(0)->screenPosition, 10);
    // An orthographic size of 5 is half the height of the view in world units, and half the width
    // follows from the aspect: 5 * 1080 / 1920 = 2.8125. The finger is 1152 - 960 = 192 pixels
    // above the centre, a tenth of the full height of 10 units, which is 1.
    EXPECT_FLOAT_EQ(world.x, 5.0f * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(world.y, 1.0f);
    const host::Vec3 delta = camera.screenToWorldDelta(input.finger(0)->lastScreenPosition,
                                                       input.finger(0)->screenPosition, 10);
    EXPECT_FLOAT_EQ(delta.x, 5.0f * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(delta.y, 1.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.0f);
}

// ---- lifetime --------------------------------------------------------------------------------

TEST_F(InputTest, AnAppPauseLiftsEveryFingerWithoutATap) {
    rec.listenTo(input);
    input.injectFingerDown(0, {100, 100});
    input.injectFingerDown(1, {900, 900});
    h.step();
    // No release is queued for either finger. The pause itself ends both presses, and each still
    // raises its up event.
    h.pause();
    h.step();
    EXPECT_EQ(input.fingerCount(), 0);
    EXPECT_EQ(rec.ups.size(), 2u);
    EXPECT_TRUE(rec.taps.empty());
}

// Does without the fixture because it needs two engines one after the other. Listeners, the hit
// test, the applied finger and the queued input of the first must all be absent from the second.
TEST(InputLifetime, ANewEngineStartsWithEmptyInput) {
    host::Services::resetForTests();
    Recorder old;
    host::Handle<Input> kept;
    {
        host::testing::Harness h;
        Input& input = Input::of(h.engine());
        old.listenTo(input);
        input.setGuiHitTest(h.life(), [](Vec2) { return true; });
        input.injectFingerDown(0, {10, 10});
        h.step();
        input.injectFingerDown(1, {20, 20}); // queued, never applied
        input.injectKeyDown(SDLK_a);
        ASSERT_EQ(input.fingerCount(), 1);
        kept = input;
    }
    EXPECT_FALSE(kept) << "the touch layer is the engine's and goes with it";
    host::testing::Harness h;
    Input& input = Input::of(h.engine());
    EXPECT_EQ(input.fingerCount(), 0);
    EXPECT_EQ(input.onFingerTap().count(), 0);
    EXPECT_EQ(input.onFingerDown().count(), 0);
    EXPECT_FALSE(input.isOverGui({10, 10}));
    h.step();
    EXPECT_EQ(input.fingerCount(), 0);
    EXPECT_FALSE(input.keyDown(SDLK_a));

    input.injectFingerDown(3, {30, 30}); // and the new engine runs it
    h.step();
    EXPECT_EQ(input.fingerCount(), 1);
    EXPECT_EQ(old.downs.size(), 1u); // the old listener heard nothing of the new engine
    EXPECT_TRUE(old.taps.empty());
}

} // namespace

// ---- the back action ---------------------------------------------------------------------------

TEST_F(InputTest, BackGoesToTheNewestLiveTakerElseToTheFallback) {
    host::LogCapture log;
    std::vector<std::string> calls;
    input.back().setFallback([&] { calls.push_back("fallback"); });
    host::SceneObject& home = h.engine().createObject("home");
    host::SceneObject& dialog = h.engine().createObject("dialog");
    host::SceneObject& banner = h.engine().createObject("banner");
    // A taker returns true to keep the press and false to pass it on to the next older one. It
    // belongs to an object and no longer counts once that object is destroyed.
    input.back().take(home, [&] {
        calls.push_back("home");
        return true;
    });
    input.back().take(dialog, [&] {
        calls.push_back("dialog");
        return true;
    });
    const int bannerId = input.back().take(banner, [&] {
        calls.push_back("banner passes");
        return false;
    });

    auto pressAndStep = [&](SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
        calls.clear();
        input.handleEvent(key(SDL_KEYDOWN, sym, scancode, repeat));
        input.handleEvent(key(SDL_KEYUP, sym, scancode));
        h.step();
        return calls;
    };
    using Calls = std::vector<std::string>;
    // banner is the newest, so it is asked first and passes; dialog keeps the press, and home is
    // not asked.
    EXPECT_EQ(pressAndStep(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), (Calls{"banner passes", "dialog"}));
    EXPECT_EQ(pressAndStep(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1), Calls{}); // auto-repeat
    EXPECT_EQ(pressAndStep(SDLK_SPACE, SDL_SCANCODE_SPACE), Calls{});
    input.back().release(bannerId);
    // Android's Back key, as SDL reports it.
    EXPECT_EQ(pressAndStep(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK), Calls{"dialog"});

    h.engine().destroy(&dialog);
    h.step();
    EXPECT_EQ(pressAndStep(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK), Calls{"home"});
    h.engine().destroy(&home);
    h.step();
    // banner still exists, but its taker was released by id, and the owners of the other two are
    // gone. No taker is left.
    EXPECT_EQ(pressAndStep(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), Calls{"fallback"});

    // A broken screen keeps the press: the program behind it does not close.
    input.back().take(banner, [&]() -> bool { throw std::runtime_error("broken screen"); });
    EXPECT_EQ(pressAndStep(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), Calls{});
    EXPECT_EQ(log.count(host::LogLevel::Error, "broken screen"), 1);
}

TEST_F(InputTest, AHandlerMayReleaseTheNextTakerOrAddOneDuringAPress) {
    std::vector<std::string> calls;
    host::SceneObject& owner = h.engine().createObject("owner");
    const int older = input.back().take(owner, [&] {
        calls.push_back("older");
        return true;
    });
    // The set of takers changes during the press itself: this handler removes the next one in
    // line, adds a newer one and then passes.
    input.back().take(owner, [&] {
        calls.push_back("newer");
        input.back().release(older);
        input.back().take(owner, [&] {
            calls.push_back("added");
            return true;
        });
        return false;
    });
    input.injectKeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    h.step();
    // older was due next but is already released, and added arrived during this press, so it has
    // to wait for the following one.
    EXPECT_EQ(calls, (std::vector<std::string>{"newer"})); // no taker left, and no fallback
    calls.clear();
    input.injectKeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    h.step();
    // added is now the newest and keeps the press, so newer is not asked again. No key-up came in
    // between; a key-down not marked as a repeat still counts as a press.
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}
