// The game's scenes inside the benchmark, as the gallery tool plays them: a fresh engine with the
// real home and game scenes, a memory save file, a fixed date and random source, no sound, the
// platform's desktop fallbacks. Each session brings the screen it measures up with a fixed frame
// time (not timed), then the benchmark runs it as it likes.
#pragma once

#include "game/driver/SceneDriver.h"
#include "host/backend/Display.h"
#include "host/core/Engine.h"
#include "host/testing/Harness.h"

#include <memory>
#include <string>

namespace velmora::bench {

// The screens the benchmarks show.
enum class Screen {
    Home,        // the home screen of a returning player, its play button pulsing
    Guide,       // the first stage's how-to-play panel
    PausedStage, // a stage in play, paused
    StageInPlay, // a stage in play, its clock running, no input
};
const char* nameOf(Screen screen);

class GameSession {
public:
    // The display: a window of SDL's video driver (the one SDL_VIDEODRIVER names, else x11 where
    // DISPLAY is set, else dummy), or a picture in memory.
    enum class Target { Window, Picture };
    GameSession(Target target, int width, int height);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Plays up to the screen; throws std::runtime_error when it does not show.
    void show(Screen screen);

    host::Engine& engine() const { return harness_.engine(); }
    host::Display& display() const { return *display_; }
    // The video driver of a window; "memory" for a picture.
    const std::string& driver() const { return driver_; }

private:
    void runFor(float seconds) const;

    host::testing::Harness harness_;
    std::unique_ptr<driver::SceneDriver> drive_;
    std::unique_ptr<host::Display> display_;
    std::string driver_;
    bool ownsVideo_ = false;
};

} // namespace velmora::bench
