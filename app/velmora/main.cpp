// The desktop game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/core/Engine.h"

namespace {
bool hasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    if (hasFlag(argc, argv, "--help")) {
        std::puts("usage: velmora [--dev] [--demo] [--data-dir DIR] [--lang NAME] [--window WxH]");
        return 0;
    }
    // Without a display SDL would quietly fall back to its offscreen driver and run unseen, so
    // pick the windowing system ourselves and say plainly when there is none.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (x11 && *x11) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (wayland && *wayland) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        } else {
            std::fprintf(stderr, "velmora: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                 "run it under a virtual display, for example: xvfb-run -a make run\n");
            return 1;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "velmora: no display found (%s); run it under a virtual display, for example: "
                     "xvfb-run -a make run\n",
                     SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "velmora: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    host::Engine& engine = host::Engine::instance();
    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        engine.step(dt);
        SDL_Delay(16);
    }
    engine.sendAppQuit();
    host::Engine::shutdown();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
