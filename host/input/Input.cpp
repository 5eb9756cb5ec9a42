/*
 * Turns queued mouse, touch, wheel and key changes into the state and notifications of one frame.
 * Events are converted to screen pixels on arrival and wait in queue_; update() then applies them
 * in order to held_, the key sets and wheel_. Presses and lifts are collected as copied notices
 * and raised only after the whole queue is applied, so listeners see the frame's final state. Back
 * presses run last. Pointers into held_ stay good only until the next press or lift.
 */
#include "host/input/Input.h"

#include "host/base/Guard.h"
#include "host/core/Engine.h"
#include "host/services/Services.h"

#include <algorithm>

namespace host {

Input& Input::of(Engine& engine) {
    return engine.subsystem<Input>();
}

Input::Input(Engine& engine) : Subsystem(engine) {
    engine.addSystem(FramePhase::Input, SystemOrder::kTouchLayer, *this, "touch layer",
                     [this] { update(); });
    // A pause is queued instead of lifting the fingers here, so it takes its place among the
    // events that came before it and the up listeners still run in the Input phase.
    engine.addAppHook(*this, "touch layer", [this](bool, bool paused) {
        if (paused) {
            queue({Change::CancelAll, {}, {}});
        }
    });
}

// ---- settings -------------------------------------------------------------------------------

void Input::setWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

void Input::setContentArea(float x, float y, float width, float height) {
    // One size that is not positive clears all four values. Therefore areaWidth_ > 0 implies
    // areaHeight_ > 0, which windowToScreen relies on when it tests the width alone and divides by
    // the height.
    const bool whole = !(width > 0.0f && height > 0.0f);
    areaX_ = whole ? 0.0f : x;
    areaY_ = whole ? 0.0f : y;
    areaWidth_ = whole ? 0.0f : width;
    areaHeight_ = whole ? 0.0f : height;
}

void Input::setDpi(float dpi) {
    dpi_ = dpi > 0.0f ? dpi : kReferenceDpi;
}

float Input::tapSlopPixels() const {
    // The slop is a distance on the glass: in window units (a CSS pixel in a browser, a point on a
    // high-density desktop), then in the screen's pixels, of which a dense display has several
    // to each such unit.
    const auto across = static_cast<float>(Services::screen().width());
    const float units = areaWidth_ > 0.0f ? areaWidth_ : static_cast<float>(windowWidth_);
    // With a screen 1600 pixels wide, a window 800 units wide and 160 dpi, there are 2 pixels per
    // unit and the slop is 20 pixels. Without a known width the factor is 1.
    const float pixelsPerUnit = units > 0.0f && across > 0.0f ? across / units : 1.0f;
    return kTapSlopAtReferenceDpi * dpi_ / kReferenceDpi * pixelsPerUnit;
}

void Input::setGuiHitTest(const Tracked& owner, GuiHitTest hitTest) {
    hitTestOwner_ = owner.life();
    hitTest_ = std::move(hitTest);
}

bool Input::isOverGui(Vec2 screenPoint) const {
    // hitTestOwner_ is assigned only together with hitTest_, so hitTest_ has to be tested first.
    if (!hitTest_ || !hitTestOwner_->live()) {
        return false;
    }
    bool over = false;
    guarded([] { return std::string("UI hit test"); }, [&] { over = hitTest_(screenPoint); });
    return over;
}

// ---- arriving events ------------------------------------------------------------------------

Vec2 Input::windowToScreen(float x, float y) const {
    const ScreenInfo& screen = Services::screen();
    const auto sw = static_cast<float>(screen.width());
    const auto sh = static_cast<float>(screen.height());
    float aw = windowWidth_ > 0 ? static_cast<float>(windowWidth_) : sw;
    float ah = windowHeight_ > 0 ? static_cast<float>(windowHeight_) : sh;
    if (areaWidth_ > 0.0f) {
        aw = areaWidth_;
        ah = areaHeight_;
    }
    // Scales from the content area, or else the window, to the screen, and flips y because window
    // coordinates grow downwards. For an 800x600 window without a content area and a 1600x1200
    // screen, (100, 50) becomes (200, 1100).
    return {(x - areaX_) * sw / aw, sh - (y - areaY_) * sh / ah};
}

bool Input::onScreen(Vec2 position) const {
    const ScreenInfo& screen = Services::screen();
    return position.x >= 0.0f && position.y >= 0.0f &&
           position.x <= static_cast<float>(screen.width()) &&
           position.y <= static_cast<float>(screen.height());
}

// Positions are converted here, with the window size and content area in force when the event
// arrives, while fingers and keys change only in update().
void Input::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        {
            const Vec2 position = windowToScreen(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y));
            // Only the press is tested against the screen. Moves and releases pass from anywhere,
            // so a finger dragged onto a bar keeps moving and still lifts.
            if (event.type == SDL_MOUSEBUTTONDOWN && !onScreen(position)) {
                return; // on a letterbox bar
            }
            queue({event.type == SDL_MOUSEBUTTONDOWN ? Change::Down : Change::Up,
                   {SourceKind::Mouse, 0, 0},
                   position,
                   true});
        }
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        queue(
            {Change::Move,
             {SourceKind::Mouse, 0, 0},
             windowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
             true});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return; // the mouse, already a finger through its own events
        }
        // Touch positions run from 0 to 1 over the window.
        const ScreenInfo& screen = Services::screen();
        // windowToScreen takes window units, so the fraction is multiplied by the window size
        // first: 0.25 of an 800 unit window is 200. The fallback to the screen size matches the
        // one in windowToScreen.
        const float ww = static_cast<float>(windowWidth_ > 0 ? windowWidth_ : screen.width());
        const float wh = static_cast<float>(windowHeight_ > 0 ? windowHeight_ : screen.height());
        const Vec2 position = windowToScreen(event.tfinger.x * ww, event.tfinger.y * wh);
        const Change change = event.type == SDL_FINGERDOWN ? Change::Down
                              : event.type == SDL_FINGERUP ? Change::Up
                                                           : Change::Move;
        if (change == Change::Down && !onScreen(position)) {
            return; // on a letterbox bar
        }
        queue({change,
               {SourceKind::Touch, event.tfinger.touchId, event.tfinger.fingerId},
               position,
               true});
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        const Vec2 position = windowToScreen(static_cast<float>(event.wheel.mouseX),
                                             static_cast<float>(event.wheel.mouseY));
        float clicks = event.wheel.preciseY;
        // A flipped direction means SDL reports the turn with its sign reversed, so -1 is stored
        // as 1.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            clicks = -clicks;
        }
        if (clicks != 0.0f && onScreen(position)) {
            Pending pending{Change::Wheel, {SourceKind::Mouse, 0, 0}, position, true};
            pending.clicks = clicks;
            queue(pending);
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat != 0) {
            return;
        }
        queue({event.type == SDL_KEYDOWN ? Change::KeyDown : Change::KeyUp,
               {},
               {},
               false,
               event.key.keysym.sym,
               event.key.keysym.scancode});
        return;
    case SDL_WINDOWEVENT:
        // Takes effect at once, not through the queue, so the events that follow are converted
        // with the new size. The content area is left as it was.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            setWindowSize(event.window.data1, event.window.data2);
        }
        return;
    default:
        return;
    }
}

