// Picks the rate-request texts by the localization table's current language.
#pragma once

#include "game/rate/RequestRateLanguage.h"

#include <string>

namespace velmora {

class RequestRateLanguageUtils {
public:
    RequestRateLanguageUtils() = delete;

    // The record of the current language; the English one for "English" and for any name the
    // table of texts does not have.
    static RequestRateLanguage getCurrentRequestRateLanguage();
    static RequestRateLanguage languageNamed(const std::string& name);
};

} // namespace velmora
