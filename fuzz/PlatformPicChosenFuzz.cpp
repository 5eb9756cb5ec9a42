// libFuzzer target for the picture-chosen answer: "flag:path[:...]". Without ":" the result is a
// failure whose path is the whole text; with it the path is the piece after the first ":" (so it
// holds no ":"), and success means the flag is exactly "1".
#include "FuzzDispatcher.h"
#include "game/platform/PlatformMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzing::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = velmora::platform_messages::parsePicChosen(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        check(!result.wellFormed && !result.isSuccess && result.path == text);
        return 0;
    }
    check(result.wellFormed);
    check(result.isSuccess == (text.substr(0, colon) == "1"));
    check(result.path.find(':') == std::string::npos);
    check(text.compare(colon + 1, result.path.size(), result.path) == 0);
    return 0;
}
