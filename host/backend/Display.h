// Where frames are drawn: a window on the screen, or a picture in memory for tests and tools.
//
// Both kinds draw through the same SceneRenderer over an SDL_Renderer: a window with an
// accelerated renderer (the software one when there is none), or a software renderer on an
// XRGB surface with no window and no video driver at all, which gives exact, repeatable pixels.
//
// A display is opened for an engine and joins its Draw phase: a window draws and presents each
// frame whose pixels would differ from what it shows. A picture in memory draws when it is read
// (readPixels, screenshot), which gives the same pixels, since drawing only shows the present
// state, at a fraction of the cost (a 1080 × 1920 software frame takes about 20 to 30 ms);
// setDrawEachFrame(true) draws it in the frames that change it too.
//
// A still screen costs nothing: each frame records what it would draw (SceneRenderer::record)
// and draws and presents only when that list differs from the one on screen, which covers
// every texture's pixels (their versions), every quad's place, colour, clip and order, the
// background and the screen's size. What the list cannot see forces the next frame to draw: the
// window shown again or uncovered (the window system may have lost its pixels), a lost
// renderer, attaching to another engine, a picture in memory made anew. setDrawStillFrames(true)
// draws every frame (to measure what a still screen saves). Read-backs always draw the present
// state. In a browser the canvas keeps the last frame presented into it while a frame leaves its
// drawing buffer alone; what clears it (the canvas's size set, a lost WebGL context) is the
// page's to report through forceNextFrame and remakeWindow.
//
// Pacing: waitForNextFrame() holds a program's loop to the display's refresh rate even where
// presenting does not wait for the screen (the dummy driver, a software renderer, a skipped
// frame); see FramePacer. The engine is the one the display shows and feeds its events to, and
// there is no other it could fall back on: once that engine is gone the display draws black and its
// events reach no touch layer. The screen size of Services::screen() follows the display: set at
// opening, and for a window kept equal to its drawable size (pumpEvents and every frame check it).
//
// Letterboxing: a window keeps the aspect it was opened with. When it is resized to another
// aspect, the screen (Services::screen(), width(), height()) is the largest centred rectangle of
// that aspect in the drawable (contentRect()), the bars around it are black, and the touch layer
// maps mouse and touch positions into that rectangle (presses on the bars are not fingers).
// setContentAspect changes the aspect or turns letterboxing off; a picture in memory fills
// itself unless asked to letterbox.
//
// The loop of a game:
//   host::Engine engine;
//   auto display = host::Display::openWindow(engine, "Game", 540, 960, true);
//   while (display->pumpEvents()) { // SDL events to the engine's touch layer; false on quit
//       engine.step(dt);            // draws and presents in its Draw phase
//   }
#pragma once

#include "host/backend/FramePacer.h"
#include "host/base/Texture.h"
#include "host/core/Engine.h"
#include "host/core/Handle.h"
#include "host/core/Life.h"
#include "host/render/SceneRenderer.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <string>

namespace host {

class Engine;

// The largest rectangle of aspect aspectWidth:aspectHeight inside an area of width × height,
// centred in it; the whole area when it is within a pixel of that aspect, or when either
// aspect side is not positive.
SDL_Rect fitAspect(int aspectWidth, int aspectHeight, int width, int height);

class Display : public Tracked {
public:
    // nullptr when SDL cannot make the window or any renderer for it (the reason is logged).
    static std::unique_ptr<Display> openWindow(Engine& engine, const std::string& title, int width,
                                               int height, bool resizable = true);
    // A window of the given aspect, as large as the usable area of the desktop (without its
    // panels and docks) allows once the window manager's decorations are added, centred in it.
    static std::unique_ptr<Display> openFittedWindow(Engine& engine, const std::string& title,
                                                     int aspectWidth, int aspectHeight,
                                                     bool resizable = true);
    // nullptr for a size below 1×1 or when SDL cannot make the surface (logged).
    static std::unique_ptr<Display> openHeadless(Engine& engine, int width, int height);

    ~Display() override;

