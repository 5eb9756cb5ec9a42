// LeakSanitizer in the sanitizer build of the game.
#pragma once

namespace velmora {

// Checks for leaks now, while the graphics driver is still loaded; nothing without the
// sanitizer. Call it once everything the program made is gone, just before SDL_Quit.
//
// At exit LeakSanitizer would only look after SDL_Quit has unloaded the driver (Mesa's
// swrast_dri and libLLVM behind it): the memory that driver keeps in its own globals then looks
// leaked, and its frames can no longer be named, so no suppression could match them. Leaks
// that remain in the driver and its system libraries are suppressed by the project's
// suppression file, which the sanitizer build of the game reads by default (LSAN_OPTIONS
// still adds to it).
void checkLeaksBeforeDriversUnload();

} // namespace velmora
