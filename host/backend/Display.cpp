#include "host/backend/Display.h"

#include "host/backend/ScreenReadBack.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/services/FileSystem.h"
#include "host/services/Services.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace host {

namespace {
// Room for a title bar where the window system cannot say how large its decorations are.
constexpr int kUnknownDecorationHeight = 40;
} // namespace

// Returns the largest centred rectangle of the given aspect. For 16:9 in 1000x1000, h * aw = 16000
// exceeds w * ah = 9000, so the height becomes 9000 / 16 = 562 and y becomes (1000 - 562) / 2 =
// 219. An aspect with a side of zero or less means to fill the area.
SDL_Rect fitAspect(int aspectWidth, int aspectHeight, int width, int height) {
    if (aspectWidth <= 0 || aspectHeight <= 0 || width <= 0 || height <= 0) {
        return {0, 0, std::max(width, 0), std::max(height, 0)};
    }
    // The products below multiply two sizes, which could overflow an int.
    const auto aw = static_cast<long long>(aspectWidth);
    const auto ah = static_cast<long long>(aspectHeight);
    long long w = width;
    long long h = height;
    // Within a pixel of the aspect is the aspect: a bar of one pixel would only show how the
    // window's size was rounded.
    if (std::llabs(w * ah - h * aw) <= std::max(aw, ah)) {
        return {0, 0, width, height};
    }
    if (h * aw > w * ah) {
        h = std::max(1LL, w * ah / aw); // too tall: bars above and below
    } else {
        w = std::max(1LL, h * aw / ah); // too wide, or exact: bars left and right
    }
    const int iw = static_cast<int>(w);
    const int ih = static_cast<int>(h);
    return {(width - iw) / 2, (height - ih) / 2, iw, ih};
}

