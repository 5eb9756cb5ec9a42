// The drawing of a frame through an SDL_Renderer: the one code path of every display.
//
// A frame is: the screen layers prepare (the UI lays out); clear to the main camera's background
// colour; the world's drawables (sprites, world texts, particle effects: whatever implements
// Drawable and is drawn in the world) in increasing sorting order (hierarchy order where orders
// are equal), each clipped to the SpriteMasks above it (SDL clip rectangles, so masks are
// axis-aligned); then the screen layers over it (the UI canvases, see Canvas). World points go
// to pixels through the main camera; screen points (Services::screen()) are stretched to the
// target if it has another size. Without a camera only the screen layers are drawn, over black.
//
// Textures are uploaded the first time they are drawn and again when their version changes (or
// their opacity, which picks the uploaded format); opaque ones are drawn without blending at
// full alpha;
// the uploaded copy lives in the texture's backend slot and frees itself only while this
// renderer lives, so textures may outlive it safely.
//
// A frame is drawn in two steps: record() collects what it would draw, as a FrameList that holds
// everything deciding its pixels, and replay() draws such a list. Two equal lists draw the same
// pixels, so a display that already shows a list need not draw an equal one again.
#pragma once

#include "host/base/Drawable.h"
#include "host/base/Math.h"
#include "host/base/Texture.h"
#include "host/core/SceneObject.h"

#include <SDL.h>
#include <memory>
#include <vector>

namespace host {

class Engine;

class ScreenLayer;
struct SdlCopy;

// One quad of a frame as SDL draws it. The texture is named by its address and version (which
// no other texture ever shares) and never read through a list that is kept: only compared.
struct DrawnQuad {
    struct Box {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool operator==(const Box&) const = default;
    };
    struct TurnedBox {
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
        float centreX = 0;
        float centreY = 0;
        double degrees = 0;
        bool operator==(const TurnedBox&) const = default;
    };

    const Texture* texture = nullptr;
    unsigned long long version = 0;
    bool opaque = false;
    Box source;
    bool turned = false; // drawn through `turnedBox` (fractions of pixels), else through `box`
    Box box;
    TurnedBox turnedBox;
    int flip = 0;
    Uint8 tint[4] = {255, 255, 255, 255};
    bool blended = true;
    bool clipped = false;
    Box clip;
    bool operator==(const DrawnQuad&) const = default;
};

// What one frame draws: the background, the quads in order, and where the frame lands (the
// viewport in the target, the target's size), which the display fills in.
struct FrameList {
    Uint8 background[3] = {0, 0, 0};
    std::vector<DrawnQuad> quads;
    DrawnQuad::Box viewport;
    int targetWidth = 0;
    int targetHeight = 0;
    bool operator==(const FrameList&) const = default;
};

class SceneRenderer final : public Painter {
public:
    // Does not own the SDL renderer; destroy this before destroying it.
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's scenes into the renderer's target of width × height pixels.
    void drawFrame(Engine& engine, int width, int height);
    // What drawFrame would draw now (the screen layers are brought up to date first; text
    // pictures are set): nothing is drawn or uploaded.
    FrameList record(Engine& engine, int width, int height);
    // Clears to the list's background and draws its quads, uploading stale textures. The
    // textures must be alive: a list is replayed in the frame that recorded it.
    void replay(const FrameList& frame);

    // The renderer's copy of the texture, uploaded if missing or stale; nullptr for an empty
    // texture or when the upload failed.
    SDL_Texture* textureOf(const Texture& texture);
    // How many uploads (first ones and refreshes) this renderer has made.
    int uploadCount() const { return uploads_; }

    SDL_Renderer* sdl() const { return renderer_; }

    struct Life {
        bool alive = true;
        // Counts the renderer's device resets: a copy made before the last one is gone.
        unsigned long long device = 0;
    };
    // The renderer's device was reset (SDL_RENDER_DEVICE_RESET): every texture is uploaded
    // again when next drawn.
    void deviceReset() { ++life_->device; }

private:
    struct WorldItem;

    void drawQuad(const Texture& texture, const PixelRect& src, const Rect& local,
                  const Affine& toPixels, Color tint, bool flipX, bool flipY) override;
    const SdlCopy* upload(const Texture& texture);
    void drawOne(const DrawnQuad& quad, const SdlCopy& copy, bool blended);
    void drawWorld(Engine& engine, const std::vector<ScreenLayer*>& layers, int width, int height);
    void drawScreen(const std::vector<ScreenLayer*>& layers, int width, int height);
    void collectWorld(SceneObject& object, const std::vector<ScreenLayer*>& layers,
                      const Affine& worldToPixels, const SDL_Rect* clip,
                      std::vector<WorldItem>& out);
    void setClip(const SDL_Rect* clip);

    SDL_Renderer* renderer_;
    // The formats of the uploaded copies of opaque and of other textures.
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_RGBA32;
    Uint32 blendedFormat_ = SDL_PIXELFORMAT_RGBA32;
    std::shared_ptr<Life> life_;
    int uploads_ = 0;
    int targetHeight_ = 0;
    // The quads of the frame being recorded, and the clip that the next ones fall under.
    FrameList* recording_ = nullptr;
    bool clipped_ = false;
    DrawnQuad::Box clip_;
};

} // namespace host
