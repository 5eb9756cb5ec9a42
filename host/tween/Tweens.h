// The tween system: creates sequences and moves them on once per frame.
//
// It runs in the engine's FramePhase::Tweens with the frame's scaled time (time().deltaTime).
// Its state is a subsystem of one engine, made on first use (or by install): it goes away with
// the engine (after the engine's objects), and a fresh engine starts with no sequences.
//
// A sequence created during a frame, in a callback or in a component's update, makes its first
// move in the next frame; one created between frames moves in the next frame. Its clock thus
// starts at the engine time of its creation.
#pragma once

#include "host/tween/Ease.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenHandle.h"

namespace host {

class Engine;

class Tweens {
public:
    // Not needed before use; makes the system join the frame now.
    static void install(Engine& engine);

    // A new, empty, playing sequence of the engine.
    static TweenHandle sequence(Engine& engine);
    // A sequence of the one tween.
    static TweenHandle start(Engine& engine, Tween tween);

    // Kills every sequence of the engine (completing each first with complete).
    static void killAll(Engine& engine, bool complete = false);

    // Sequences of the engine still active.
    static int activeCount(Engine& engine);
};

} // namespace host
