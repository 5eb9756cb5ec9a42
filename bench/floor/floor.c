/* The floor of showing a stage: what any program must do to put one stage on the screen, and
 * nothing more. It opens a window, decodes the stage's two pictures with the libraries alone
 * (TurboJPEG for the origin, libwebp for the cover, each straight into the pixel format the
 * renderer's textures take), uploads them, frees the decoded pixels, draws the origin in the
 * upper and the lower half of the window with the cover over the lower one, presents, and quits.
 * With --frames N it draws and presents N frames (the last one is the same as the first).
 *
 *   velmora-floor ORIGIN.jpg COVER.webp [--window WxH] [--frames N]
 *
 * The renderer is chosen as the game chooses its own: accelerated with vsync, else software.
 * No checks beyond what keeps it from crashing: it is a measuring stick, not a program. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <turbojpeg.h>
#include <webp/decode.h>

static unsigned char* readAll(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        return NULL;
    }
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* bytes = n > 0 ? malloc((size_t)n) : NULL;
    *size = bytes ? fread(bytes, 1, (size_t)n, f) : 0;
    fclose(f);
    return bytes;
}

static SDL_Texture* upload(SDL_Renderer* renderer, Uint32 format, const unsigned char* pixels,
                           int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, NULL, pixels, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: velmora-floor ORIGIN.jpg COVER.webp [--window WxH] [--frames N]\n");
        return 2;
    }
    int width = 540, height = 960, frames = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--window") == 0) {
            sscanf(argv[i + 1], "%dx%d", &width, &height);
        } else if (strcmp(argv[i], "--frames") == 0) {
            frames = atoi(argv[i + 1]);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "velmora-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, 0);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : NULL;
    if (window && !renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        fprintf(stderr, "velmora-floor: %s\n", SDL_GetError());
        return 1;
    }
    /* Little-endian BGRX and BGRA bytes are SDL's XRGB8888 and ARGB8888. */
    size_t jpegSize = 0, webpSize = 0;
    unsigned char* jpeg = readAll(argv[1], &jpegSize);
    unsigned char* webp = readAll(argv[2], &webpSize);
    int ow = 0, oh = 0, subsampling = 0, colourspace = 0, cw = 0, ch = 0;
    tjhandle tj = tjInitDecompress();
    if (!jpeg || !webp ||
        tjDecompressHeader3(tj, jpeg, (unsigned long)jpegSize, &ow, &oh, &subsampling,
                            &colourspace) != 0) {
        fprintf(stderr, "velmora-floor: cannot read the pictures\n");
        return 1;
    }
    unsigned char* origin = malloc((size_t)ow * (size_t)oh * 4);
    tjDecompress2(tj, jpeg, (unsigned long)jpegSize, origin, ow, 0, oh, TJPF_BGRX, 0);
    tjDestroy(tj);
    unsigned char* cover = WebPDecodeBGRA(webp, webpSize, &cw, &ch);
    if (!cover) {
        fprintf(stderr, "velmora-floor: cannot decode %s\n", argv[2]);
        return 1;
    }
    SDL_Texture* originTexture = upload(renderer, SDL_PIXELFORMAT_XRGB8888, origin, ow, oh);
    SDL_Texture* coverTexture = upload(renderer, SDL_PIXELFORMAT_ARGB8888, cover, cw, ch);
    free(origin);
    WebPFree(cover);
    free(jpeg);
    free(webp);
    SDL_SetTextureBlendMode(originTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(coverTexture, SDL_BLENDMODE_BLEND);

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    /* Each picture as wide as the window, centred in its half. */
    const int pictureH = (int)((long long)outW * oh / ow);
    const SDL_Rect upper = {0, (outH / 2 - pictureH) / 2, outW, pictureH};
    const SDL_Rect lower = {0, outH / 2 + (outH / 2 - pictureH) / 2, outW, pictureH};
    for (int f = 0; f < frames; ++f) {
        SDL_PumpEvents();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, originTexture, NULL, &upper);
        SDL_RenderCopy(renderer, originTexture, NULL, &lower);
        SDL_RenderCopy(renderer, coverTexture, NULL, &lower);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
