/*
 * Steps an index through the sprite list under a small state machine: update advances it only
 * while playing, and the public calls set the state and, for Play and Stop, rewind to frame 0.
 * Pictures reach the screen through show, which hands them to the derived class's setPicture.
 */
#include "game/shell/FrameSequenceAnimation.h"

#include "host/base/Log.h"
#include "host/core/Engine.h"

namespace velmora {

void FrameSequenceAnimation::start() {
    // Counted once: a list changed later keeps this count as the end of the run, while show checks
    // the list's present size.
    totalFramesCount = static_cast<int>(sprites.size());
    if (!takeTarget()) {
        host::log::error(describe(), ": no component to show the frames on");
    }
    if (totalFramesCount == 0) {
        host::log::error(describe(), ": no frames to show");
    }
    show(currentFrameIndex);
    if (isAutoPlay) {
        currentState = State::playing;
    }
}

void FrameSequenceAnimation::update() {
    if (currentState != State::playing) {
        return;
    }
    // With an interval of 0.1 and frames of 0.04 s, three frames bring the sum to 0.12 and the
    // fourth takes the step.
    if (detalTime < interval) {
        detalTime += engine().time().deltaTime;
        return;
    }
    detalTime = 0.0f;
    ++currentFrameIndex;
    if (currentFrameIndex < totalFramesCount) {
        show(currentFrameIndex);
    } else if (isLoop) {
        currentFrameIndex = 0;
        show(0);
    } else {
        // Set before the event, so that a listener calling Play is not overruled afterwards.
        currentState = State::stoped;
        OnAnimationFinished.raise();
    }
}

void FrameSequenceAnimation::Play() {
    currentState = State::playing;
    currentFrameIndex = 0;
    show(0);
    detalTime = 0.0f;
}

void FrameSequenceAnimation::Stop() {
    currentState = State::stoped;
    currentFrameIndex = 0;
    show(0);
    detalTime = 0.0f;
}

void FrameSequenceAnimation::Pause() {
    // detalTime is kept, so Resume continues the interval already begun.
    currentState = State::paused;
}

void FrameSequenceAnimation::Resume() {
    currentState = State::playing;
}

void FrameSequenceAnimation::show(int index) {
    // The index may stand past the end (a finished run) or come from the scene out of range.
    if (index >= 0 && index < static_cast<int>(sprites.size())) {
        setPicture(sprites[static_cast<std::size_t>(index)]);
    }
}

} // namespace velmora