void Input::injectFingerDown(int id, Vec2 screenPosition) {
    queue({Change::Down, {SourceKind::Injected, 0, id}, screenPosition, true});
}

void Input::injectFingerMove(int id, Vec2 screenPosition) {
    queue({Change::Move, {SourceKind::Injected, 0, id}, screenPosition, true});
}

// Carries no position, so the finger lifts where it last was. A position of (0, 0) marked as valid
// would count as straying and spoil the tap.
void Input::injectFingerUp(int id) {
    queue({Change::Up, {SourceKind::Injected, 0, id}, {}, false});
}

void Input::injectWheel(float clicks, Vec2 screenPosition) {
    Pending pending{Change::Wheel, {SourceKind::Injected, 0, 0}, screenPosition, true};
    pending.clicks = clicks;
    queue(pending);
}

void Input::injectKeyDown(SDL_Keycode key, SDL_Scancode scancode) {
    queue({Change::KeyDown, {}, {}, false, key, scancode});
}

void Input::injectKeyUp(SDL_Keycode key, SDL_Scancode scancode) {
    queue({Change::KeyUp, {}, {}, false, key, scancode});
}

// ---- the frame ------------------------------------------------------------------------------

void Input::update() {
    now_ = engine().time().unscaledTime;
    keysDown_.clear();
    scancodesDown_.clear();
    wheel_ = {};
    // Must come before the queue is applied: the moves of this frame then show up as the
    // difference between the last and the current position. Several moves in one frame add up to a
    // single delta.
    for (Held& held : held_) {
        held.finger.lastScreenPosition = held.finger.screenPosition;
        held.finger.age = static_cast<float>(now_ - held.pressTime);
    }

    // Listeners may queue more; that belongs to the next frame.
    std::vector<Pending> pending;
    pending.swap(queue_);
    std::vector<Notice> notices;
    int backPresses = 0;
    for (const Pending& p : pending) {
        apply(p, notices);
        // Runs after every change, not once per frame, so that the simulated finger appears and
        // lifts in the right order even when Ctrl and the mouse button change within the same
        // frame.
        syncMirror(notices);
        if (p.change == Change::KeyDown && BackAction::isBackKey(p.key, p.scancode)) {
            ++backPresses;
        }
    }
    // Asked after all moves, at each finger's final place. Notices already hold their own copies,
    // with the answer from the moment of the press or lift.
    for (Held& held : held_) {
        held.finger.isOverGui = isOverGui(held.finger.screenPosition);
    }
    if (wheel_.clicks != 0.0f) {
        wheel_.isOverGui = isOverGui(wheel_.screenPosition);
    }

    // A finger that pressed and lifted within this frame gets both notices, though it is no longer
    // in held_. The tap follows the up notice of the same finger.
    for (const Notice& notice : notices) {
        if (!notice.up) {
            onFingerDown_.raise(notice.finger);
            continue;
        }
        onFingerUp_.raise(notice.finger);
        if (notice.finger.tap) {
            onFingerTap_.raise(notice.finger);
        }
    }
    for (int i = 0; i < backPresses; ++i) {
        back_.press();
    }
}

