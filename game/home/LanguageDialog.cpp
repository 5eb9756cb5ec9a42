/*
 * Shows the language choice and applies it. Show() makes the dialog from its template, start()
 * copies the table's current language into currentLanguage, and each accepted press updates that
 * copy, then the table, then the pictures. markButtons() relies on the copy alone, so it has to be
 * set before the buttons are marked.
 */
#include "game/home/LanguageDialog.h"

#include "game/saved_state/MyPlayerPrefs.h"
#include "game/shell/AudioManager.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/core/SceneObject.h"
#include "host/l10n/LocalizationTable.h"
#include "host/ui/UiBack.h"

#include <stdexcept>

namespace velmora {

LanguageDialog& LanguageDialog::Show(host::RectTransform& canvasTransform) {
    host::SceneObject& dialog =
        canvasTransform.engine().instantiate(kTemplateName, &canvasTransform.sceneObject());
    LanguageDialog* languages = dialog.getComponent<LanguageDialog>();
    if (!languages) {
        throw std::logic_error("the template \"LanguageDialog\" has no LanguageDialog on its root");
    }
    return *languages;
}

void LanguageDialog::onEnable() {
    // Returning true tells the back handling that the press was used up here.
    backTake = host::ui::takeBack(sceneObject(), *this, [this] {
        CloseDialog();
        return true;
    });
}

void LanguageDialog::onDisable() {
    host::ui::releaseBack(engine(), backTake);
    backTake = 0;
}

void LanguageDialog::start() {
    currentLanguage = host::LocalizationTable::instance().currentLanguage();
    markButtons();
}

void LanguageDialog::ChangeLanguage(LanguageButton& bt) {
    AudioManager::PlayClickSound();
    // Pressing the marked language gives the click only; the table and the pictures are left
    // alone.
    if (bt.languageName == currentLanguage) {
        return;
    }
    currentLanguage = bt.languageName;
    host::LocalizationTable::instance().setCurrentLanguage(currentLanguage);
    markButtons();
}

void LanguageDialog::CloseDialog() {
    AudioManager::PlayClickSound();
    MyPlayerPrefs::SaveToDisk();
    engine().destroy(&sceneObject());
    host::Resources::releaseUnused();
}

void LanguageDialog::markButtons() {
    for (const host::Handle<LanguageButton>& button : buttons) {
        // An empty entry in the scene's list is passed over, so the remaining buttons still get
        // their picture.
        if (!button) {
            continue;
        }
        if (button->languageName == currentLanguage) {
            button->select(selectedImage);
        } else {
            button->unselect(normalImage);
        }
    }
}

} // namespace velmora
