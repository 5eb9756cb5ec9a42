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

// An SDL texture made from a Texture by one renderer. SDL frees a renderer's textures with the
// renderer, so once that renderer is gone the copy must not free its texture again.
struct SdlCopy final : Texture::BackendCopy {
    std::shared_ptr<SceneRenderer::Life> life;
    unsigned long long device = 0; // the life's device it was made on
    SDL_Texture* texture = nullptr;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    PixelSummary pixels; // of the uploaded version

    SdlCopy() = default;
    SdlCopy(const SdlCopy&) = delete;
    SdlCopy& operator=(const SdlCopy&) = delete;
    ~SdlCopy() override {
        if (texture && life && life->alive) {
            SDL_DestroyTexture(texture);
        }
    }
};

namespace {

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
    const SdlCopy* copy = upload(texture);
    return copy ? copy->texture : nullptr;
}

const SdlCopy* SceneRenderer::upload(const Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        return nullptr;
    }
    std::unique_ptr<Texture::BackendCopy>& slot = texture.backendCopy();
    auto* copy = dynamic_cast<SdlCopy*>(slot.get());
    const bool current = copy && copy->life == life_ && copy->device == life_->device;
    if (current && copy->version == texture.version()) {
        return copy;
    }
    // An opaque picture not decoded yet (a JPEG) is decoded straight into the renderer's memory:
    // no RGBA copy of it is made, and no pass converts one.
    const bool direct = texture.writesOpaqueInto() && (opaqueFormat_ == SDL_PIXELFORMAT_RGBA32 ||
                                                       opaqueFormat_ == SDL_PIXELFORMAT_XRGB8888);
    // A picture whose pixels turn out opaque is stored and drawn as one, whatever it promised.
    const PixelSummary summary = direct ? PixelSummary{true, false, {}} : summarizePixels(texture);
    const Uint32 format = summary.opaque ? opaqueFormat_ : blendedFormat_;
    if (!current || copy->format != format) {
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
        fresh->device = life_->device;
        fresh->texture = made;
        fresh->format = format;
        copy = fresh.get();
        slot = std::move(fresh);
    }
    // Texture rows run bottom to top, SDL's top to bottom: the one copy an upload makes writes
    // the rows in SDL's order, straight into the texture's memory.
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy->texture, nullptr, &target, &pitch) != 0) {
        log::error("cannot update the texture '" + texture.name() + "': " + SDL_GetError());
    } else {
        auto* into = static_cast<std::uint8_t*>(target);
        const auto rowPitch = static_cast<std::size_t>(pitch);
        if (direct &&
            !texture.writeOpaqueInto(copy->format == SDL_PIXELFORMAT_RGBA32 ? PixelOrder::Rgba
                                                                            : PixelOrder::Bgra,
                                     into, rowPitch)) {
            // It could not be decoded (said once): its pixels are now the transparent ones,
            // which need the other format.
            SDL_UnlockTexture(copy->texture);
            return upload(texture);
        }
        if (!direct) {
            writeUploadPixels(texture, copy->format, into, rowPitch);
        }
        SDL_UnlockTexture(copy->texture);
        // The renderer holds them now; a picture's own are made again if anything reads them.
        texture.releasePixels();
    }
    copy->pixels = summary;
    copy->version = texture.version();
    ++uploads_;
    return copy;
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

namespace {

using Box = DrawnQuad::Box;

bool intersect(const Box& a, const Box& b, Box& out) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out.w > 0 && out.h > 0;
}

bool contains(const Box& outer, const Box& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The parts of `box` outside `hole`: up to four boxes, the bands above and below the hole, then
// the parts left and right of it.
void subtract(const Box& box, const Box& hole, std::vector<Box>& out) {
    Box overlap;
    if (!intersect(box, hole, overlap)) {
        out.push_back(box);
        return;
    }
    const int bottom = box.y + box.h;
    const int overlapBottom = overlap.y + overlap.h;
    if (overlap.y > box.y) {
        out.push_back({box.x, box.y, box.w, overlap.y - box.y});
    }
    if (overlapBottom < bottom) {
        out.push_back({box.x, overlapBottom, box.w, bottom - overlapBottom});
    }
    if (overlap.x > box.x) {
        out.push_back({box.x, overlap.y, overlap.x - box.x, overlap.h});
    }
    if (overlap.x + overlap.w < box.x + box.w) {
        out.push_back(
            {overlap.x + overlap.w, overlap.y, box.x + box.w - overlap.x - overlap.w, overlap.h});
    }
}

// A plain picture's colour under the tint, as SDL's colour and alpha modulation give it.
Uint8 modulate(Uint8 value, Uint8 by) {
    return static_cast<Uint8>(static_cast<unsigned>(value) * by / 255u);
}

// A plain quad left in more pieces than this is drawn whole.
constexpr std::size_t kMostPieces = 8;

} // namespace

