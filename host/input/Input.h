// The touch layer: SDL's mouse, touch and keyboard events turned into fingers, taps and keys.
//
// Events are queued as they arrive (handleEvent from the app's event pump, or the inject calls of
// tests) and applied once per frame in the engine's Input phase, so every component sees the same
// fingers for the whole frame, and ages come from the engine's unscaled time, never the clock.
//
// Sources, so that one press is one finger:
// - The mouse's left button is the finger Finger::kMouseId. SDL_FINGER* events that SDL makes
//   from the mouse (touchId SDL_MOUSE_TOUCHID, with SDL_HINT_MOUSE_TOUCH_EVENTS=1) are ignored.
// - Touch screens give one finger per touch. Mouse events that SDL makes from touches
//   (which == SDL_TOUCH_MOUSEID) are ignored.
// - Holding Ctrl while the mouse is down adds a simulated finger (Finger::kMirrorId) mirrored
//   about the screen centre, so a pinch can be tried without a touch screen.
//
// A tap is a press that lifts at most kTapMaxSeconds after it began (0.5 s: shorter than a
// long press on either phone platform, forgiving for deliberate, slow taps) without having
// strayed more than tapSlopPixels() from where it began (10 window units at 160 dpi, the usual
// touch slop of about 1.6 mm; scaled by setDpi). The window's units are SDL's mouse coordinates:
// a CSS pixel in a browser, a point on a high-density desktop, where the screen has two or three
// pixels to each; without a window size they are the screen's pixels. Where SDL's units are the
// screen's own pixels (Android), only setDpi with the display's density makes the slop 1.6 mm;
// nothing sets it there yet, so it is 10 pixels. Straying is the farthest
// distance ever reached, so a drag that comes back is not a tap. A finger that was on the screen
// together with another (a pinch, or the simulated finger) never taps: a wrongly judged tap costs
// the player more than a lost one.
// Fingers cancelled by an app pause lift without tapping.
//
// The mouse wheel turns by clicks (positive away from the user, whatever the system's scroll
// direction setting) at the pointer's place; a frame sums the turns it applies, so a zoom that
// reads wheel() once per frame sees each click once. Turns over a letterbox bar are dropped.
//
// A press of Escape or of Android's Back runs the back action (see BackAction) in the Input phase,
// after the frame's finger events; an auto-repeat does not press it again.
//
// There is one Input per engine, a subsystem of it: the state, the listeners, the back action and
// the UI hit test go with that engine, and a new engine's Input starts empty.
#pragma once

#include "host/base/Math.h"
#include "host/core/Engine.h"
#include "host/core/Event.h"
#include "host/input/BackAction.h"
#include "host/input/Finger.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace host {

class Engine;

// The wheel's turn in one frame.
struct WheelTurn {
    float clicks = 0.0f; // 0: the wheel did not turn this frame
    Vec2 screenPosition; // the pointer, at the last turn of the frame
    bool isOverGui = false;
};

struct FingerQuery {
    bool ignoreStartedOverGui = false;
    bool ignoreOverGui = false;
    // 0: any number; otherwise no fingers unless exactly this many match.
    int requiredCount = 0;
};

class Input : public Subsystem {
public:
    using FingerEvent = Event<const Finger&>;
    using GuiHitTest = std::function<bool(Vec2 screenPoint)>;

    static constexpr double kTapMaxSeconds = 0.5;
    static constexpr float kTapSlopAtReferenceDpi = 10.0f;
    static constexpr float kReferenceDpi = 160.0f;

    // The input of the engine; made on first use.
    static Input& of(Engine& engine);

    // Made by the engine (Engine::subsystem): joins its Input phase and app pause.
    explicit Input(Engine& engine);

