// libFuzzer target for the restore result, sent through the message channel as native code
// sends it: the whole text, whatever it holds, reaches the restore event unchanged.
#include "FuzzDispatcher.h"
#include "host/messages/MessageChannel.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzing::check;
    using fuzzing::raised;
    fuzzing::dispatcher();
    const std::string text(reinterpret_cast<const char*>(data), size);
    raised() = {};
    const bool posted = host::MessageChannel::post(
        velmora::PlatformConstants::dispatcher_object_name, "OnRestoreItemFinished", text);
    fuzzing::fuzzEngine().step(1.0f / 60.0f);
    check(posted == (size <= host::MessageChannel::kMaxTextBytes));
    check(raised().events == (posted ? 1 : 0));
    check(!posted || raised().lastText == text);
    return 0;
}
