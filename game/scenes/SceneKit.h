// Small builders the game's scenes and templates are made of: UI rectangles, labels, buttons,
// panels, and the few pictures the UI draws in code (the found ring, the miss cross, a coin).
#pragma once

#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/SceneObject.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <memory>
#include <string>

namespace velmora::scene_kit {

// The palette of the game's UI.
namespace colors {
inline constexpr host::Color backdrop{0.02f, 0.03f, 0.08f, 0.62f};
inline constexpr host::Color panel{0.14f, 0.17f, 0.27f, 0.97f};
inline constexpr host::Color panelEdge{0.98f, 0.78f, 0.30f, 1.0f};
inline constexpr host::Color primary{0.96f, 0.55f, 0.18f, 1.0f};
inline constexpr host::Color secondary{0.27f, 0.52f, 0.86f, 1.0f};
inline constexpr host::Color quiet{0.38f, 0.40f, 0.48f, 1.0f};
inline constexpr host::Color good{0.30f, 0.74f, 0.38f, 1.0f};
inline constexpr host::Color text{0.96f, 0.97f, 1.0f, 1.0f};
inline constexpr host::Color gold{1.0f, 0.84f, 0.28f, 1.0f};
inline constexpr host::Color found{0.20f, 0.95f, 0.35f, 1.0f};
inline constexpr host::Color miss{1.0f, 0.22f, 0.22f, 1.0f};
} // namespace colors

// A child with a rectangle: anchored at `anchor` (min = max), of `size`, at `position`.
host::RectTransform& rect(host::SceneObject& object, host::Vec2 anchor, host::Vec2 size,
                          host::Vec2 position = {});
// A rectangle that fills its parent, inset by `inset` on every side.
host::RectTransform& stretch(host::SceneObject& object, float inset = 0.0f);
host::SceneObject& child(host::SceneObject& parent, const std::string& name);

host::UIText& label(host::SceneObject& parent, const std::string& name, const std::string& text,
                    int fontSize, host::Vec2 anchor, host::Vec2 size, host::Vec2 position = {});
// A full-screen dimmed layer that takes every press, so nothing below a dialog reacts.
host::SceneObject& backdrop(host::SceneObject& parent, const std::string& name);
// A framed box in the middle of its parent.
host::SceneObject& box(host::SceneObject& parent, const std::string& name, host::Vec2 size,
                       host::Vec2 position = {});

struct ButtonParts {
    host::SceneObject& object;
    host::Button& button;
    host::UIText& label;
};
ButtonParts button(host::SceneObject& parent, const std::string& name, const std::string& text,
                   host::Color color, host::Vec2 anchor, host::Vec2 size, host::Vec2 position,
                   int fontSize = 34);

// Pictures drawn in code; `pixels` is the side of the square picture.
std::shared_ptr<host::Sprite> ringSprite(int pixels, float thickness, host::Color color);
std::shared_ptr<host::Sprite> crossSprite(int pixels, float thickness, host::Color color);
std::shared_ptr<host::Sprite> coinSprite(int pixels);
std::shared_ptr<host::Sprite> discSprite(int pixels, host::Color color);

} // namespace velmora::scene_kit
