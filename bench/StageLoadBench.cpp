// A stage's pictures: loading a 1920 × 1080 stage the way the game does, against only decoding
// its two files with the decoding libraries themselves; loading one of the game's own stages
// against decoding the same stage stored as two PNGs; and drawing one frame of a stage at
// 1080 × 1920 against drawing an empty frame of that size.
#include "bench/GameSession.h"
#include "bench/Summary.h"
#include "game/puzzle/GameContainer.h"
#include "host/backend/Display.h"
#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/render/Camera.h"
#include "host/render/SceneRenderer.h"
#include "host/render/SpriteMask.h"
#include "host/render/SpriteRenderer.h"
#include "host/testing/Harness.h"
#include "velmora/BuildSettings.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <spng.h>
#include <stdexcept>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

namespace velmora::bench {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Both encoders, the picture builders and the blob margins in cover() take their size from these
// two. One RGBA picture is 1920 * 1080 * 4 = 8,294,400 bytes, and cover() needs each side to be
// above 300.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture with the statistics of a photograph as far as the encoders care: smooth shading,
// edges, and fine grain. Rows top first, as files store them.
Bytes photograph() {
    // A fixed seed gives the same picture in every run, so the encoded files and the decoding work
    // stay comparable between runs.
    std::mt19937 rng(1234);
    Bytes rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            const double fx = x / static_cast<double>(kWidth);
            const double fy = y / static_cast<double>(kHeight);
            const double wave = std::sin(fx * 23.0 + std::cos(fy * 7.0) * 3.0);
            // Cells of 97 by 61 pixels, numbered diagonally: every fifth diagonal is brighter in
            // red. At x = 200, y = 190 the sum is 2 + 3 = 5, so the pixel is striped; at x = 0, y
            // = 61 it is 1, so it is not.
            const bool stripe = ((x / 97) + (y / 61)) % 5 == 0;
            // One value from -8 to 8 per pixel, shared by the three channels, so the grain changes
            // brightness rather than hue.
            const int grain = static_cast<int>(rng() % 17) - 8;
            // The clamp is needed before the narrowing: red can reach 120 + 90 + 30 + 40 = 280
            // even without grain, which does not fit a byte.
            const auto channel = [&](double base) {
                return static_cast<std::uint8_t>(std::clamp(base + grain, 0.0, 255.0));
            };
            p[0] = channel(120 + 90 * fx + 30 * wave + (stripe ? 40 : 0));
            p[1] = channel(90 + 120 * fy - 25 * wave);
            p[2] = channel(160 - 80 * fx * fy + 20 * wave);
            p[3] = 255;
        }
    }
    return rgba;
}

// Seven soft-edged blobs of changed pixels on a transparent background.
Bytes cover(const Bytes& photo) {
    Bytes rgba(photo.size(), 0);
    std::mt19937 rng(99);
    for (int i = 0; i < 7; ++i) {
        // The 150 pixel margin keeps the loops below inside the picture without bounds checks. The
        // radius is at most 104, so x runs from 150 - 104 - 3 = 43 at the least to 1769 + 104 + 3
        // = 1876 at the most, and y from 43 to 1036.
        const double cx = 150 + rng() % (kWidth - 300);
        const double cy = 150 + rng() % (kHeight - 300);
        const double r = 25 + rng() % 80;
        for (int y = static_cast<int>(cy - r - 3); y <= static_cast<int>(cy + r + 3); ++y) {
            for (int x = static_cast<int>(cx - r - 3); x <= static_cast<int>(cx + r + 3); ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d > r + 2) {
                    continue;
                }
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                const std::uint8_t* under = &photo[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                // Inverted red with green and blue swapped, so a blob's colours come from the
                // photo and keep its grain, which makes the cover costlier to encode and decode
                // than flat discs.
                p[0] = static_cast<std::uint8_t>(255 - under[0]);
                p[1] = under[2];
                p[2] = under[1];
                // Opaque inside the radius, then a linear fade over two pixels: 255 at d = r, 127
                // at d = r + 1, 0 at d = r + 2. Where blobs overlap, the later one replaces the
                // earlier pixel, alpha included.
                p[3] = static_cast<std::uint8_t>(d < r ? 255 : 255 * (r + 2 - d) / 2);
            }
        }
    }
    return rgba;
}

