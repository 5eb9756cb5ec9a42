// Linked into every fuzz target: refused inputs are the normal case there, and a log line for
// each would bury the fuzzer's own output (and fill the disk on a long run).
#include "host/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    host::log::setStderrEnabled(false);
    return 0;
}
