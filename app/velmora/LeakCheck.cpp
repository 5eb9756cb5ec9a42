/*
 * Runs LeakSanitizer's check on demand in AddressSanitizer builds; in other builds the function is
 * empty.
 */
#include "app/velmora/LeakCheck.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECK 1
#endif

#ifdef VELMORA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

// The sanitizer runtime finds this hook by its exact unmangled name, hence the C linkage.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" VELMORA_LSAN_SUPPRESSIONS;
}
#endif

namespace velmora {

void checkLeaksBeforeDriversUnload() {
#ifdef VELMORA_LEAK_CHECK
    // This replaces the check at exit, and by default leaks found here end the process at once.
    __lsan_do_leak_check();
#endif
}

} // namespace velmora
