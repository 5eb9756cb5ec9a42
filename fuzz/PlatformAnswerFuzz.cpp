// libFuzzer target for the dispatcher's answer entry points through the message channel. An
// input is a list of messages separated by a zero byte; each one's first byte picks the entry
// point (or, past the nine, an object or method name taken from the text), the rest is its text.
// Every message is delivered or dropped without harm, each delivered one raises exactly one
// event (the dialog's two carry none when it is missing, never here), and the dialog's state
// follows the last show or hide.
#include "FuzzDispatcher.h"
#include "host/messages/MessageChannel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
const char* const kEntryPoints[] = {"ShowLoaddingDialog",
                                    "HideLoaddingDialog",
                                    "OnWaittingTaskFinished",
                                    "RewardVideoComplete",
                                    "OnBuyItemFinished",
                                    "OnRestoreItemFinished",
                                    "OnGetAllPurchasableItemsFinished",
                                    "OnShareGameSuccessed",
                                    "OnPicChooseFinished"};
constexpr int kEntryCount = 9;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzing::check;
    using fuzzing::raised;
    velmora::CrossPlatform& d = fuzzing::dispatcher();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string to = velmora::PlatformConstants::dispatcher_object_name;

    int expected = 0;
    int lastDialogChange = -1; // 0 show, 1 hide
    std::size_t begin = 0;
    while (begin < input.size()) {
        std::size_t end = input.find('\0', begin);
        if (end == std::string::npos) {
            end = input.size();
        }
        const std::string message = input.substr(begin, end - begin);
        begin = end + 1;
        if (message.empty()) {
            continue;
        }
        const auto pick = static_cast<unsigned char>(message[0]) % 16;
        const std::string text = message.substr(1);
        if (pick < kEntryCount) {
            if (host::MessageChannel::post(to, kEntryPoints[pick], text)) {
                ++expected;
                if (pick <= 1) {
                    lastDialogChange = static_cast<int>(pick);
                }
            }
        } else if (pick < 12) {
            // No entry point starts with "~": dropped, and logged below the printed level.
            host::MessageChannel::post(to, "~" + text, text);
        } else {
            host::MessageChannel::post("~" + text, kEntryPoints[pick % kEntryCount], text);
        }
    }
    raised() = {};
    fuzzing::fuzzEngine().step(1.0f / 60.0f);
    check(raised().events == expected);
    if (lastDialogChange >= 0) {
        check(d.IsLoaddingDialogShown() == (lastDialogChange == 0));
    }
    check(host::MessageChannel::pendingCount() == 0);
    return 0;
}
