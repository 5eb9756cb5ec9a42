/*
 * Turns compiler type names into short readable ones and logs the errors that guarded catches.
 */
#include "host/base/Guard.h"

#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace host {

std::string demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence std::free as deleter; when it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && text ? text.get() : mangled;
    // Class names read better in log lines without their namespaces (any of them).
    const std::string anonymous = "(anonymous namespace)::";
    // Removed first, since the scan below only recognises qualifiers made of letters, digits and
    // underscores.
    for (std::size_t at = name.find(anonymous); at != std::string::npos;
         at = name.find(anonymous)) {
        name.erase(at, anonymous.size());
    }
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::size_t end = i;
        while (end < name.size() &&
               (std::isalnum(static_cast<unsigned char>(name[end])) != 0 || name[end] == '_')) {
            ++end;
        }
        // An identifier followed by "::" is skipped wherever it stands, so
        // host::Handle<host::Engine> becomes Handle<Engine>. At the end of the name, compare sees
        // an empty rest and the identifier is kept.
        if (end > i && name.compare(end, 2, "::") == 0) {
            i = end + 2; // a qualifier: dropped
        } else if (end > i) {
            out.append(name, i, end - i);
            i = end;
        } else {
            out += name[i++];
        }
    }
    return out;
}

void logCaughtError(const std::string& where, const char* what) {
    log::error("exception in ", where, ": ", what);
}

} // namespace host
