#include "game/scenes/UiKit.h"

#include "game/shell/SceneHelpers.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"

#include <exception>
#include <set>

namespace velmora::ui_kit {

namespace {

// Each missing asset is reported once per process, not at every copy of a template.
void reportMissing(const std::string& name, const std::exception& error) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) {
        host::log::error("missing asset '", name, "': ", error.what());
    }
}
} // namespace

host::SceneObject& rectObject(host::SceneObject& parent, const std::string& name, host::Vec2 anchor,
                              host::Vec2 size, host::Vec2 position) {
    host::SceneObject& object = parent.engine().createObject(name, &parent);
    auto& rect = object.addComponent<host::RectTransform>();
    rect.setAnchors(anchor, anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
}

host::SceneObject& stretched(host::SceneObject& parent, const std::string& name) {
    host::SceneObject& object = parent.engine().createObject(name, &parent);
    auto& rect = object.addComponent<host::RectTransform>();
    rect.setAnchors({0, 0}, {1, 1});
    rect.setSizeDelta({0, 0});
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

host::Button& pressableButton(host::SceneObject& object) {
    auto& button = object.addComponent<host::Button>();
    addPressFeedback(button);
    return button;
}

} // namespace velmora::ui_kit