    // From the app's event pump. Window size changes update the mouse's coordinate space.
    void handleEvent(const SDL_Event& event);
    // The window in SDL's mouse coordinates; mouse positions are scaled from it to the screen of
    // Services::screen(). Unset (or not positive), mouse coordinates are taken as screen pixels.
    void setWindowSize(int width, int height);
    // The part of the window, in the same coordinates (top-left origin), that shows the screen
    // when it is letterboxed; a width or height that is not positive: the whole window. A
    // mouse or touch press outside it is no finger.
    void setContentArea(float x, float y, float width, float height);
    // The density of the window's units (see setWindowSize), not of the screen's pixels.
    void setDpi(float dpi);
    // In screen pixels.
    float tapSlopPixels() const;
    // Installed by the UI layer: whether a UI element lies under a screen point. It is asked
    // only while its owner lives.
    void setGuiHitTest(const Tracked& owner, GuiHitTest hitTest);
    bool isOverGui(Vec2 screenPoint) const;

    // For tests and tools: a finger with this id (>= 0), at screen pixels.
    void injectFingerDown(int id, Vec2 screenPosition);
    void injectFingerMove(int id, Vec2 screenPosition);
    void injectFingerUp(int id);
    void injectWheel(float clicks, Vec2 screenPosition);
    void injectKeyDown(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN);
    void injectKeyUp(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN);

    // The fingers down, in the order they pressed.
    std::vector<Finger> fingers(const FingerQuery& query = {}) const;
    const Finger* finger(int id) const;
    int fingerCount() const { return static_cast<int>(held_.size()); }

    // The wheel's turn applied in this frame.
    const WheelTurn& wheel() const { return wheel_; }

    // Down: only in the frame the key went down (repeats do not count). Held: down and not up.
    bool keyDown(SDL_Keycode key) const { return keysDown_.count(key) > 0; }
    bool keyDown(SDL_Scancode scancode) const { return scancodesDown_.count(scancode) > 0; }
    bool keyHeld(SDL_Keycode key) const { return keysHeld_.count(key) > 0; }
    bool keyHeld(SDL_Scancode scancode) const { return scancodesHeld_.count(scancode) > 0; }

    // Raised in the Input phase after the frame's events are applied, in the order they happened.
    FingerEvent& onFingerDown() { return onFingerDown_; }
    FingerEvent& onFingerUp() { return onFingerUp_; }
    FingerEvent& onFingerTap() { return onFingerTap_; }
    BackAction& back() { return back_; }

private:
    enum class SourceKind { Mouse, Mirror, Touch, Injected };
    struct Source {
        SourceKind kind = SourceKind::Mouse;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        bool operator==(const Source&) const = default;
    };
    enum class Change { Down, Move, Up, KeyDown, KeyUp, CancelAll, Wheel };
    struct Pending {
        Change change;
        Source source;
        Vec2 position;
        bool hasPosition = false;
        SDL_Keycode key = SDLK_UNKNOWN;
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        float clicks = 0.0f;
    };
    struct Held {
        Source source;
        Finger finger;
        double pressTime = 0.0;
        float farthest = 0.0f; // from the start
        bool shared = false;   // another finger was down at some moment of this press
    };
    struct Notice {
        bool up;
        Finger finger;
    };

    void update();
    void apply(const Pending& pending, std::vector<Notice>& notices);
    void press(const Source& source, Vec2 position, std::vector<Notice>& notices);
    void move(Held& held, Vec2 position);
    void lift(std::size_t index, bool cancelled, std::vector<Notice>& notices);
    void syncMirror(std::vector<Notice>& notices);
    Held* find(const Source& source);
    int freeTouchId() const;
    Vec2 windowToScreen(float x, float y) const;
    bool onScreen(Vec2 position) const;
    void queue(Pending pending) { queue_.push_back(pending); }

    double now_ = 0.0;

    std::vector<Pending> queue_;
    std::vector<Held> held_;
    WheelTurn wheel_;
    std::set<SDL_Keycode> keysDown_, keysHeld_;
    std::set<SDL_Scancode> scancodesDown_, scancodesHeld_;
    GuiHitTest hitTest_;
    LifeRef hitTestOwner_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    float areaX_ = 0.0f;
    float areaY_ = 0.0f;
    float areaWidth_ = 0.0f;
    float areaHeight_ = 0.0f;
    float dpi_ = kReferenceDpi;

    FingerEvent onFingerDown_;
    FingerEvent onFingerUp_;
    FingerEvent onFingerTap_;
    BackAction back_;
};

} // namespace host