Bytes png(const Bytes& rgba, bool alpha, int width = kWidth, int height = kHeight) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    Bytes raw;
    raw.reserve(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                   rgba.begin() + static_cast<std::ptrdiff_t>(i + (alpha ? 4 : 3)));
    }
    int err = spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    void* out = err == 0 ? spng_get_png_buffer(ctx, &size, &err) : nullptr;
    spng_ctx_free(ctx);
    if (out == nullptr) {
        std::fprintf(stderr, "velmora_bench: cannot encode a PNG: %s\n", spng_strerror(err));
        std::exit(1);
    }
    Bytes bytes(static_cast<std::uint8_t*>(out), static_cast<std::uint8_t*>(out) + size);
    std::free(out);
    return bytes;
}

// Quality 90 with 4:2:0 chroma; the alpha byte is ignored. A null output pointer lets the library
// allocate the buffer, so it must go back through tjFree.
Bytes jpeg(const Bytes& rgba) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgba.data(), kWidth, 0, kHeight, TJPF_RGBA, &out, &size, TJSAMP_420, 90, 0);
    tjDestroy(tj);
    Bytes bytes(out, out + size);
    tjFree(out);
    return bytes;
}

// Lossless, so the blobs' colours and soft alpha edges come back from the file as cover() made
// them. The stride is in bytes, hence the width times 4.
Bytes webp(const Bytes& rgba) {
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

void write(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes read(const fs::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    Bytes bytes(static_cast<std::size_t>(fs::file_size(file)));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// Two stages (1 and 2) of the same pictures in each of two encodings: PNG for both pictures, and
// what the game ships (a JPEG origin, a lossless WebP cover).
struct StageFiles {
    fs::path folder;
    fs::path origin;
    fs::path cover;
};

struct Stages {
    fs::path root;
    StageFiles png;
    StageFiles shipped;
    ~Stages() {
        std::error_code ignored;
        if (!root.empty()) {
            fs::remove_all(root, ignored);
        }
    }
};

// One stage in one encoding as stages 1 and 2 of a folder of its own.
StageFiles layStage(const fs::path& root, const char* kind, const Bytes& origin,
                    const char* originExt, const Bytes& coverBytes, const char* coverExt) {
    StageFiles files{root / kind, {}, {}};
    for (const char* n : {"1", "2"}) {
        write(files.folder / "Pictures/origin" / (std::string(n) + originExt), origin);
        write(files.folder / "Pictures/diff" / (std::string(n) + "_cover" + coverExt), coverBytes);
    }
    files.origin = files.folder / "Pictures/origin" / (std::string("1") + originExt);
    files.cover = files.folder / "Pictures/diff" / (std::string("1_cover") + coverExt);
    std::printf("stage %s: origin %.2f MB, cover %.2f MB\n", kind,
                static_cast<double>(origin.size()) / 1e6,
                static_cast<double>(coverBytes.size()) / 1e6);
    return files;
}

const Stages& stages() {
    static const Stages s = [] {
        Stages made;
        made.root =
            fs::temp_directory_path() / ("velmora-bench-stages-" + std::to_string(getpid()));
        const Bytes photo = photograph();
        const Bytes changes = cover(photo);
        made.png =
            layStage(made.root, "png", png(photo, false), ".png", png(changes, true), ".png");
        made.shipped =
            layStage(made.root, "jpeg-webp", jpeg(photo), ".jpg", webp(changes), ".webp");
        return made;
    }();
    return s;
}

// A stage the game ships, as the build drew it: the one whose origin JPEG is the largest (the
// most detail to decode), its two files as they are, and the same pixels stored as two PNGs
// (origin RGB, cover RGBA), the way a game without JPEG and WebP would ship it. Empty when the
// build has not drawn the stages.
const Stages& realStage() {
    static const Stages s = [] {
        Stages made;
        const fs::path pictures = fs::path(build::kGeneratedAssetsDir) / "Pictures";
        std::error_code error;
        fs::path origin;
        for (const auto& entry : fs::directory_iterator(pictures / "origin", error)) {
            if (entry.path().extension() == ".jpg" &&
                (origin.empty() || entry.file_size() > fs::file_size(origin))) {
                origin = entry.path();
            }
        }
        const fs::path coverFile = pictures / "diff" / (origin.stem().string() + "_cover.webp");
        if (origin.empty() || !fs::is_regular_file(coverFile)) {
            std::fprintf(stderr, "velmora_bench: no stages drawn in %s\n", pictures.c_str());
            return made;
        }
        const Bytes jpegBytes = read(origin);
        const Bytes webpBytes = read(coverFile);
        tjhandle tj = tjInitDecompress();
        int w = 0;
        int h = 0;
        int subsampling = 0;
        int colourspace = 0;
        tjDecompressHeader3(tj, jpegBytes.data(), jpegBytes.size(), &w, &h, &subsampling,
                            &colourspace);
        Bytes originRgba(static_cast<std::size_t>(w) * h * 4);
        const int failed = tjDecompress2(tj, jpegBytes.data(), jpegBytes.size(), originRgba.data(),
                                         w, 0, h, TJPF_RGBA, 0);
        tjDestroy(tj);
        int cw = 0;
        int ch = 0;
        std::uint8_t* coverPixels = WebPDecodeRGBA(webpBytes.data(), webpBytes.size(), &cw, &ch);
        if (failed != 0 || coverPixels == nullptr || cw != w || ch != h) {
            std::fprintf(stderr, "velmora_bench: cannot decode stage %s\n", origin.c_str());
            std::exit(1);
        }
        const Bytes coverRgba(coverPixels, coverPixels + static_cast<std::size_t>(w) * h * 4);
        WebPFree(coverPixels);
        made.root =
            fs::temp_directory_path() / ("velmora-bench-real-stage-" + std::to_string(getpid()));
        std::printf("shipped stage %s, %d x %d:\n", origin.stem().c_str(), w, h);
        made.shipped =
            layStage(made.root, "shipped-jpeg-webp", jpegBytes, ".jpg", webpBytes, ".webp");
        made.png = layStage(made.root, "shipped-png", png(originRgba, false, w, h), ".png",
                            png(coverRgba, true, w, h), ".png");
        return made;
    }();
    return s;
}

// A software renderer on a 1080 × 1920 picture in memory, what both sides upload to.
struct UploadTarget {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    UploadTarget() = default;
    UploadTarget(const UploadTarget&) = delete;
    UploadTarget& operator=(const UploadTarget&) = delete;
    ~UploadTarget() {
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
    }
};

// The libraries' own fastest path: whole file in memory, decoded in one call into a buffer of
// the renderer's own format where the library has it (TurboJPEG's BGRX and libwebp's BGRA are
// the software renderer's XRGB8888 and ARGB8888; libspng gives RGBA), top row first, no checks
// of ours; then uploaded into a new texture of that format.
void decodeWithLibrary(const fs::path& file, SDL_Renderer* renderer) {
    const Bytes bytes = read(file);
    const std::string ext = file.extension().string();
    const auto upload = [renderer](Uint32 format, const std::uint8_t* pixels, int w, int h) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, pixels, w * 4) != 0) {
            std::abort();
        }
        SDL_DestroyTexture(texture);
    };
    if (ext == ".png") {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        std::size_t size = 0;
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        spng_ihdr ihdr{};
        spng_get_ihdr(ctx, &ihdr);
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
        if (spng_decode_image(ctx, out.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
            std::abort();
        }
        upload(SDL_PIXELFORMAT_RGBA32, out.get(), static_cast<int>(ihdr.width),
               static_cast<int>(ihdr.height));
        spng_ctx_free(ctx);
    } else if (ext == ".jpg") {
        tjhandle tj = tjInitDecompress();
        int w = 0;
        int h = 0;
        int ss = 0;
        int cs = 0;
        tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &ss, &cs);
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[static_cast<std::size_t>(w) * h * 4]);
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out.get(), w, 0, h, TJPF_BGRX, 0) != 0) {
            std::abort();
        }
        upload(SDL_PIXELFORMAT_XRGB8888, out.get(), w, h);
        tjDestroy(tj);
    } else {
        int w = 0;
        int h = 0;
        std::uint8_t* out = WebPDecodeBGRA(bytes.data(), bytes.size(), &w, &h);
        if (out == nullptr) {
            std::abort();
        }
        upload(SDL_PIXELFORMAT_ARGB8888, out, w, h);
        WebPFree(out);
    }
}