void Input::apply(const Pending& p, std::vector<Notice>& notices) {
    switch (p.change) {
    case Change::Down:
        press(p.source, p.position, notices);
        return;
    case Change::Move:
        // A source that is not held is ignored: the mouse moving with no button down, or a touch
        // whose press fell on a letterbox bar.
        if (Held* held = find(p.source)) {
            move(*held, p.position);
        }
        return;
    case Change::Up:
        if (Held* held = find(p.source)) {
            // The release point counts as a move first. A press at (100, 100) released at (150,
            // 100) with no motion between has strayed 50 pixels, which is then compared with the
            // slop.
            if (p.hasPosition) {
                move(*held, p.position);
            }
            lift(static_cast<std::size_t>(held - held_.data()), false, notices);
        }
        return;
    case Change::KeyDown:
        // Unknown codes are not stored, otherwise a key injected without a scancode would make
        // SDL_SCANCODE_UNKNOWN read as held. A key pressed and released in one frame stays in
        // keysDown_ but not in keysHeld_.
        if (p.key != SDLK_UNKNOWN) {
            keysDown_.insert(p.key);
            keysHeld_.insert(p.key);
        }
        if (p.scancode != SDL_SCANCODE_UNKNOWN) {
            scancodesDown_.insert(p.scancode);
            scancodesHeld_.insert(p.scancode);
        }
        return;
    case Change::KeyUp:
        keysHeld_.erase(p.key);
        scancodesHeld_.erase(p.scancode);
        return;
    case Change::CancelAll:
        // Lifting from the front reports the fingers in the order they pressed.
        while (!held_.empty()) {
            lift(0, true, notices);
        }
        return;
    case Change::Wheel:
        wheel_.clicks += p.clicks;
        wheel_.screenPosition = p.position;
        return;
    }
}

// Looks at every held finger, injected ones included: with 0 and 2 taken it returns 1. The loop
// ends because held_ can block only as many numbers as it has entries.
int Input::freeTouchId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(held_.begin(), held_.end(),
                         [id](const Held& h) { return h.finger.id == id; })) {
            return id;
        }
    }
}

