/*
 * Keeps a text label in step with a phrase, its arguments and the table's language. Enabling
 * subscribes to the table and writes the text; setters and language changes lead to refresh(),
 * which does nothing while the component is disabled. The table is looked up anew at each refresh
 * unless one was set explicitly.
 */
#include "host/l10n/LocalizedText.h"

#include "host/base/Graphic.h"
#include "host/base/Log.h"
#include "host/core/SceneObject.h"

namespace host {

LocalizedText::LocalizedText(std::string phrase, std::vector<std::string> arguments)
    : phrase_(std::move(phrase)), arguments_(std::move(arguments)) {}

void LocalizedText::setPhrase(std::string phrase) {
    phrase_ = std::move(phrase);
    refresh();
}

void LocalizedText::setArguments(std::vector<std::string> arguments) {
    arguments_ = std::move(arguments);
    refresh();
}

void LocalizedText::setTable(LocalizationTable* table) {
    // Read before unsubscribe() resets the handle, so that the new table is listened to only if
    // the old one was.
    const bool listening = static_cast<bool>(subscribed_);
    unsubscribe();
    useInstance_ = table == nullptr;
    table_ = Handle<LocalizationTable>(table);
    if (listening) {
        subscribe();
    }
    refresh();
}

LocalizationTable& LocalizedText::table() const {
    if (!useInstance_) {
        return table_.require(); // a table given and since destroyed is the caller's bug
    }
    return LocalizationTable::instance();
}

void LocalizedText::subscribe() {
    LocalizationTable& t = table();
    t.languageChanged().add(this, &LocalizedText::onLanguageChanged);
    // Remembered because instance() may return a different table by the time unsubscribe() runs.
    subscribed_ = Handle<LocalizationTable>(&t);
}

void LocalizedText::unsubscribe() {
    // A table replaced since is gone with its listeners.
    if (LocalizationTable* t = subscribed_.get()) {
        t->languageChanged().remove(this, &LocalizedText::onLanguageChanged);
    }
    subscribed_.reset();
}

void LocalizedText::refresh() {
    if (!isActiveAndEnabled() || phrase_.empty()) {
        return;
    }
    auto* label = sceneObject().getComponent<HasText>();
    if (!label) {
        // refresh() may run often, so a missing label is reported once per component.
        if (!reportedNoLabel_) {
            reportedNoLabel_ = true;
            log::warning("localization: ", describe(), " has no text label to write \"", phrase_,
                         "\" to");
        }
        return;
    }
    LocalizationTable& t = table();
    label->setTextLanguage(t.currentLanguage());
    label->setText(t.format(phrase_, arguments_));
}

void LocalizedText::onEnable() {
    subscribe();
    refresh();
}

void LocalizedText::onDisable() {
    unsubscribe();
}

void LocalizedText::onLanguageChanged(const std::string&) {
    refresh();
}

} // namespace host