void runDecodeOnly(benchmark::State& state, const StageFiles& files) {
    const UploadTarget target;
    for (auto _ : state) {
        decodeWithLibrary(files.origin, target.renderer);
        decodeWithLibrary(files.cover, target.renderer);
        benchmark::ClobberMemory();
    }
}

// What a stage load is in the game: both pictures as sprites, the cover's regions, the previous
// stage's pictures let go, and both pictures uploaded for their first frame. Stages 1 and 2
// alternate so that every load decodes.
void runStageLoad(benchmark::State& state, const StageFiles& files) {
    host::testing::Harness harness;
    host::Resources::setFolders({files.folder});
    host::Engine& e = harness.engine();
    host::SceneObject& root = e.createObject("Pictures");
    auto& gc = root.addComponent<GameContainer>();
    gc.srcLeft = e.createObject("srcLeft", &root).addComponent<host::SpriteRenderer>();
    gc.srcRight = e.createObject("srcRight", &root).addComponent<host::SpriteRenderer>();
    gc.cover = e.createObject("cover", &root).addComponent<host::SpriteRenderer>();
    const UploadTarget target;
    host::SceneRenderer renderer(target.renderer);
    bool second = false;
    for (auto _ : state) {
        gc.LoadPicturesAndInitDataFromAssetBundle(second ? "2" : "1");
        renderer.textureOf(*gc.srcLeft->sprite()->texture);
        renderer.textureOf(*gc.cover->sprite()->texture);
        second = !second;
        benchmark::DoNotOptimize(gc.diffAreas.data());
    }
    if (gc.getTotalDiffCount() == 0) {
        state.SkipWithError("the cover's changes were not found");
    }
    state.counters["regions"] = gc.getTotalDiffCount();
    host::Resources::clear();
}

