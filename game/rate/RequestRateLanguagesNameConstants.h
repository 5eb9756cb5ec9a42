// The twelve language names of the rate-request texts: the localization table's own names.
#pragma once

namespace velmora {

// Holds the language names as compile-time strings, used as the keys under which the rate texts
// are looked up. The match is exact, so each value must stay spelled as the localization table
// spells it, or that language falls back to English.
class RequestRateLanguagesNameConstants {
public:
    RequestRateLanguagesNameConstants() = delete;

    static constexpr const char* ChineseSimplified = "ChineseSimplified";
    static constexpr const char* ChineseTraditional = "ChineseTraditional";
    static constexpr const char* English = "English";
    static constexpr const char* Spanish = "Spanish";
    static constexpr const char* Arabic = "Arabic";
    static constexpr const char* German = "German";
    static constexpr const char* Korean = "Korean";
    static constexpr const char* French = "French";
    static constexpr const char* Russian = "Russian";
    static constexpr const char* Japanese = "Japanese";
    static constexpr const char* Italian = "Italian";
    static constexpr const char* Portuguese = "Portuguese";
};

} // namespace velmora
