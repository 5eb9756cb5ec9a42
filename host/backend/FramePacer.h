// Holds a program's loop to a frame rate where nothing else does: a present that does not wait
// for the screen (SDL's dummy driver, a software renderer, vsync that a virtual display ignores)
// or a frame that draws nothing, because the screen did not change, would otherwise run the loop
// as fast as the processor allows.
//
// wait() ends a frame: it sleeps until the next frame's slot, one period after the last one. A
// frame late by less than a period starts at once and the slots keep their phase, so the rate
// holds on average; a loop late by more than a period starts the slots again from now instead
// of running a burst of frames to catch up.
//
// The period is a hundredth shorter than the display's: where a present does wait for the
// screen, the slots then always fall due before its next refresh and the screen alone sets the
// pace (slots slower than the screen would now and then hold a frame past a refresh); where
// nothing waits, the loop runs a hundredth faster than the screen, which no one sees.
//
// The clock and the sleep are given, so the pacing is tested without time passing.
#pragma once

#include <functional>

namespace host {

class FramePacer {
public:
    using Now = std::function<double()>;         // seconds on a steady clock
    using Sleep = std::function<void(double)>;   // sleeps about that many seconds
    static constexpr double kDefaultRate = 60.0; // frames per second where none is known
    static constexpr double kLead = 0.01;        // how much shorter the period is than the rate's

    FramePacer(double framesPerSecond, Now now, Sleep sleep);
    // The real steady clock and sleep.
    explicit FramePacer(double framesPerSecond);

    // Rates that are not positive and finite mean kDefaultRate.
    void setRate(double framesPerSecond);
    double period() const { return period_; }

    // Ends a frame.
    void wait();

private:
    double period_ = (1.0 - kLead) / kDefaultRate;
    Now now_;
    Sleep sleep_;
    bool started_ = false;
    double due_ = 0.0; // when the next frame may start
};

} // namespace host
