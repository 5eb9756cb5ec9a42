// A localized label: shows a phrase of the localization table, used as a format with its
// arguments, on the text label (any HasText component) of its own scene object.
//
// It writes the text when it is enabled and whenever the table's language changes while it is
// enabled; changing the phrase or the arguments rewrites it at once. It listens to the table
// only while enabled, so a label in a hidden panel costs nothing and refreshes when shown.
#pragma once

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/l10n/LocalizationTable.h"

#include <string>
#include <vector>

namespace host {

class LocalizedText : public Component {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string phrase, std::vector<std::string> arguments = {});

    const std::string& phrase() const { return phrase_; }
    void setPhrase(std::string phrase);
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments);
    template <class... Args> void setFormat(std::string phrase, const Args&... args) {
        phrase_ = std::move(phrase);
        setArguments({formatArgument(args)...});
    }

    // The table to read (nullptr: LocalizationTable::instance()); for tests and tools.
    void setTable(LocalizationTable* table);
    // Writes the text now (when enabled and the object has a text label).
    void refresh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void onLanguageChanged(const std::string& language);
    LocalizationTable& table() const;
    void subscribe();
    void unsubscribe();

    std::string phrase_;
    std::vector<std::string> arguments_;
    Handle<LocalizationTable> table_;
    bool useInstance_ = true;
    Handle<LocalizationTable> subscribed_;
    bool reportedNoLabel_ = false;
};

} // namespace host
