// One button of the language dialog: the language it stands for and its two looks.
#pragma once

#include "host/base/Texture.h"
#include "host/core/Component.h"

#include <memory>
#include <string>

namespace velmora {

class LanguageButton : public host::Component {
public:
    // Set by the scene: a language name of the localization table.
    std::string languageName;

    // The picture of the button's own UI image (nothing when the object has none).
    void select(const std::shared_ptr<host::Sprite>& selectImage);
    void unselect(const std::shared_ptr<host::Sprite>& unSelectImage);
};

} // namespace velmora
