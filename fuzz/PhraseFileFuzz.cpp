// libFuzzer target for the phrase file loader: malformed files are refused, never crash, and a
// refused file leaves the table empty.
#include "host/l10n/LocalizationTable.h"
#include "host/services/PreferenceStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::MemoryPreferenceStore prefs;
    host::LocalizationTable table(&prefs);
    const bool loaded =
        table.load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!loaded && !table.empty()) {
        std::abort();
    }
    if (loaded) {
        for (const auto& phrase : table.phraseNames()) {
            (void)table.text(phrase);
        }
    }
    return 0;
}