// A stage on a 1080 × 1920 screen: the origin picture in the top and bottom windows, the cover
// over the bottom one, each scaled to the screen's width, as the game shows them.
void runFrame(benchmark::State& state, bool withPictures) {
    host::testing::Harness harness;
    host::Resources::setFolders({stages().shipped.folder});
    host::Engine& e = harness.engine();
    host::SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<host::Camera>().setOrthographicSize(9.6f);
    if (withPictures) {
        const auto origin = host::Resources::loadSprite("Pictures/origin/1");
        const auto coverSprite = host::Resources::loadSprite("Pictures/diff/1_cover");
        const float scale = 10.8f / 19.2f;
        for (const float y : {4.8f, -4.8f}) {
            host::SceneObject& picture = e.createObject(y > 0 ? "top" : "bottom");
            picture.setLocalPosition({0, y, 0});
            picture.setLocalScale({scale, scale, 1});
            picture.addComponent<host::SpriteRenderer>(origin);
            if (y < 0) {
                e.createObject("cover", &picture).addComponent<host::SpriteRenderer>(coverSprite);
            }
        }
    }
    auto display = host::Display::openHeadless(e, 1080, 1920);
    if (!display) {
        state.SkipWithError("no headless display");
        return;
    }
    display->drawFrame(); // uploads the textures
    for (auto _ : state) {
        display->drawFrame();
        benchmark::ClobberMemory();
    }
    display.reset();
    host::Resources::clear();
}

