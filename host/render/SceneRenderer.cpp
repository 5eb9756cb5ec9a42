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
    const Uint8 alpha = toByte(tint.a);
    if (recording_ == nullptr || alpha == 0 || local.width <= 0 || local.height <= 0 ||
        source.w <= 0 || source.h <= 0 || texture.width() <= 0 || texture.height() <= 0) {
        return;
    }
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0.0f || !std::isfinite(det)) {
        return;
    }
    DrawnQuad quad;
    quad.texture = &texture;
    quad.version = texture.version();
    quad.opaque = texture.opaque();
    quad.source = {source.x, source.y, source.w, source.h};
    quad.tint[0] = toByte(tint.r);
    quad.tint[1] = toByte(tint.g);
    quad.tint[2] = toByte(tint.b);
    quad.tint[3] = alpha;
    // An opaque picture drawn at full alpha covers what lies under it: no blending to pay for.
    quad.blended = !(texture.opaque() && alpha == 255);
    quad.clipped = clipped_;
    quad.clip = clipped_ ? clip_ : DrawnQuad::Box{};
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
    quad.flip = flip;
    // SDL's y runs down from the top of the target.
    const float pivotX = m.tx;
    const float pivotY = static_cast<float>(targetHeight_) - m.ty;
    const float left = pivotX + u0;
    const float top = pivotY - v1;
    const float degrees = -theta * 180.0f / std::numbers::pi_v<float>;
    if (std::fabs(degrees) < kNoRotationDegrees) {
        // Whole pixels with both edges rounded, so that abutting pictures neither gap nor overlap.
        const int x0 = static_cast<int>(std::lround(left));
        const int x1 = static_cast<int>(std::lround(left + (u1 - u0)));
        const int y0 = static_cast<int>(std::lround(top));
        const int y1 = static_cast<int>(std::lround(top + (v1 - v0)));
        if (x1 - x0 <= 0 || y1 - y0 <= 0) {
            return;
        }
        quad.box = {x0, y0, x1 - x0, y1 - y0};
    } else {
        quad.turned = true;
        quad.turnedBox = {left, top, u1 - u0, v1 - v0, -u0, v1, static_cast<double>(degrees)};
    }
    recording_->quads.push_back(quad);
}

void SceneRenderer::drawOne(const DrawnQuad& quad) {
    SDL_Texture* sdlTexture = textureOf(*quad.texture);
    if (!sdlTexture) {
        return;
    }
    SDL_SetTextureColorMod(sdlTexture, quad.tint[0], quad.tint[1], quad.tint[2]);
    SDL_SetTextureAlphaMod(sdlTexture, quad.tint[3]);
    SDL_SetTextureBlendMode(sdlTexture, quad.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_Rect src{quad.source.x, quad.source.y, quad.source.w, quad.source.h};
    const auto flip = static_cast<SDL_RendererFlip>(quad.flip);
    if (!quad.turned) {
        const SDL_Rect dst{quad.box.x, quad.box.y, quad.box.w, quad.box.h};
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, sdlTexture, &src, &dst);
        } else {
            SDL_RenderCopyEx(renderer_, sdlTexture, &src, &dst, 0.0, nullptr, flip);
        }
        return;
    }
    const DrawnQuad::TurnedBox& t = quad.turnedBox;
    const SDL_FRect dst{t.x, t.y, t.w, t.h};
    const SDL_FPoint center{t.centreX, t.centreY};
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, t.degrees, &center, flip);
}

void SceneRenderer::setClip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    clip_ = clip ? DrawnQuad::Box{clip->x, clip->y, clip->w, clip->h} : DrawnQuad::Box{};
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

FrameList SceneRenderer::record(Engine& engine, int width, int height) {
    FrameList frame;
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
    frame.background[0] = toByte(background.r);
    frame.background[1] = toByte(background.g);
    frame.background[2] = toByte(background.b);
    recording_ = &frame;
    struct Stop {
        FrameList*& recording;
        ~Stop() { recording = nullptr; }
    } stop{recording_};
    drawWorld(engine, layers, width, height);
    drawScreen(layers, width, height);
    return frame;
}

void SceneRenderer::replay(const FrameList& frame) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.background[0], frame.background[1], frame.background[2],
                           255);
    SDL_RenderClear(renderer_);
    const DrawnQuad::Box* clip = nullptr;
    for (const DrawnQuad& quad : frame.quads) {
        const DrawnQuad::Box* wanted = quad.clipped ? &quad.clip : nullptr;
        if (wanted != clip && (!wanted || !clip || !(*wanted == *clip))) {
            if (wanted) {
                const SDL_Rect rect{wanted->x, wanted->y, wanted->w, wanted->h};
                SDL_RenderSetClipRect(renderer_, &rect);
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
            }
        }
        clip = wanted;
        drawOne(quad);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::drawFrame(Engine& engine, int width, int height) {
    replay(record(engine, width, height));
}

} // namespace host
