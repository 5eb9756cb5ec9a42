// The language dialog: one button per language of the game, the current one marked with the
// selected picture. A press makes that language the localization table's current one, which
// rewrites every localized label at once; closing flushes the preference store (the table keeps
// the player's choice there) and destroys the dialog.
//
// A copy of the template "LanguageDialog" made by Show() under a screen's root UI rectangle. The
// dialog takes the current language from the table before its first frame; a name the table
// does not know is handed to it as it is (the table refuses it and keeps its language). Back
// (Escape, Android's Back) closes it as the close control does. Main thread only.
#pragma once

#include "game/home/LanguageButton.h"
#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class LanguageDialog : public host::Component {
public:
    static constexpr const char* kTemplateName = "LanguageDialog";

    static LanguageDialog& Show(host::RectTransform& canvasTransform);

    // Set by the scene.
    std::shared_ptr<host::Sprite> selectedImage;
    std::shared_ptr<host::Sprite> normalImage;
    std::vector<host::Handle<LanguageButton>> buttons; // in display order

    // Bound to each language button's press, with that button.
    void ChangeLanguage(LanguageButton& bt);
    // Bound to the close control.
    void CloseDialog();

    const std::string& CurrentLanguage() const { return currentLanguage; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void markButtons();

    std::string currentLanguage;
    int backTake = 0;
};

} // namespace velmora
