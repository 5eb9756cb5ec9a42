#include "host/render/SceneRenderer.h"

#include "host/base/Geometry.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/render/Camera.h"
#include "host/render/ScreenLayer.h"
#include "host/render/SpriteMask.h"
#include "host/render/TextureUpload.h"
#include "host/services/Services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace host {

namespace {

// An SDL texture made from a Texture by one renderer. SDL frees a renderer's textures with the
// renderer, so once that renderer is gone the copy must not free its texture again.
struct SdlCopy final : Texture::BackendCopy {
    std::shared_ptr<SceneRenderer::Life> life;
    SDL_Texture* texture = nullptr;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;

    SdlCopy() = default;
    SdlCopy(const SdlCopy&) = delete;
    SdlCopy& operator=(const SdlCopy&) = delete;
    ~SdlCopy() override {
        if (texture && life && life->alive) {
            SDL_DestroyTexture(texture);
        }
    }
};

// Rows of RGBA bytes into rows of 32-bit pixels of the format (whose layout SDL_PixelFormat
// gives), bottom row of the source first and top row of the target first.
Uint8 toByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Affine scaleMap(float kx, float ky, float tx = 0.0f, float ty = 0.0f) {
    Affine m;
    m.a = kx;
    m.d = ky;
    m.tx = tx;
    m.ty = ty;
    return m;
}

constexpr float kNoRotationDegrees = 0.01f;

} // namespace

struct SceneRenderer::WorldItem {
    int order;
    Drawable* drawable;
    SceneObject* object;
    bool clipped;
    SDL_Rect clip;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), life_(std::make_shared<Life>()) {
    // The software renderer stretches a picture straight into its XRGB target only when both
    // have one format and nothing is blended; any other pair goes through a converted copy of
    // the whole picture on every draw. So it gets its pictures in the target's own formats.
    // Accelerated renderers take RGBA as it is.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        opaqueFormat_ = SDL_PIXELFORMAT_XRGB8888;
        blendedFormat_ = SDL_PIXELFORMAT_ARGB8888;
    }
}

SceneRenderer::~SceneRenderer() {
    life_->alive = false;
}

SDL_Texture* SceneRenderer::textureOf(const Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        return nullptr;
    }
    std::unique_ptr<Texture::BackendCopy>& slot = texture.backendCopy();
    auto* copy = dynamic_cast<SdlCopy*>(slot.get());
    const Uint32 format = texture.opaque() ? opaqueFormat_ : blendedFormat_;
    if (!copy || copy->life != life_ || copy->format != format) {
        SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING,
                                              texture.width(), texture.height());
        if (!made) {
            log::error("cannot upload the texture '" + texture.name() + "' (" +
                       std::to_string(texture.width()) + "x" + std::to_string(texture.height()) +
                       "): " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        auto fresh = std::make_unique<SdlCopy>();
        fresh->life = life_;
        fresh->texture = made;
        fresh->format = format;
        fresh->version = 0;
        copy = fresh.get();
        slot = std::move(fresh);
    }
    if (copy->version != texture.version()) {
        // Texture rows run bottom to top, SDL's top to bottom: the one copy an upload makes
        // writes the rows in SDL's order, straight into the texture's memory.
        void* target = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(copy->texture, nullptr, &target, &pitch) != 0) {
            log::error("cannot update the texture '" + texture.name() + "': " + SDL_GetError());
        } else {
            writeUploadPixels(texture, copy->format, static_cast<std::uint8_t*>(target),
                              static_cast<std::size_t>(pitch));
            SDL_UnlockTexture(copy->texture);
        }
        copy->version = texture.version();
        ++uploads_;
    }
    return copy->texture;
}