std::unique_ptr<Display> Display::openWindow(Engine& engine, const std::string& title, int width,
                                             int height, bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("cannot start SDL's video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display());
    d->ownsVideo_ = true;
    Uint32 flags =
        SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
#ifdef __EMSCRIPTEN__
    // A browser's renderer is WebGL's: a window made without OpenGL would be made again for it.
    flags |= SDL_WINDOW_OPENGL;
#endif
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  width, height, flags);
    if (!d->window_) {
        log::error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    if (!d->makeWindowRenderer()) {
        return nullptr;
    }
    d->drawEachFrame_ = true;
    d->aspectWidth_ = width;
    d->aspectHeight_ = height;
    d->attach(engine); // first: the size it syncs goes to this engine's touch layer
    d->syncSize();
    return d;
}

bool Display::makeWindowRenderer() {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        log::warning(std::string("no accelerated renderer, drawing in software: ") +
                     SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        log::error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return false;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    return true;
}

bool Display::remakeWindow() {
    if (!window_) {
        return false;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const std::string title = SDL_GetWindowTitle(window_);
    const Uint32 flags = SDL_GetWindowFlags(window_) &
                         (SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    releaseTarget();
#ifdef __EMSCRIPTEN__
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(w, 1), std::max(h, 1), flags);
    if (!window_) {
        log::error(std::string("cannot open the window again: ") + SDL_GetError());
        return false;
    }
#else
    (void)flags;
#endif
    forceNextFrame();
    if (!makeWindowRenderer()) {
        return false;
    }
    syncSize();
    return true;
}

std::unique_ptr<Display> Display::openFittedWindow(Engine& engine, const std::string& title,
                                                   int aspectWidth, int aspectHeight,
                                                   bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("cannot start SDL's video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        log::warning(std::string("cannot tell the desktop's size, opening a ") +
                     std::to_string(aspectWidth) + "x" + std::to_string(aspectHeight) +
                     " window: " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return openWindow(engine, title, aspectWidth, aspectHeight, resizable);
    }
    // A first guess that leaves room for a title bar; the real decorations are known only
    // once the window is shown.
    const int titleRoom = std::min(kUnknownDecorationHeight, usable.h / 2);
    const SDL_Rect guess = fitAspect(aspectWidth, aspectHeight, usable.w, usable.h - titleRoom);
    std::unique_ptr<Display> d = openWindow(engine, title, guess.w, guess.h, resizable);
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // openWindow holds its own start of the video
    if (!d) {
        return nullptr;
    }
    d->setContentAspect(aspectWidth, aspectHeight);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_Rect fitted = guess;
    fitted.x = usable.x + (usable.w - guess.w) / 2;
    fitted.y = usable.y + titleRoom + (usable.h - titleRoom - guess.h) / 2;
    if (SDL_GetWindowBordersSize(d->window_, &top, &left, &bottom, &right) == 0) {
        const SDL_Rect room{usable.x + left, usable.y + top, usable.w - left - right,
                            usable.h - top - bottom};
        fitted = fitAspect(aspectWidth, aspectHeight, room.w, room.h);
        fitted.x += room.x;
        fitted.y += room.y;
    }
    if (fitted.w > 0 && fitted.h > 0) {
        SDL_SetWindowSize(d->window_, fitted.w, fitted.h);
        SDL_SetWindowPosition(d->window_, fitted.x, fitted.y);
        d->syncSize();
    }
    return d;
}

// A zero or negative side clears both, and the content then fills the whole output.
void Display::setContentAspect(int width, int height) {
    const bool fill = width <= 0 || height <= 0;
    aspectWidth_ = fill ? 0 : width;
    aspectHeight_ = fill ? 0 : height;
    syncSize();
}

std::unique_ptr<Display> Display::openHeadless(Engine& engine, int width, int height) {
    if (width < 1 || height < 1) {
        log::error("cannot draw into a picture of " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display());
    d->makeHeadlessTarget(width, height);
    if (!d->renderer_) {
        return nullptr;
    }
    d->attach(engine); // first: the size it syncs goes to this engine's touch layer
    d->syncSize();
    return d;
}

// Reports failure by leaving renderer_ null, which the callers check. The surface is freed in that
// case, so there is either a complete target or none.
void Display::makeHeadlessTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!surface_) {
        log::error(std::string("cannot make a picture to draw into: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log::error(std::string("cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
}

void Display::releaseTarget() {
    scene_.reset(); // first: its textures must not outlive the renderer's notice of death
    // The software renderer draws into the surface, so it has to go before it.
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

Display::~Display() {
    // Goes first, as it takes the draw system with it, whose callback holds this display and uses
    // the renderer.
    attachment_.reset();
    releaseTarget();
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Display::attach(Engine& engine) {
    if (attachment_ && engine_.get() == &engine) {
        return;
    }
    engine_ = Handle<Engine>(engine);
    attachment_ = std::make_unique<Life>(); // the one before, and its system, go now
    forceNextFrame();
    ScreenReadBack::of(engine).setSource(*this);
    engine.addSystem(FramePhase::Draw, SystemOrder::kDisplay, *attachment_, "display", [this] {
        if (drawEachFrame_) {
            drawChangedFrame();
        }
    });
}

void Display::syncSize() {
    int w = 0;
    int h = 0;
    int windowW = 0;
    int windowH = 0;
    if (window_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_GetWindowSize(window_, &windowW, &windowH);
    } else if (surface_) {
        w = surface_->w;
        h = surface_->h;
        windowW = w; // what stands for mouse coordinates of a picture is its pixels
        windowH = h;
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    content_ = fitAspect(aspectWidth_, aspectHeight_, w, h);
    width_ = content_.w;
    height_ = content_.h;
    // A picture in memory that fills itself leaves the touch layer's mapping alone (tests set
    // the screen's size on their own).
    if (engine_ && (window_ || aspectWidth_ > 0)) {
        Input& input = Input::of(*engine_);
        input.setWindowSize(windowW, windowH);
        const float sx = static_cast<float>(windowW) / static_cast<float>(w);
        const float sy = static_cast<float>(windowH) / static_cast<float>(h);
        input.setContentArea(
            static_cast<float>(content_.x) * sx, static_cast<float>(content_.y) * sy,
            static_cast<float>(content_.w) * sx, static_cast<float>(content_.h) * sy);
    }
    ScreenInfo& screen = Services::screen();
    if (screen.width() != width_ || screen.height() != height_) {
        screen.setSize(width_, height_);
    }
}

bool Display::pumpEvents(const std::function<void(const SDL_Event&)>& also) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        return !quitRequested_; // nothing can send events to a picture in memory
    }
    bool resized = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quitRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Now, not after the loop: the mouse events behind this one are already in the new
            // letterbox.
            syncSize();
            resized = true;
            forceNextFrame();
        } else if (event.type == SDL_WINDOWEVENT &&
                   (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SHOWN ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED ||
                    event.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                    event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
            // The window system may have dropped what the window showed.
            forceNextFrame();
        } else if (event.type == SDL_RENDER_TARGETS_RESET) {
            forceNextFrame();
        } else if (event.type == SDL_RENDER_DEVICE_RESET) {
            scene_->deviceReset(); // its textures went with the device
            forceNextFrame();
        }
        if (engine_) {
            Input::of(*engine_).handleEvent(event);
        }
        if (also) {
            also(event);
        }
    }
    if (resized) {
        syncSize();
    }
    return !quitRequested_;
}

void Display::resize(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
    } else {
        // The new picture first: when it cannot be made (logged), the old one stays usable.
        Display fresh;
        fresh.makeHeadlessTarget(width, height);
        if (!fresh.renderer_) {
            return;
        }
        releaseTarget();
        std::swap(surface_, fresh.surface_);
        std::swap(renderer_, fresh.renderer_);
        std::swap(scene_, fresh.scene_);
        forceNextFrame(); // a new picture shows nothing yet
    }
    syncSize();
}

FrameList Display::recordFrame() {
    FrameList frame;
    if (engine_) {
        frame = scene_->record(*engine_, width_, height_);
    }
    frame.viewport = {content_.x, content_.y, content_.w, content_.h};
    SDL_GetRendererOutputSize(renderer_, &frame.targetWidth, &frame.targetHeight);
    return frame;
}

void Display::replayFrame(const FrameList& frame) {
    // Set each frame: SDL puts the viewport back to the whole window when the window resizes.
    SDL_RenderSetViewport(renderer_, &content_);
    scene_->replay(frame); // without an engine: an empty list on black
    SDL_RenderSetViewport(renderer_, nullptr);
    drawBars();
}

void Display::drawFrame() {
    if (!scene_) {
        return;
    }
    if (window_) {
        // The window may have changed size since the last check (the window manager, a display
        // of another density); the frame and any read-back must use the present size.
        syncSize();
    }
    FrameList frame = recordFrame();
    replayFrame(frame);
    // A window shows it once presented; a picture in memory shows it now.
    (window_ ? drawn_ : shown_) = std::move(frame);
    if (!window_) {
        shownValid_ = true;
    }
}

bool Display::drawChangedFrame() {
    if (!scene_) {
        return false;
    }
    if (window_) {
        syncSize();
    }
    FrameList frame = recordFrame();
    if (!drawStillFrames_ && shownValid_ && frame == shown_) {
        ++stillFrames_;
        return false;
    }
    replayFrame(frame);
    if (window_) {
        drawn_ = std::move(frame);
        present();
    } else {
        shown_ = std::move(frame);
        shownValid_ = true;
    }
    ++changedFrames_;
    return true;
}

// Paints what lies outside the content: above, below, left and right. With content of 1000x562 at
// y 219 in a 1000x1000 output, the upper and lower bars are 219 high and the side bars have no
// width, so they are skipped.
void Display::drawBars() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return;
    }
    const SDL_Rect& c = content_;
    const SDL_Rect bars[] = {{0, 0, w, c.y},
                             {0, c.y + c.h, w, h - c.y - c.h},
                             {0, c.y, c.x, c.h},
                             {c.x + c.w, c.y, w - c.x - c.w, c.h}};
    // Clipping and blending are set here, so that state left by the scene cannot cut the bars
    // short or let old pixels show through.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_RenderFillRect(renderer_, &bar);
        }
    }
}

