// velmora-stage: checks a stage's pictures the way the game reads them. `regions` prints the
// difference regions the game derives from a cover, so a stage author sees at once whether every
// change was found, merged with a neighbour or dropped as too small.
#include "app/velmora-stage/StageMaker.h"
#include "game/puzzle/DiffRegions.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int kOk = 0;
constexpr int kRejected = 2; // bad usage, or a cover that cannot be read
static_assert(kOk == velmora::stage::kOk && kRejected == velmora::stage::kRejected);

constexpr const char* kUsage =
    "usage: velmora-stage regions COVER.png\n"
    "       velmora-stage make ORIGIN CHANGED -o COVER [--tolerance N] [--merge N] [--json]\n"
    "       velmora-stage validate DIR [--min N] [--max N]\n"
    "       velmora-stage preview ORIGIN COVER -o PREVIEW.png\n"
    "\n"
    "commands:\n"
    "  regions COVER.png   the difference regions of a cover picture, as the game finds them:\n"
    "                      a JSON array of {left, top, right, bottom} in discovery order.\n"
    "                      Pixels with alpha 0 are background; any other alpha is a change.\n"
    "                      Rows count from the bottom edge (row 0 is the picture's last line).\n"
    "                      Regions narrower or lower than 12 pixels are left out, as in the game.\n"
    "  make ORIGIN CHANGED -o COVER\n"
    "                      a cover (.png, or lossless .webp) from a picture pair: the pixels\n"
    "                      differing by more than the tolerance (24) in groups that differ "
    "clearly\n"
    "                      somewhere (faint compression noise is left out), grown by the merge\n"
    "                      distance (4) into one region per difference, filled from CHANGED.\n"
    "                      Reports the regions as the game will read them; warns about regions\n"
    "                      too small (left out), touching or overlapping, or changing hue only.\n"
    "  validate DIR        checks every stage of an asset folder (origin/N.*, diff/N_cover.*):\n"
    "                      both pictures, equal sizes and pivots, 5..7 regions, nothing dropped\n"
    "                      as noise, no overlapping boxes, no hue-only change.\n"
    "  preview ORIGIN COVER -o PREVIEW.png\n"
    "                      the changed picture with every region's box and number.\n"
    "\n"
    "exit status: 0 done; 1 done with warnings or problems (make, validate); 2 bad usage, or a\n"
    "file that cannot be read or written\n";

// libpng writes its own complaint about a damaged file to stderr before SDL_image reports the
// failure; the tool's single error line says the same, so the decoder is kept quiet meanwhile.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
#endif
    }
    ~QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    [[maybe_unused]] int saved_ = -1;
};

struct Cover {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 is the bottom row
};

std::optional<std::vector<std::uint8_t>> readFile(const char* path, std::string& reason) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(error);
        return std::nullopt;
    }
    return bytes;
}

std::optional<Cover> loadCover(const char* path, std::string& reason) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFile(path, reason);
    if (!bytes) {
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (rw == nullptr) {
        reason = SDL_GetError();
        return std::nullopt;
    }
    if (IMG_isPNG(rw) == 0) {
        SDL_RWclose(rw);
        reason = "not a PNG file";
        return std::nullopt;
    }
    SDL_Surface* loaded = nullptr;
    {
        const QuietStderr quiet;
        loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    }
    if (loaded == nullptr) {
        reason = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) {
        reason = SDL_GetError();
        return std::nullopt;
    }
    Cover cover;
    cover.width = surface->w;
    cover.height = surface->h;
    const auto rowBytes = static_cast<std::size_t>(surface->w) * 4;
    cover.rgba.resize(rowBytes * static_cast<std::size_t>(surface->h));
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    // A PNG stores its top line first; the game's textures start with the bottom row.
    for (int y = 0; y < surface->h; ++y) {
        const std::uint8_t* source =
            pixels + static_cast<std::size_t>(surface->h - 1 - y) * surface->pitch;
        std::memcpy(cover.rgba.data() + rowBytes * static_cast<std::size_t>(y), source, rowBytes);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return cover;
}

int regions(const char* path) {
    std::string reason;
    const std::optional<Cover> cover = loadCover(path, reason);
    if (!cover) {
        std::fprintf(stderr, "velmora-stage: cannot read %s: %s\n", path, reason.c_str());
        return kRejected;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const velmora::DiffArea& area :
         velmora::extractDiffAreas(cover->rgba.data(), cover->width, cover->height)) {
        out.push_back({{"left", area.left},
                       {"top", area.top},
                       {"right", area.right},
                       {"bottom", area.bottom}});
    }
    const std::string text = out.dump(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? kOk : kRejected;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kOk;
    }
    if (args.empty()) {
        std::fputs("velmora-stage: missing command (try: velmora-stage regions COVER.png)\n",
                   stderr);
        return kRejected;
    }
    if (args[0] == "make" || args[0] == "validate" || args[0] == "preview") {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
        const int status = args[0] == "make"       ? velmora::stage::runMake(args)
                           : args[0] == "validate" ? velmora::stage::runValidate(args)
                                                   : velmora::stage::runPreview(args);
        IMG_Quit();
        return status;
    }
    if (args[0] != "regions") {
        std::fprintf(stderr, "velmora-stage: unknown command '%s' (see --help)\n", argv[1]);
        return kRejected;
    }
    if (args.size() != 2) {
        std::fputs(
            args.size() < 2
                ? "velmora-stage: missing COVER.png (usage: velmora-stage regions COVER.png)\n"
                : "velmora-stage: too many arguments (usage: velmora-stage regions COVER.png)\n",
            stderr);
        return kRejected;
    }
    IMG_Init(IMG_INIT_PNG);
    const int status = regions(argv[2]);
    IMG_Quit();
    return status;
}
