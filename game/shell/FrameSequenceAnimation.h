// A frame animation: a list of pictures shown one after another at a fixed interval, once or in
// a loop, with an event when a run that does not loop passes its last frame. The two kinds
// (ImageSequenceAnimation, SpriteSequenceAnimation) differ only in what receives the picture.
//
// Timing: while playing, each frame adds its elapsed (scaled) time to detalTime until it reaches
// the interval; the frame in which it has reached it advances the index and starts detalTime
// again from 0, dropping that frame's time. A step so lasts the time needed to reach the interval
// plus the frame that takes the step.
//
// At the end of a run that does not loop the state becomes stoped, OnAnimationFinished is raised
// and the last frame stays visible, the index one past it. Resume from there advances the index
// further past the end (showing nothing new) and ends the run again, raising the event again;
// Play starts again from frame 0. Stop shows frame 0 at once without raising the event; Pause
// keeps the frame shown. Only the playing state advances.
//
// With no pictures, or no target to show them on, the animation still runs its states and event
// and shows nothing (logged once before the first frame).
#pragma once

#include "host/base/Texture.h"
#include "host/core/Component.h"
#include "host/core/Event.h"

#include <memory>
#include <vector>

namespace velmora {

class FrameSequenceAnimation : public host::Component {
public:
    enum class State { waitting = 0, playing = 1, paused = 2, stoped = 3 };

    std::vector<std::shared_ptr<host::Sprite>> sprites;
    float interval = 0.1f;
    bool isLoop = false;
    bool isAutoPlay = true;
    host::VoidEvent OnAnimationFinished;

    State currentState = State::waitting;
    float detalTime = 0.0f;
    int currentFrameIndex = 0;
    int totalFramesCount = 0;

    void Play();
    void Stop();
    void Pause();
    void Resume();

protected:
    FrameSequenceAnimation() = default;

    void start() override;
    void update() override;

    // Takes the target from the scene object; false when there is none.
    virtual bool takeTarget() = 0;
    virtual void setPicture(const std::shared_ptr<host::Sprite>& sprite) = 0;

private:
    void show(int index);
};

} // namespace velmora