void SceneRenderer::drawQuad(const Texture& texture, const PixelRect& source, const Rect& local,
                             const Affine& m, Color tint, bool flipX, bool flipY) {
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const Uint8 alpha = toByte(tint.a);
    if (alpha == 0 || local.width <= 0 || local.height <= 0 || src.w <= 0 || src.h <= 0) {
        return;
    }
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0.0f || !std::isfinite(det)) {
        return;
    }
    SDL_Texture* sdlTexture = textureOf(texture);
    if (!sdlTexture) {
        return;
    }
    // The map as a rotation after a scale on each axis, a mirrored one taking a negative scale;
    // of the two ways to write a mirror, the one with the smaller turn (a mirror is a flip).
    const float sx = std::hypot(m.a, m.b);
    const float sy = std::hypot(m.c, m.d);
    float theta = std::atan2(m.b, m.a);
    float ex = sx;
    float ey = sy;
    if (det < 0.0f) {
        const float mirroredX = std::atan2(-m.b, -m.a);
        if (std::fabs(mirroredX) < std::fabs(theta)) {
            theta = mirroredX;
            ex = -sx;
        } else {
            ey = -sy;
        }
    }
    if (flipX) {
        ex = -ex;
    }
    if (flipY) {
        ey = -ey;
    }
    const float u0 = std::min(local.x * ex, local.xMax() * ex);
    const float u1 = std::max(local.x * ex, local.xMax() * ex);
    const float v0 = std::min(local.y * ey, local.yMax() * ey);
    const float v1 = std::max(local.y * ey, local.yMax() * ey);
    int flip = SDL_FLIP_NONE;
    if (ex < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (ey < 0) {
        flip |= SDL_FLIP_VERTICAL;
    }
    // SDL's y runs down from the top of the target.
    const float pivotX = m.tx;
    const float pivotY = static_cast<float>(targetHeight_) - m.ty;
    const float left = pivotX + u0;
    const float top = pivotY - v1;
    const float degrees = -theta * 180.0f / std::numbers::pi_v<float>;

    SDL_SetTextureColorMod(sdlTexture, toByte(tint.r), toByte(tint.g), toByte(tint.b));
    SDL_SetTextureAlphaMod(sdlTexture, alpha);
    // An opaque picture drawn at full alpha covers what lies under it: no blending to pay for.
    SDL_SetTextureBlendMode(sdlTexture, texture.opaque() && alpha == 255 ? SDL_BLENDMODE_NONE
                                                                         : SDL_BLENDMODE_BLEND);
    if (std::fabs(degrees) < kNoRotationDegrees) {
        // Whole pixels with both edges rounded, so that abutting pictures neither gap nor overlap.
        const int x0 = static_cast<int>(std::lround(left));
        const int x1 = static_cast<int>(std::lround(left + (u1 - u0)));
        const int y0 = static_cast<int>(std::lround(top));
        const int y1 = static_cast<int>(std::lround(top + (v1 - v0)));
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) {
            return;
        }
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, sdlTexture, &src, &dst);
        } else {
            SDL_RenderCopyEx(renderer_, sdlTexture, &src, &dst, 0.0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    const SDL_FRect dst{left, top, u1 - u0, v1 - v0};
    const SDL_FPoint center{-u0, v1};
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, static_cast<double>(degrees), &center,
                      static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::setClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
}

void SceneRenderer::collectWorld(SceneObject& object, const std::vector<ScreenLayer*>& layers,
                                 const Affine& worldToPixels, const SDL_Rect* clip,
                                 std::vector<WorldItem>& out) {
    if (!object.activeSelf()) {
        return;
    }
    for (const ScreenLayer* layer : layers) {
        if (layer->drawsSubtree(object)) {
            return; // drawn over the world, by its layer
        }
    }
    SDL_Rect own{};
    const SDL_Rect* childClip = clip;
    for (const auto& c : object.components()) {
        Component* component = c.get();
        if (!component->enabled() || component->isDestroying()) {
            continue;
        }
        if (auto* drawable = dynamic_cast<Drawable*>(component)) {
            if (drawable->drawnInWorld()) {
                out.push_back({drawable->sortingOrder(), drawable, &object, clip != nullptr,
                               clip ? *clip : SDL_Rect{}});
            }
        } else if (auto* mask = dynamic_cast<SpriteMask*>(component)) {
            const Rect px = transformRect(worldToPixels, mask->worldBounds());
            const int x0 = static_cast<int>(std::lround(px.x));
            const int x1 = static_cast<int>(std::lround(px.xMax()));
            const int y0 = targetHeight_ - static_cast<int>(std::lround(px.yMax()));
            const int y1 = targetHeight_ - static_cast<int>(std::lround(px.y));
            SDL_Rect window{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (childClip) {
                SDL_Rect overlap{};
                if (!SDL_IntersectRect(childClip, &window, &overlap)) {
                    overlap = {window.x, window.y, 0, 0};
                }
                window = overlap;
            }
            own = window;
            childClip = &own;
        }
    }
    for (SceneObject* child : object.children()) {
        collectWorld(*child, layers, worldToPixels, childClip, out);
    }
}

void SceneRenderer::drawWorld(Engine& engine, const std::vector<ScreenLayer*>& layers, int width,
                              int height) {
    Camera* camera = Camera::main(engine);
    if (!camera) {
        return;
    }
    const Rect view = camera->worldViewRect();
    if (view.width <= 0 || view.height <= 0) {
        return;
    }
    const float kx = static_cast<float>(width) / view.width;
    const float ky = static_cast<float>(height) / view.height;
    const Affine worldToPixels = scaleMap(kx, ky, -view.x * kx, -view.y * ky);

    std::vector<WorldItem> items;
    for (SceneObject* root : engine.roots()) {
        collectWorld(*root, layers, worldToPixels, nullptr, items);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });

    for (const WorldItem& item : items) {
        if (item.clipped && (item.clip.w <= 0 || item.clip.h <= 0)) {
            continue;
        }
        setClip(item.clipped ? &item.clip : nullptr);
        item.drawable->draw(*this, {worldToPixels, worldToPixels * item.object->localToWorld()});
    }
    setClip(nullptr);
}

void SceneRenderer::drawScreen(const std::vector<ScreenLayer*>& layers, int width, int height) {
    const ScreenInfo& screen = Services::screen();
    if (screen.width() <= 0 || screen.height() <= 0) {
        return;
    }
    const Affine screenToPixels =
        scaleMap(static_cast<float>(width) / static_cast<float>(screen.width()),
                 static_cast<float>(height) / static_cast<float>(screen.height()));
    setClip(nullptr);
    for (ScreenLayer* layer : layers) {
        layer->drawScreen(*this, screenToPixels);
    }
}

void SceneRenderer::drawFrame(Engine& engine, int width, int height) {
    targetHeight_ = height;
    setClip(nullptr);
    const ScreenLayers* registry = engine.findSubsystem<ScreenLayers>();
    const std::vector<ScreenLayer*> layers =
        registry ? registry->live() : std::vector<ScreenLayer*>{};
    // First: the UI's layout may move the camera (inside a frame it has been done already).
    for (ScreenLayer* layer : layers) {
        layer->prepareFrame();
    }
    const Camera* camera = Camera::main(engine);
    const Color background = camera ? camera->backgroundColor() : Color::black();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, toByte(background.r), toByte(background.g),
                           toByte(background.b), 255);
    SDL_RenderClear(renderer_);
    drawWorld(engine, layers, width, height);
    drawScreen(layers, width, height);
}

} // namespace host