    bool headless() const { return window_ == nullptr; }
    // The screen's size in pixels: the drawable size, or the letterboxed part of it.
    int width() const { return width_; }
    int height() const { return height_; }
    // Where the screen lies in the drawable, in pixels from its top-left corner.
    const SDL_Rect& contentRect() const { return content_; }
    // 0 × 0: the screen fills the drawable, whatever its aspect.
    void setContentAspect(int width, int height);
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SceneRenderer& sceneRenderer() const { return *scene_; }

    // Takes every waiting SDL event: window size changes update the screen, every event goes
    // to the touch layer (Input) and then to `also` if given. False once the app was asked to
    // quit (window closed, SIGINT), and from then on.
    bool pumpEvents(const std::function<void(const SDL_Event&)>& also = {});
    bool quitRequested() const { return quitRequested_; }
    // Sets the screen's size from the drawable size (and the touch layer's window mapping).
    void syncSize();
    // A window asks for the new size (the window manager may refuse); in memory the picture is
    // made anew at that size.
    void resize(int width, int height);

    // Joins the engine's Draw phase (opening joins the engine it was opened for), after the UI's
    // layout; attaching to another engine leaves the first. Either may go first: the engine
    // forgets a display that is gone, and a display whose engine is gone draws black. Without
    // it, or with setDrawEachFrame(false), frames are drawn only by drawFrame and the read-backs.
    // Attaching also makes it the screen that the engine's ScreenReadBack reads.
    bool drawsEachFrame() const { return drawEachFrame_; }
    void attach(Engine& engine);
    void setDrawEachFrame(bool draw) { drawEachFrame_ = draw; }
    // Draws the present state of the engine's scenes (no present); black once it is gone.
    void drawFrame();
    void present();
    // The Draw phase's step: draws and presents the present state when it differs from what is
    // shown; true when it did.
    bool drawChangedFrame();
    // The next frame draws whatever it shows (the window system lost what was shown).
    void forceNextFrame() { shownValid_ = false; }
    // Makes the window and its renderer anew, at the window's present size, title and flags, and
    // draws the next frame: for a renderer whose device is gone with everything uploaded to it (a
    // browser's WebGL context lost and restored). Every texture is uploaded again when next drawn.
    // In a browser the window goes too, since the GL layer drops the canvas's event handlers
    // with the context they were made with and only a new window registers them again. False
    // (logged) when either cannot be made; the display then draws nothing until it is remade.
    bool remakeWindow();
    // Every frame draws, changed or not.
    void setDrawStillFrames(bool draw) { drawStillFrames_ = draw; }
    bool drawsStillFrames() const { return drawStillFrames_; }
    // Frames drawChangedFrame drew, and the ones it left as they were.
    long long changedFrames() const { return changedFrames_; }
    long long stillFrames() const { return stillFrames_; }

    // The display's refresh rate in frames per second (60 where it cannot be told).
    double refreshRate() const;
    // Ends a program's frame: waits until the next one is due at the refresh rate.
    void waitForNextFrame();

    // Draws the present state and reads it back: RGBA, bottom row first like every Texture, so
    // pixel (x, y) is the screen point (x, y) from the bottom-left corner.
    Texture readPixels();
    // Draws the present state and writes it as a PNG file; false (logged) when it cannot.
    bool screenshot(const std::string& path);

private:
    Display() = default;
    void makeHeadlessTarget(int width, int height);
    // The window's renderer (accelerated, else software) and its scene renderer; false (logged)
    // when there is none.
    bool makeWindowRenderer();
    void releaseTarget();
    void drawBars();
    FrameList recordFrame();
    void replayFrame(const FrameList& frame);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the in-memory target
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    bool ownsVideo_ = false;
    bool quitRequested_ = false;
    bool drawEachFrame_ = false;
    int width_ = 0;
    int height_ = 0;
    SDL_Rect content_{};
    int aspectWidth_ = 0;
    int aspectHeight_ = 0;
    Handle<Engine> engine_;
    std::unique_ptr<Life> attachment_; // what the engine's Draw system of this display is bound to
    // The last list drawn into the target, and the one on screen (a window's last present; a
    // picture in memory shows what was drawn last).
    FrameList drawn_;
    FrameList shown_;
    bool shownValid_ = false;
    bool drawStillFrames_ = false;
    long long changedFrames_ = 0;
    long long stillFrames_ = 0;
    std::unique_ptr<FramePacer> pacer_;
};

} // namespace host
