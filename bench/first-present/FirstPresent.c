/* Preloaded into a program the start-up benchmark runs (LD_PRELOAD): the first time the program
 * presents a frame, one byte goes to file descriptor 3, which the benchmark reads from a pipe;
 * so "start to the first drawn frame" ends at the present itself, not at the program's exit
 * (which saves files and tears down). Every present is passed on to SDL unchanged. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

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
        const char byte = 1;
        if (write(3, &byte, 1) == 1) {
            close(3);
        }
    }
}