// The game's stage screen in play (stage 1: both windows, the cover, the bars, the buttons and
// labels), drawn into a 1080 × 1920 picture in memory with the software renderer.
void runStageScreen(benchmark::State& state) {
    try {
        GameSession session(GameSession::Target::Picture, 1080, 1920);
        session.show(Screen::StageInPlay);
        session.display().drawFrame(); // uploads the textures
        for (auto _ : state) {
            session.display().drawFrame();
            benchmark::ClobberMemory();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// Where the game's stage screen at width × height draws stage 1's pictures: the quads of the
// origin (both windows) and of the cover in the frame the scene records, as they go to SDL.
struct StageScreenPictures {
    std::vector<host::DrawnQuad> origin;
    std::vector<host::DrawnQuad> cover;
};

StageScreenPictures picturesOfStageScreen(int width, int height) {
    GameSession session(GameSession::Target::Picture, width, height);
    session.show(Screen::StageInPlay);
    const GameContainer* container = session.engine().findComponent<GameContainer>();
    if (container == nullptr || !container->srcLeft || !container->srcRight || !container->cover ||
        !container->srcLeft->sprite() || !container->cover->sprite()) {
        throw std::runtime_error("the stage screen shows no pictures");
    }
    const host::Texture* originLeft = container->srcLeft->sprite()->texture.get();
    const host::Texture* originRight =
        container->srcRight->sprite() ? container->srcRight->sprite()->texture.get() : nullptr;
    const host::Texture* cover = container->cover->sprite()->texture.get();
    const host::FrameList frame = session.display().sceneRenderer().record(
        session.engine(), session.display().width(), session.display().height());
    StageScreenPictures found;
    for (const host::DrawnQuad& quad : frame.quads) {
        if (quad.texture == originLeft || quad.texture == originRight) {
            found.origin.push_back(quad);
        } else if (quad.texture == cover) {
            found.cover.push_back(quad);
        }
    }
    if (found.origin.size() != 2 || found.cover.size() != 1) {
        throw std::runtime_error("the stage screen draws " + std::to_string(found.origin.size()) +
                                 " origin and " + std::to_string(found.cover.size()) +
                                 " cover quads, not 2 and 1");
    }
    for (const auto* quads : {&found.origin, &found.cover}) {
        for (const host::DrawnQuad& quad : *quads) {
            if (quad.turned || quad.flip != 0) {
                throw std::runtime_error("the stage screen draws a picture turned or flipped");
            }
        }
    }
    return found;
}

// The floor of that frame: the same two pictures of stage 1 decoded by the libraries straight
// into the target's formats and uploaded once, then each frame a clear and three copies into
// the rectangles the game's stage screen of this size draws them in (taken from the frame the
// game scene records, so the two cannot drift apart): the origin in the upper and the lower
// window and the cover over the lower one, each clipped as the game clips it, through SDL's
// software renderer alone.
void runFloorFrame(benchmark::State& state) {
    StageScreenPictures game;
    try {
        game = picturesOfStageScreen(1080, 1920);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    host::Resources::clear();
    const fs::path pictures = fs::path(build::kGeneratedAssetsDir) / "Pictures";
    const Bytes jpegBytes = read(pictures / "origin/1.jpg");
    const Bytes webpBytes = read(pictures / "diff/1_cover.webp");
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    tjhandle tj = tjInitDecompress();
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colourspace = 0;
    tjDecompressHeader3(tj, jpegBytes.data(), jpegBytes.size(), &w, &h, &subsampling, &colourspace);
    Bytes origin(static_cast<std::size_t>(w) * h * 4);
    const int failed =
        tjDecompress2(tj, jpegBytes.data(), jpegBytes.size(), origin.data(), w, 0, h, TJPF_BGRX, 0);
    tjDestroy(tj);
    int cw = 0;
    int ch = 0;
    std::uint8_t* cover = WebPDecodeBGRA(webpBytes.data(), webpBytes.size(), &cw, &ch);
    if (!renderer || failed != 0 || cover == nullptr) {
        state.SkipWithError("cannot set up the floor's frame");
        return;
    }
    const auto upload = [renderer](Uint32 format, const std::uint8_t* pixels, int pw, int ph) {
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pw, ph);
        SDL_UpdateTexture(t, nullptr, pixels, pw * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    };
    SDL_Texture* originTexture = upload(SDL_PIXELFORMAT_XRGB8888, origin.data(), w, h);
    SDL_Texture* coverTexture = upload(SDL_PIXELFORMAT_ARGB8888, cover, cw, ch);
    WebPFree(cover);
    SDL_SetTextureBlendMode(originTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(coverTexture, SDL_BLENDMODE_BLEND);
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect source;
        SDL_Rect box;
        bool clipped;
        SDL_Rect clip;
    };
    std::vector<Copy> copies;
    std::int64_t drawnPixels = 0;
    for (const auto& [quads, texture] :
         {std::pair{&game.origin, originTexture}, std::pair{&game.cover, coverTexture}}) {
        for (const host::DrawnQuad& q : *quads) {
            const auto rect = [](const host::DrawnQuad::Box& b) {
                return SDL_Rect{b.x, b.y, b.w, b.h};
            };
            copies.push_back({texture, rect(q.source), rect(q.box), q.clipped, rect(q.clip)});
            SDL_Rect shown = rect(q.box);
            if (q.clipped) {
                const SDL_Rect clip = rect(q.clip);
                SDL_IntersectRect(&shown, &clip, &shown);
            }
            drawnPixels += static_cast<std::int64_t>(shown.w) * shown.h;
        }
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Copy& c : copies) {
            SDL_RenderSetClipRect(renderer, c.clipped ? &c.clip : nullptr);
            SDL_RenderCopy(renderer, c.texture, &c.source, &c.box);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        benchmark::ClobberMemory();
    }
    const SDL_Rect& upper = copies[0].box;
    state.SetLabel("windows " + std::to_string(upper.w) + "x" + std::to_string(upper.h));
    state.counters["picture_Mpx"] = static_cast<double>(drawnPixels) / 1e6;
    SDL_DestroyTexture(originTexture);
    SDL_DestroyTexture(coverTexture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// Many short repetitions, shuffled with every other benchmark's (bench/main.cpp): the fastest of
// each side comes from the same stretch of time, however busy the machine is meanwhile.
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(61)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

const int kRegistered = [] {
    for (const bool shipped : {true, false}) {
        const std::string base = std::string("stage/1920x1080-") + (shipped ? "jpeg-webp" : "png");
        addComparison(base + " load vs decode-only", base + "/load", base + "/decode-only", 1.05);
        configure(
            benchmark::RegisterBenchmark((base + "/load").c_str(), [shipped](benchmark::State& s) {
                runStageLoad(s, shipped ? stages().shipped : stages().png);
            }));
        configure(benchmark::RegisterBenchmark(
            (base + "/decode-only").c_str(), [shipped](benchmark::State& s) {
                runDecodeOnly(s, shipped ? stages().shipped : stages().png);
            }));
    }
    // The game's own stage against the same stage stored as two PNGs: what the choice of
    // formats saves at every stage start.
    addComparison("stage/shipped load vs two-png decode-only", "stage/shipped-jpeg-webp/load",
                  "stage/shipped-png/decode-only", 0.35);
    for (const bool shipped : {true, false}) {
        const std::string base = std::string("stage/shipped-") + (shipped ? "jpeg-webp" : "png");
        const auto files = [shipped]() -> const StageFiles* {
            const Stages& real = realStage();
            return real.root.empty() ? nullptr : shipped ? &real.shipped : &real.png;
        };
        configure(
            benchmark::RegisterBenchmark((base + "/load").c_str(), [files](benchmark::State& s) {
                if (const StageFiles* f = files()) {
                    runStageLoad(s, *f);
                } else {
                    s.SkipWithError("no stages drawn");
                }
            }));
        configure(benchmark::RegisterBenchmark((base + "/decode-only").c_str(),
                                               [files](benchmark::State& s) {
                                                   if (const StageFiles* f = files()) {
                                                       runDecodeOnly(s, *f);
                                                   } else {
                                                       s.SkipWithError("no stages drawn");
                                                   }
                                               }));
    }
    addComparison("frame/1080x1920 stage vs empty", "frame/1080x1920/stage",
                  "frame/1080x1920/empty", 9.0);
    configure(benchmark::RegisterBenchmark("frame/1080x1920/stage",
                                           [](benchmark::State& s) { runFrame(s, true); }));
    configure(benchmark::RegisterBenchmark("frame/1080x1920/empty",
                                           [](benchmark::State& s) { runFrame(s, false); }));
    addComparison("frame/1080x1920 stage screen vs floor", "frame/1080x1920/stage-screen",
                  "frame/1080x1920/floor", 1.3);
    configure(benchmark::RegisterBenchmark("frame/1080x1920/stage-screen", runStageScreen));
    configure(benchmark::RegisterBenchmark("frame/1080x1920/floor", runFloorFrame));
    return 0;
}();

} // namespace
} // namespace velmora::bench