void Input::press(const Source& source, Vec2 position, std::vector<Notice>& notices) {
    // No second notice is sent, and the start position and press time stay those of the first
    // press.
    if (Held* held = find(source)) {
        move(*held, position); // a press we already hold (its release was lost): keep it
        return;
    }
    Held held;
    held.source = source;
    switch (source.kind) {
    case SourceKind::Mouse:
        held.finger.id = Finger::kMouseId;
        break;
    case SourceKind::Mirror:
        held.finger.id = Finger::kMirrorId;
        held.finger.simulated = true;
        break;
    case SourceKind::Injected:
        held.finger.id = static_cast<int>(source.finger);
        break;
    case SourceKind::Touch:
        held.finger.id = freeTouchId();
        break;
    }
    held.finger.screenPosition = position;
    held.finger.lastScreenPosition = position;
    held.finger.startScreenPosition = position;
    held.finger.startedOverGui = isOverGui(position);
    held.finger.isOverGui = held.finger.startedOverGui;
    held.pressTime = now_;
    // The mark goes on both the new finger and those already down, and is never taken back. If A
    // presses, then B, and B lifts first, A still cannot tap when it lifts alone.
    if (!held_.empty()) {
        held.shared = true;
        for (Held& other : held_) {
            other.shared = true;
        }
    }
    // Adding may move the elements of held_, so a pointer from find() must not be used after a
    // press.
    held_.push_back(held);
    notices.push_back({false, held.finger});
}

// The distance only grows: from a start at x 100, going to 130 and back to 105 leaves farthest at
// 30.
void Input::move(Held& held, Vec2 position) {
    held.finger.screenPosition = position;
    held.farthest = std::max(held.farthest, (position - held.finger.startScreenPosition).length());
}

void Input::lift(std::size_t index, bool cancelled, std::vector<Notice>& notices) {
    // Copied before the erase, which shifts the later fingers down and keeps them in press order.
    // The caller's pointer to this finger is of no use afterwards.
    const Held held = held_[index];
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    Finger finger = held.finger;
    const double age = now_ - held.pressTime;
    finger.age = static_cast<float>(age);
    finger.down = false;
    finger.isOverGui = isOverGui(finger.screenPosition);
    // The slop is worked out at the lift, so it uses the current density and sizes. The time
    // tolerance lets a press of 0.4999995 or 0.5000005 seconds pass alike.
    finger.tap = !cancelled && !finger.simulated && !held.shared &&
                 age <= kTapMaxSeconds + kTimeTolerance && held.farthest <= tapSlopPixels();
    notices.push_back({true, finger});
}

void Input::syncMirror(std::vector<Notice>& notices) {
    const Held* mouse = find({SourceKind::Mouse, 0, 0});
    const bool ctrl = keyHeld(SDL_Keycode{SDLK_LCTRL}) || keyHeld(SDL_Keycode{SDLK_RCTRL});
    const Source mirrorSource{SourceKind::Mirror, 0, 0};
    Held* mirror = find(mirrorSource);
    if (mouse && ctrl) {
        const ScreenInfo& screen = Services::screen();
        // On a 1000x800 screen a mouse at (300, 200) puts the simulated finger at (700, 600). The
        // centre of the two stays at (500, 400), so dragging changes their spread but does not
        // pan. The position is computed before press(), which may invalidate the mouse pointer.
        const Vec2 position{static_cast<float>(screen.width()) - mouse->finger.screenPosition.x,
                            static_cast<float>(screen.height()) - mouse->finger.screenPosition.y};
        if (mirror) {
            move(*mirror, position);
        } else {
            press(mirrorSource, position, notices);
        }
    } else if (mirror) {
        lift(static_cast<std::size_t>(mirror - held_.data()), true, notices);
    }
}

Input::Held* Input::find(const Source& source) {
    for (Held& held : held_) {
        if (held.source == source) {
            return &held;
        }
    }
    return nullptr;
}

// ---- queries --------------------------------------------------------------------------------

std::vector<Finger> Input::fingers(const FingerQuery& query) const {
    std::vector<Finger> out;
    for (const Held& held : held_) {
        const Finger& f = held.finger;
        if ((query.ignoreStartedOverGui && f.startedOverGui) ||
            (query.ignoreOverGui && f.isOverGui)) {
            continue;
        }
        out.push_back(f);
    }
    // The count is checked after the filters: with three fingers down, one of them filtered out, a
    // required count of 2 returns the other two.
    if (query.requiredCount > 0 && static_cast<int>(out.size()) != query.requiredCount) {
        out.clear();
    }
    return out;
}

// The pointer leads into held_, so it should not be kept beyond the frame; copy the Finger
// instead.
const Finger* Input::finger(int id) const {
    for (const Held& held : held_) {
        if (held.finger.id == id) {
            return &held.finger;
        }
    }
    return nullptr;
}

} // namespace host
