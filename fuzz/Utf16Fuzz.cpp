// Text crossing to and from Java: any bytes decode without a fault, and what comes out is
// well-formed (it converts back and forth unchanged).
#include "host/java/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using host::java::utf16ToUtf8;
    using host::java::utf8ToUtf16;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string units = utf8ToUtf16(bytes);
    const std::string utf8 = utf16ToUtf8(units);
    if (utf8ToUtf16(utf8) != units) {
        __builtin_trap();
    }
    std::u16string raw(size / 2, u'\0');
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const std::string fromRaw = utf16ToUtf8(raw);
    if (utf16ToUtf8(utf8ToUtf16(fromRaw)) != fromRaw) {
        __builtin_trap();
    }
    return 0;
}