void Display::present() {
    if (window_ && renderer_) {
        SDL_RenderPresent(renderer_);
        // What the back buffer holds after a present is undefined: the next frame that draws
        // draws all of it.
        shown_ = std::move(drawn_);
        drawn_ = FrameList{};
        shownValid_ = true;
    }
}

double Display::refreshRate() const {
    SDL_DisplayMode mode{};
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 &&
        mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return FramePacer::kDefaultRate;
}

void Display::waitForNextFrame() {
    if (!pacer_) {
        pacer_ = std::make_unique<FramePacer>(refreshRate());
    } else {
        pacer_->setRate(refreshRate()); // the window may have moved to another screen
    }
    pacer_->wait();
}

Texture Display::readPixels() {
    drawFrame();
    // Taken after drawFrame(), which may have synced to a new window size; the buffer has to match
    // the area read.
    const auto w = static_cast<std::size_t>(width_);
    const auto h = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> topFirst(w * h * 4);
    // An explicit rectangle: SDL would otherwise read its whole viewport, whatever our buffer.
    const SDL_Rect whole = content_;
    if (!renderer_ || SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_RGBA32,
                                           topFirst.data(), static_cast<int>(w * 4)) != 0) {
        log::error(std::string("cannot read the drawn pixels back: ") +
                   (renderer_ ? SDL_GetError() : "no renderer"));
        // The caller still gets a texture of the expected size, though without the drawn pixels.
        return Texture(width_, height_);
    }
    std::vector<std::uint8_t> bottomFirst(topFirst.size());
    // SDL delivers the top row first and the texture gets the bottom row first: of 3 rows, row 0
    // goes to row 2 and row 1 stays.
    for (std::size_t r = 0; r < h; ++r) {
        std::copy_n(topFirst.begin() + static_cast<std::ptrdiff_t>(r * w * 4), w * 4,
                    bottomFirst.begin() + static_cast<std::ptrdiff_t>((h - 1 - r) * w * 4));
    }
    Texture out(width_, height_, std::move(bottomFirst));
    out.setName("screen");
    return out;
}

bool Display::screenshot(const std::string& path) {
    if (!renderer_) {
        log::error("cannot take a screenshot: no renderer");
        return false;
    }
    // The same pixels a read-back gives, stored without their alpha (the screen is opaque).
    const Texture shot = readPixels();
    std::vector<std::uint8_t> png;
    try {
        png = encodePng(shot, false);
    } catch (const std::exception& error) {
        log::error("cannot take a screenshot: ", error.what());
        return false;
    }
    const std::error_code error = realFileSystem().writeFile(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (error) {
        log::error("cannot write the screenshot " + path + ": " + error.message());
        return false;
    }
    return true;
}

} // namespace host
