// The one set of pieces every screen and template of the game is built from: UI rectangles,
// pictures and sounds by name, labels, panels and buttons drawn with the art of content/ui
// (assets/ui), with the game's press feedback. A panel or button here looks the same on every
// screen; the colours below are the ones the pictures are drawn in.
#pragma once

#include "host/audio/SoundClip.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <memory>
#include <string>

namespace velmora::ui_kit {

// The palette of the UI pictures, for what is drawn in code over them.
namespace colors {
inline constexpr host::Color backdrop{0.03f, 0.03f, 0.08f, 0.62f};
inline constexpr host::Color text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr host::Color brownText{0.42f, 0.2f, 0.06f, 1};
inline constexpr host::Color gold{1.0f, 0.84f, 0.28f, 1.0f};
inline constexpr host::Color found{0.20f, 0.95f, 0.35f, 1.0f};
// Outlines of labels on a picture of that colour.
inline constexpr host::Color titleEdge{0.07f, 0.3f, 0.62f, 1};
inline constexpr host::Color greenEdge{0.12f, 0.48f, 0.15f, 1};
inline constexpr host::Color orangeEdge{0.7f, 0.29f, 0.0f, 1};
inline constexpr host::Color blueEdge{0.07f, 0.3f, 0.62f, 1};
inline constexpr host::Color greyEdge{0.27f, 0.29f, 0.33f, 1};
inline constexpr host::Color goldEdge{0.6f, 0.36f, 0.0f, 1};
inline constexpr host::Color brownEdge{0.36f, 0.18f, 0.05f, 1};
inline constexpr host::Color darkEdge{0.08f, 0.12f, 0.25f, 1};
} // namespace colors

// A child of parent with a rectangle of `size` whose centre sits at `position` from the anchor.
host::SceneObject& rectObject(host::SceneObject& parent, const std::string& name, host::Vec2 anchor,
                              host::Vec2 size, host::Vec2 position);
// A child that covers its parent's rectangle, inset by `inset` on every side.
host::SceneObject& stretched(host::SceneObject& parent, const std::string& name, float inset = 0);
// Gives an object without one a rectangle that covers its parent.
host::RectTransform& stretch(host::SceneObject& object);

// A picture of assets/ (a name like "ui/coin_icon"). A missing or broken file is logged once and
// gives nullptr, which a UI image draws as its plain colour: a packaging fault shows without
// stopping the screen.
std::shared_ptr<host::Sprite> picture(const std::string& name);
// The same for a sound clip; a missing one plays as silence.
std::shared_ptr<host::SoundClip> sound(const std::string& name);

host::UIImage& image(host::SceneObject& object, const std::string& pictureName);

struct LabelStyle {
    int size = 36;
    host::Color color = host::Color::white();
    bool bold = true;
    float outline = 0.0f;
    host::Color outlineColor = host::Color::black();
};
// A label covering the object's rectangle.
host::UIText& label(host::SceneObject& object, const std::string& text, const LabelStyle& style);
// A label that shows a phrase of the localization table and follows the language.
host::UIText& localizedLabel(host::SceneObject& object, const std::string& phrase,
                             const LabelStyle& style);

// Whether the localization table's language is written from right to left (Arabic, of the
// game's twelve): text set flush to one side goes to the right then.
bool readsRightToLeft(const std::string& language);

// A button with the game's press feedback (it grows while pressed, see addPressFeedback).
host::Button& pressableButton(host::SceneObject& object);
// The round red close button ("Close") at the top-right corner of `parent`, its centre at
// `position` from that corner.
host::Button& closeButton(host::SceneObject& parent, host::Vec2 position);

// Makes the object a modal layer over its parent: dimmed, and taking every press, so nothing
// below a dialog reacts.
host::UIImage& dimmed(host::SceneObject& object);

// Keeps a panel inside the room its parent leaves it: the parent's rectangle, less what lies
// outside the screen's safe area and, while a banner shows, less the banner's band (above the
// bottom banner, below the top one). The panel stays at its own place (its anchored position
// when it was added, or where it was moved to since) while it fits there, and otherwise moves
// as little as keeps it in the room; when the room is smaller than the panel, its offset and a
// margin (a wide or short screen, a banner), it is scaled down as a whole, never stretched.
// The margin leaves room for what stands out of the panel (a close button on its corner). It
// fits the panel when it is shown and again in every frame just before the UI's layout, after
// everything else of the frame (a banner shown, a PanelColumn sizing the panel), so that each
// frame is drawn with the panel as it fits that frame.
class FitInParent : public host::Component {
public:
    explicit FitInParent(float margin = kDefaultMargin, bool clearOfBanners = true)
        : margin_(margin), clearOfBanners_(clearOfBanners) {}
    static constexpr float kDefaultMargin = 24.0f;

    // The scale, at most 1, at which a panel of `size` whose centre is `offset` from the middle of
    // `room` keeps `margin` from every edge of it.
    static float scaleFor(host::Vec2 size, host::Vec2 offset, host::Vec2 room, float margin);

    // The room in `parent` (see above) in the parent's units: x, y are the room's middle from
    // the parent's middle, width and height its size.
    static host::Rect roomIn(const host::RectTransform& parent, bool clearOfBanners);

protected:
    void awake() override;
    void onEnable() override { fit(); }

private:
    void fit();

    float margin_;
    bool clearOfBanners_;
    host::Vec2 designPosition_{};
    host::Vec2 written_{}; // the anchored position last set here
};

// The Draw-phase systems that arrange a screen's parts before the UI's layout, after everything
// else of the frame (updates, routines, tweens) has shown or hidden them: rows and columns first
// (PanelColumn, the home screen's row), then the fit of the panels they make.
inline constexpr int kArrangeOrder = host::SystemOrder::kUiLayout - 2;
inline constexpr int kFitInParentOrder = host::SystemOrder::kUiLayout - 1;

// How far up from the bottom edge of `rect` a bottom banner shown now reaches, in the rectangle's
// units; 0 while none shows there.
float bottomBannerReach(const host::RectTransform& rect);

// A panel picture (drawn at `size`) centred at `position` from the middle of its parent, kept
// inside it (see FitInParent).
host::SceneObject& panel(host::SceneObject& parent, const std::string& name,
                         const std::string& pictureName, host::Vec2 size, host::Vec2 position = {},
                         float margin = FitInParent::kDefaultMargin);

// Scales a one-line label's object down, about its middle, so that its text fits the width of
// its rectangle: a word of another language that is longer than the room set for it. Follows
// the text, the language and the canvas's scale.
class ShrinkToWidth : public host::Component {
protected:
    void update() override;
};

// The faces of the panels' buttons: what a button does is told by its colour the same way on
// every screen (orange goes on, green earns, blue helps, grey leaves).
enum class Face { Orange, Green, Blue, Grey };
inline constexpr host::Vec2 kPanelButtonSize{460, 100};

struct ButtonParts {
    host::SceneObject& object;
    host::Button& button;
    host::UIText& label;
};
// A pill button of that face with its label, which is set inside the plate (clear of its lip).
ButtonParts button(host::SceneObject& parent, const std::string& name, Face face,
                   const std::string& text, host::Vec2 anchor, host::Vec2 position,
                   host::Vec2 size = kPanelButtonSize, int fontSize = 36);

// Something is on its way: the loading plate with a spinner that turns in twelve steps a second
// while it is shown (a paused game's clock does not stop it). Takes no presses.
host::SceneObject& loadingSpinner(host::SceneObject& parent, const std::string& name,
                                  host::Vec2 position = {});

} // namespace velmora::ui_kit
