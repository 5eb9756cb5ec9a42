#include "host/base/Guard.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace host {

std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && text ? text.get() : mangled;
    // Class names read better in log lines without their namespaces.
    for (const std::string noise : {"(anonymous namespace)::", "velmora::", "host::"}) {
        for (std::size_t at = name.find(noise); at != std::string::npos; at = name.find(noise)) {
            name.erase(at, noise.size());
        }
    }
    return name;
}

void logCaughtError(const std::string& where, const char* what) {
    log::error("exception in ", where, ": ", what);
}

} // namespace host
