// libFuzzer target for the stage list reader (stages.json beside the pictures): any bytes give
// either stages whose numbers, boxes and figures are within their bounds, or a reason; nothing
// crashes.
#include "app/velmora-stage/StageSummary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kMaxStages = 1000;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto stages = velmora::stage::parseStageSummary(text, kMaxStages, why);
    if (!stages) {
        if (why.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    for (const auto& [number, stage] : *stages) {
        if (number < 1 || number > kMaxStages || stage.difficulty < -1) {
            std::abort();
        }
        for (const auto& change : stage.changes) {
            if (change.what.empty() || change.box.left < 0 || change.box.top < 0) {
                std::abort();
            }
        }
    }
    return 0;
}
