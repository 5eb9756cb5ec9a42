/*
 * Builds the scene objects of the UI from small helpers: each makes a child with a rectangle,
 * hangs pictures, labels or buttons on it, and returns a reference for further changes. Pictures
 * and sounds that fail to load are logged and become nullptr, so building a screen goes on. Panels
 * carry a component that works out the room left by the safe area and the banners in screen
 * pixels, converts it to the parent's units, then scales and moves the panel into it. That fit
 * runs in the Draw phase of each frame and remembers the last position it wrote, which is how it
 * tells its own moves from a screen's.
 */
#include "game/scenes/UiKit.h"

#include "game/platform/ADManager.h"
#include "game/shell/MyUISafeArea.h"
#include "game/shell/SceneHelpers.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/l10n/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>

namespace velmora::ui_kit {

namespace {

// Each missing asset is reported once per process, not at every copy of a template.
void reportMissing(const std::string& name, const std::exception& error) {
    static std::set<std::string> reported;
    // insert gives false in second for a name already in the set. Pictures and sounds share the
    // set, so one name is logged once even if both kinds fail.
    if (reported.insert(name).second) {
        host::log::error("missing asset '", name, "': ", error.what());
    }
}

// The button pictures of content/ui/make_ui.py, and the outline of a label on each.
struct FaceArt {
    const char* picture;
    host::Color edge;
};
FaceArt art(Face face) {
    switch (face) {
    case Face::Green:
        return {"ui/button_green", colors::greenEdge};
    case Face::Blue:
        return {"ui/button_blue", colors::blueEdge};
    case Face::Grey:
        return {"ui/button_grey", colors::greyEdge};
    // Orange leaves the switch for the return below it, which also gives the function a result for
    // a value outside the enum.
    case Face::Orange:
        break;
    }
    return {"ui/button_orange", colors::orangeEdge};
}

// The lip under a pill button's plate, in canvas units at the picture's size.
constexpr float kButtonLip = 6.0f;

} // namespace

host::SceneObject& rectObject(host::SceneObject& parent, const std::string& name, host::Vec2 anchor,
                              host::Vec2 size, host::Vec2 position) {
    host::SceneObject& object = parent.engine().createObject(name, &parent);
    auto& rect = object.addComponent<host::RectTransform>();
    // With both anchors on one point the size delta is the size itself, and the rectangle does not
    // grow with its parent.
    rect.setAnchors(anchor, anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
}

host::RectTransform& stretch(host::SceneObject& object) {
    auto* rect = object.getComponent<host::RectTransform>();
    if (!rect) {
        rect = &object.addComponent<host::RectTransform>();
    }
    rect->setAnchors({0, 0}, {1, 1});
    // Clears offsets set earlier, so an inset has to be applied after this call, as stretched
    // does.
    rect->setOffsets({0, 0}, {0, 0});
    return *rect;
}

host::SceneObject& stretched(host::SceneObject& parent, const std::string& name, float inset) {
    host::SceneObject& object = parent.engine().createObject(name, &parent);
    // The upper offsets are negative because they count from the parent's top-right corner: an
    // inset of 10 in a parent 200 wide leaves 180.
    stretch(object).setOffsets({inset, inset}, {-inset, -inset});
    return object;
}

std::shared_ptr<host::Sprite> picture(const std::string& name) {
    try {
        return host::Resources::loadSprite(name);
    } catch (const std::exception& error) {
        reportMissing(name, error);
        return nullptr;
    }
}

std::shared_ptr<host::SoundClip> sound(const std::string& name) {
    try {
        return host::SoundClip::load(name);
    } catch (const std::exception& error) {
        reportMissing(name, error);
        return nullptr;
    }
}

host::UIImage& image(host::SceneObject& object, const std::string& pictureName) {
    // The component is added even when the picture is null, so callers can rely on the reference.
    return object.addComponent<host::UIImage>(picture(pictureName));
}

host::UIText& label(host::SceneObject& object, const std::string& text, const LabelStyle& style) {
    auto& label = object.addComponent<host::UIText>(text, style.size);
    label.setColor(style.color);
    label.setBold(style.bold);
    if (style.outline > 0) {
        label.setOutline(style.outline, style.outlineColor);
    }
    return label;
}

host::UIText& localizedLabel(host::SceneObject& object, const std::string& phrase,
                             const LabelStyle& style) {
    // Made empty, since the words come from the LocalizedText added to the same object.
    host::UIText& text = label(object, "", style);
    object.addComponent<host::LocalizedText>(phrase);
    return text;
}

bool readsRightToLeft(const std::string& language) {
    return language == "Arabic";
}

host::Button& pressableButton(host::SceneObject& object) {
    auto& button = object.addComponent<host::Button>();
    addPressFeedback(button);
    return button;
}

host::UIImage& dimmed(host::SceneObject& object) {
    // An object that already has a rectangle loses its own anchors and offsets here.
    stretch(object);
    return object.addComponent<host::UIImage>(colors::backdrop);
}

float FitInParent::scaleFor(host::Vec2 size, host::Vec2 offset, host::Vec2 room, float margin) {
    // A panel not sized yet would divide by zero below; it keeps its full scale.
    if (size.x <= 0 || size.y <= 0) {
        return 1.0f;
    }
    // Each half of the panel must fit between the centre and the nearer edge.
    const float across = (room.x / 2 - margin - std::abs(offset.x)) / (size.x / 2);
    // Example: a panel of 800 by 600 in the middle of a room of 700 by 1000 with margin 24 gives
    // across 326 / 400 = 0.815 and down 476 / 300 = 1.59, so the scale is 0.815.
    const float down = (room.y / 2 - margin - std::abs(offset.y)) / (size.y / 2);
    // The lower bound keeps the scale positive when margin and offset use up half the room, where
    // the quotients reach zero or below.
    return std::clamp(std::min(across, down), 0.05f, 1.0f);
}

namespace {

bool near(host::Vec2 a, host::Vec2 b) {
    constexpr float kTolerance = 1e-3f;
    return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance;
}

// The part of `room` that also lies in `area`; `room` itself when they do not meet.
host::Rect within(const host::Rect& room, const host::Rect& area) {
    const float x = std::max(room.x, area.x);
    const float y = std::max(room.y, area.y);
    const float xMax = std::min(room.xMax(), area.xMax());
    const float yMax = std::min(room.yMax(), area.yMax());
    // Areas that only touch along an edge count as apart, so a strip without width or height is
    // not returned.
    if (!(xMax > x && yMax > y)) {
        return room;
    }
    return {x, y, xMax - x, yMax - y};
}

bool overlap(const host::Rect& a, const host::Rect& b) {
    // The comparisons are strict: a banner that ends exactly where the room begins takes nothing
    // from it.
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// What of `room` lies above a bottom banner, or below a top one.
host::Rect clearOf(host::Rect room, const std::optional<host::Rect>& banner, bool bottom) {
    if (!banner || !overlap(room, *banner)) {
        return room;
    }
    if (bottom) {
        // A room from 0 to 1000 with a banner reaching 150 becomes 150 to 1000. The cap at the
        // room's top gives height 0, not a negative one, when the banner covers it all. The height
        // must be taken before room.y changes, since yMax depends on it.
        const float y = std::min(std::max(room.y, banner->yMax()), room.yMax());
        room.height = room.yMax() - y;
        room.y = y;
    } else {
        room.height = std::max(0.0f, std::min(room.yMax(), banner->y) - room.y);
    }
    return room;
}

} // namespace

host::Rect FitInParent::roomIn(const host::RectTransform& parent, bool clearOfBanners) {
    const host::Vec2 units = parent.size();
    const host::Rect box = parent.screenRect();
    // Without a size on screen there is no pixel-to-unit ratio, so the whole parent counts as
    // room, its middle at 0, 0.
    if (!(box.width > 0 && box.height > 0)) {
        return {0, 0, units.x, units.y};
    }
    host::Rect room = within(box, MyUISafeArea::currentSafeArea());
    if (clearOfBanners) {
        const BannerAreas banners = ADManager::ShownBannerAreas();
        room = clearOf(room, banners.bottom, true);
        room = clearOf(room, banners.top, false);
    }
    // Example: a parent of 1080 by 1920 units on 540 by 960 pixels has 2 units per pixel. If only
    // a bottom banner of 100 pixels cuts it, the room's middle lies 50 pixels above the parent's,
    // giving y = 100 and height 1720.
    const host::Vec2 perPixel{units.x / box.width, units.y / box.height};
    return {(room.center().x - box.center().x) * perPixel.x,
            (room.center().y - box.center().y) * perPixel.y, room.width * perPixel.x,
            room.height * perPixel.y};
}

float bottomBannerReach(const host::RectTransform& rect) {
    const std::optional<host::Rect> banner = ADManager::ShownBannerAreas().bottom;
    const host::Rect box = rect.screenRect();
    if (!banner || !(box.height > 0) || !overlap(box, *banner)) {
        return 0;
    }
    return (banner->yMax() - box.y) * rect.size().y / box.height;
}

void FitInParent::awake() {
    if (const auto* rect = getComponent<host::RectTransform>()) {
        designPosition_ = rect->anchoredPosition();
        // Starting equal to the design position, so the first fit does not take the panel for
        // moved.
        written_ = designPosition_;
    }
    engine().addSystem(host::FramePhase::Draw, kFitInParentOrder, *this, "fit in parent", [this] {
        // The system is registered once for the component's life, so a hidden or disabled panel
        // has to be skipped here.
        if (isActiveAndEnabled()) {
            fit();
        }
    });
}

void FitInParent::fit() {
    auto* rect = getComponent<host::RectTransform>();
    const host::RectTransform* parent = rect ? rect->parentRect() : nullptr;
    if (!parent) {
        return;
    }
    const host::Vec2 now = rect->anchoredPosition();
    // A position other than the last one written was set from outside and becomes the new design
    // position. A panel pushed from 0 to 64 by a banner still reads 64 in the next frame, so its
    // design stays 0 and it returns there when the banner goes.
    if (!near(now, written_)) {
        designPosition_ = now; // placed anew by its screen
    }
    const host::Rect room = roomIn(*parent, clearOfBanners_);
    const host::Vec2 size = rect->size();
    const float scale = scaleFor(size, designPosition_, {room.width, room.height}, margin_);
    // Its own place when the panel fits there, else the nearest place that keeps it in the room:
    // a panel clear of a banner does not move when the banner comes.
    const auto within = [this, scale](float place, float middle, float extent, float panel) {
        // lo and hi bound the panel's centre. With middle 100, extent 1720, margin 24 and a panel
        // of 1600 at scale 1 they are 64 and 136, so a place of 0 moves to 64.
        const float lo = middle - extent / 2 + margin_ + scale * panel / 2;
        const float hi = middle + extent / 2 - margin_ - scale * panel / 2;
        // lo can pass hi when the scale is held at its lower bound or by rounding; std::clamp must
        // not be called then, so the panel is centred.
        return lo <= hi ? std::clamp(place, lo, hi) : middle;
    };
    const host::Vec2 at{within(designPosition_.x, room.x, room.width, size.x),
                        within(designPosition_.y, room.y, room.height, size.y)};
    if (!near(now, at)) {
        rect->setAnchoredPosition(at);
    }
    written_ = at;
    // Comparing x is enough, because both axes are given the same scale here.
    if (sceneObject().localScale().x != scale) {
        sceneObject().setLocalScale({scale, scale, 1});
    }
}

void ShrinkToWidth::update() {
    auto* text = getComponent<host::UIText>();
    const auto* rect = getComponent<host::RectTransform>();
    if (!text || !rect) {
        return;
    }
    const float room = rect->size().x;
    const float width = text->textRect().width;
    // Text 400 wide in a room of 300 gets 0.75. Text that fits, or a rectangle without width, goes
    // back to 1, so a shorter text grows again.
    const float scale = width > room && room > 0 ? room / width : 1.0f;
    if (sceneObject().localScale().x != scale) {
        sceneObject().setLocalScale({scale, scale, 1});
    }
}

host::SceneObject& panel(host::SceneObject& parent, const std::string& name,
                         const std::string& pictureName, host::Vec2 size, host::Vec2 position,
                         float margin) {
    host::SceneObject& object = rectObject(parent, name, {0.5f, 0.5f}, size, position);
    image(object, pictureName);
    object.addComponent<FitInParent>(margin);
    return object;
}

ButtonParts button(host::SceneObject& parent, const std::string& name, Face face,
                   const std::string& text, host::Vec2 anchor, host::Vec2 position, host::Vec2 size,
                   int fontSize) {
    const FaceArt look = art(face);
    host::SceneObject& object = rectObject(parent, name, anchor, size, position);
    image(object, look.picture);
    host::Button& pressable = pressableButton(object);
    host::SceneObject& caption = stretched(object, "Label");
    // Insets of 18 at the sides and the lip's height at the bottom centre the caption on the
    // plate, 3 units above the button's own middle. They are fixed units and do not follow the
    // button's size.
    caption.getComponent<host::RectTransform>()->setOffsets({18, kButtonLip}, {-18, 0});
    host::UIText& shown = label(caption, text, {fontSize, colors::text, true, 3, look.edge});
    return {object, pressable, shown};
}

host::Button& closeButton(host::SceneObject& parent, host::Vec2 position) {
    constexpr host::Vec2 kCloseSize{88, 88};
    host::SceneObject& close = rectObject(parent, "Close", {1, 1}, kCloseSize, position);
    image(close, "ui/close_button");
    return pressableButton(close);
}

namespace {

class LoadingSpinner : public host::Component {
protected:
    void update() override {
        elapsed_ += engine().time().unscaledDeltaTime;
        constexpr float kStepsPerSecond = 12;
        const float steps = std::floor(elapsed_ * kStepsPerSecond);
        // Twelve steps of 30 degrees make one turn a second: at 0.3 seconds 3.6 is floored to 3,
        // an angle of -90. fmod keeps the angle within one turn.
        sceneObject().setLocalRotation(-std::fmod(steps * 30.0f, 360.0f));
    }

private:
    float elapsed_ = 0;
};

constexpr host::Vec2 kLoadingPlateSize{220, 220};
constexpr host::Vec2 kSpinnerSize{128, 128};

} // namespace

host::SceneObject& loadingSpinner(host::SceneObject& parent, const std::string& name,
                                  host::Vec2 position) {
    host::SceneObject& plate = rectObject(parent, name, {0.5f, 0.5f}, kLoadingPlateSize, position);
    // Plate and spinner each need this, as either picture could otherwise take the press meant for
    // what lies below.
    image(plate, "ui/loading_plate").setRaycastTarget(false);
    host::SceneObject& spinner = rectObject(plate, "Spinner", {0.5f, 0.5f}, kSpinnerSize, {0, 0});
    image(spinner, "ui/spinner").setRaycastTarget(false);
    spinner.addComponent<LoadingSpinner>();
    return plate;
}

} // namespace velmora::ui_kit
