// libFuzzer target for the buy result: "identifier:flag[:...]". Without ":" the result is a
// failure naming the whole text; with it the identifier is the text before the first ":", and
// success means the flag piece is exactly "1".
#include "FuzzDispatcher.h"
#include "game/platform/PlatformMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzing::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = velmora::platform_messages::parseBuyResult(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        check(!result.wellFormed && !result.isSuccess && result.itemId == text);
        return 0;
    }
    check(result.wellFormed);
    check(result.itemId == text.substr(0, colon));
    const std::string rest = text.substr(colon + 1);
    check(result.isSuccess == (rest == "1" || rest.rfind("1:", 0) == 0));
    return 0;
}
