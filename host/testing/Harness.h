// A test harness: a fresh engine, frames stepped with a fixed frame time, app events, and the log.
#pragma once

#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/core/Life.h"

#include <functional>
#include <memory>
#include <string>

namespace host::testing {

class Harness {
public:
    // Starts from a fresh engine and fresh services.
    explicit Harness(float frameTime = 1.0f / 60.0f);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() const { return *engine_; }
    // Destroys the engine (calling every object's destruction) and makes a new one in its place,
    // leaving services, resources and the log as they are: a program started again in the same
    // process. A display attached to the old engine draws black until attached to the new one.
    void restartEngine();
    float frameTime() const { return frameTime_; }
    void setFrameTime(float dt) { frameTime_ = dt; }

    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void runFor(float seconds);
    // Steps until the condition holds, at most maxFrames; returns whether it held.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 100000);

    // Registers a scene under the name and loads it at once.
    void loadScene(const std::string& name, SceneBuilder builder);

    void pause() { engine().sendAppPause(true); }
    void resume() { engine().sendAppPause(false); }
    void quit() { engine().sendAppQuit(); }

    // A life for the callbacks a test binds (events, tweens, systems): it ends with the harness.
    Life& life() { return life_; }

    const LogCapture& log() const { return log_; }
    LogCapture& log() { return log_; }
    int errorCount() const { return log_.count(LogLevel::Error); }

    // Runs every registered reset hook: process-wide state of other layers (singletons of the
    // game) registers one so each test starts clean.
    static void addResetHook(std::function<void()> hook);

private:
    float frameTime_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_; // made after the process state is reset, destroyed before
    Life life_;
};

} // namespace host::testing
