/* Preloaded into a program the start-up benchmark runs (LD_PRELOAD), it reports through file
 * descriptor 3, which the benchmark reads from a pipe:
 *   "P" when the first SDL_RenderPresent returns, so "start to the first drawn frame" ends at the
 *       present itself, not at the program's exit (which saves files and tears down);
 *   "M<kB>\n" as the process exits, its peak resident size (VmHWM). The kernel's count that
 *       wait4 reports would not do: a child started with posix_spawn shares its parent's memory
 *       until it runs the program, and that count keeps the parent's peak.
 * Every present is passed on to SDL unchanged. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void tell(const char* text) {
    const size_t length = strlen(text);
    if (write(3, text, length) != (ssize_t)length) {
        /* the benchmark then counts the run as failed */
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*present)(SDL_Renderer*) = NULL;
    static int told = 0;
    if (!present) {
        present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    if (present) {
        present(renderer);
    }
    if (!told) {
        told = 1;
        tell("P");
    }
}

__attribute__((destructor)) static void tellPeak(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    while (status && fgets(line, sizeof line, status)) {
        long kilobytes = 0;
        if (sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
            char text[64];
            snprintf(text, sizeof text, "M%ld\n", kilobytes);
            tell(text);
            break;
        }
    }
    if (status) {
        fclose(status);
    }
}