void SceneRenderer::replay(const FrameList& frame) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.background[0], frame.background[1], frame.background[2],
                           255);
    SDL_RenderClear(renderer_);

    // Nothing is drawn that a later opaque quad overwrites. The uploaded copy of each texture
    // says whether it is opaque (then drawn without blending) and whether it is plain, one
    // colour (then drawn as filled rectangles, which are exact piece by piece, so a plain quad
    // half covered is drawn as the parts left showing; a picture is drawn whole or not at all).
    struct Planned {
        const DrawnQuad* quad;
        const SdlCopy* copy;
        bool blended;
        bool plain;
        std::vector<Box> pieces; // empty: the whole quad under its own clip
        bool skipped = false;
    };
    std::vector<Planned> plan;
    plan.reserve(frame.quads.size());
    for (const DrawnQuad& quad : frame.quads) {
        const SdlCopy* copy = upload(*quad.texture);
        if (!copy) {
            continue;
        }
        // The copy, not the recording, decides: a picture promised opaque whose pixels could
        // not be made is transparent once uploaded.
        const bool opaque = copy->pixels.opaque && quad.tint[3] == 255;
        plan.push_back({&quad, copy, !opaque, copy->pixels.uniform && !quad.turned, {}});
    }
    std::vector<Box> covers; // what the opaque quads drawn later overwrite
    for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
        const DrawnQuad& quad = *it->quad;
        if (quad.turned) {
            continue; // drawn as it is, and known to cover nothing
        }
        Box visible = quad.box;
        if (quad.clipped && !intersect(quad.box, quad.clip, visible)) {
            it->skipped = true;
            continue;
        }
        if (std::any_of(covers.begin(), covers.end(),
                        [&](const Box& c) { return contains(c, visible); })) {
            it->skipped = true;
            continue;
        }
        if (it->plain && !covers.empty()) {
            std::vector<Box> pieces{visible};
            for (const Box& cover : covers) {
                std::vector<Box> next;
                for (const Box& piece : pieces) {
                    subtract(piece, cover, next);
                }
                pieces = std::move(next);
                if (pieces.size() > kMostPieces) {
                    break;
                }
            }
            if (pieces.empty()) {
                it->skipped = true;
                continue;
            }
            if (pieces.size() <= kMostPieces) {
                it->pieces = std::move(pieces);
            }
        }
        if (!it->blended) {
            covers.push_back(visible);
        }
    }

    const Box* clip = nullptr;
    bool clipSet = false;
    const auto useClip = [&](const Box* wanted) {
        if (clipSet && (wanted == clip || (wanted && clip && *wanted == *clip))) {
            return;
        }
        if (wanted) {
            const SDL_Rect rect{wanted->x, wanted->y, wanted->w, wanted->h};
            SDL_RenderSetClipRect(renderer_, &rect);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        clip = wanted;
        clipSet = true;
    };
    for (const Planned& p : plan) {
        if (p.skipped) {
            continue;
        }
        const DrawnQuad& quad = *p.quad;
        useClip(quad.clipped ? &quad.clip : nullptr);
        if (!p.plain) {
            drawOne(quad, *p.copy, p.blended);
            continue;
        }
        const Uint8* c = p.copy->pixels.rgba;
        const SDL_BlendMode blend = p.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        // The texture keeps the mode it is drawn with, filled or copied.
        SDL_SetTextureBlendMode(p.copy->texture, blend);
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, modulate(c[0], quad.tint[0]),
                               modulate(c[1], quad.tint[1]), modulate(c[2], quad.tint[2]),
                               modulate(c[3], quad.tint[3]));
        if (p.pieces.empty()) {
            const SDL_Rect rect{quad.box.x, quad.box.y, quad.box.w, quad.box.h};
            SDL_RenderFillRect(renderer_, &rect);
        }
        for (const Box& piece : p.pieces) {
            const SDL_Rect rect{piece.x, piece.y, piece.w, piece.h};
            SDL_RenderFillRect(renderer_, &rect);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::drawOne(const DrawnQuad& quad, const SdlCopy& copy, bool blended) {
    SDL_Texture* sdlTexture = copy.texture;
    SDL_SetTextureColorMod(sdlTexture, quad.tint[0], quad.tint[1], quad.tint[2]);
    SDL_SetTextureAlphaMod(sdlTexture, quad.tint[3]);
    SDL_SetTextureBlendMode(sdlTexture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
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

void SceneRenderer::drawFrame(Engine& engine, int width, int height) {
    replay(record(engine, width, height));
}

} // namespace host
