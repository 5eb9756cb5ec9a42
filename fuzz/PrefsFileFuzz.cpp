// libFuzzer target for the save file reader: any bytes either parse to entries that format back
// to a file which parses to the same entries, or are refused; nothing crashes.
#include "host/services/PreferenceStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = host::parsePrefsFile(text);
    if (entries) {
        const auto again = host::parsePrefsFile(host::formatPrefsFile(*entries));
        if (!again || *again != *entries) {
            std::abort();
        }
    }
    return 0;
}
