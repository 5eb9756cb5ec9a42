// Small pieces the scene and template builders share: UI rectangles, pictures and sounds by name,
// labels, buttons with press feedback.
#pragma once

#include "host/audio/SoundClip.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/SceneObject.h"
#include "host/tween/TweenHandle.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIText.h"

#include <memory>
#include <string>

namespace velmora::ui_kit {

// A child of parent with a rectangle of `size` whose centre sits at `position` from the anchor.
host::SceneObject& rectObject(host::SceneObject& parent, const std::string& name, host::Vec2 anchor,
                              host::Vec2 size, host::Vec2 position);
// A child that covers its parent's rectangle.
host::SceneObject& stretched(host::SceneObject& parent, const std::string& name);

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

// A button with the game's press feedback (it grows while pressed, see addPressFeedback).
host::Button& pressableButton(host::SceneObject& object);

} // namespace velmora::ui_kit
