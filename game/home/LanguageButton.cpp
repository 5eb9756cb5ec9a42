/*
 * Puts the picture the caller passes on the button's own image; the caller decides which look
 * applies.
 */
#include "game/home/LanguageButton.h"

#include "host/core/SceneObject.h"
#include "host/ui/UIImage.h"

namespace velmora {

namespace {
// Both looks share this one path, so they differ only in the picture passed.
void setPicture(host::Component& button, const std::shared_ptr<host::Sprite>& picture) {
    if (auto* image = button.getComponent<host::UIImage>()) {
        image->setSprite(picture);
    }
}
} // namespace

void LanguageButton::select(const std::shared_ptr<host::Sprite>& selectImage) {
    setPicture(*this, selectImage);
}

void LanguageButton::unselect(const std::shared_ptr<host::Sprite>& unSelectImage) {
    setPicture(*this, unSelectImage);
}

} // namespace velmora
