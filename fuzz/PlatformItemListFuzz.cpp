// libFuzzer target for the item-list answer of the store: any text gives a dictionary whose
// keys are the items' identifiers, free of the separators, and written back in the same format
// the dictionary parses to itself.
#include "FuzzDispatcher.h"
#include "game/platform/PlatformMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    using fuzzing::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PurchasItems items = platform_messages::parseItemList(text);
    std::size_t records = 1;
    for (char c : text) {
        records += c == '^' ? 1 : 0;
    }
    check(items.size() <= records);
    std::string written;
    for (const auto& [id, item] : items) {
        check(id == item.Identifer());
        for (const std::string* field :
             {&item.Identifer(), &item.Title(), &item.Description(), &item.Price()}) {
            check(field->find_first_of("^#") == std::string::npos);
        }
        written += (written.empty() ? "" : "^") + item.Identifer() + "#" + item.Title() + "#" +
                   item.Description() + "#" + item.Price();
    }
    check(platform_messages::parseItemList(written) == items);
    return 0;
}
