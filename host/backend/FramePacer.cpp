/*
 * Paces a loop by moving a due time on one period per wait() and sleeping off what is left of it,
 * with the clock and sleep it was given or the standard library's.
 */
#include "host/backend/FramePacer.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace host {

FramePacer::FramePacer(double framesPerSecond, Now now, Sleep sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)) {
    setRate(framesPerSecond);
}

FramePacer::FramePacer(double framesPerSecond)
    : FramePacer(
          framesPerSecond,
          [] {
              return std::chrono::duration<double>(
                         std::chrono::steady_clock::now().time_since_epoch())
                  .count();
          },
          [](double seconds) {
              std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
          }) {}

void FramePacer::setRate(double framesPerSecond) {
    const bool usable = std::isfinite(framesPerSecond) && framesPerSecond > 0.0;
    period_ = (1.0 - kLead) / (usable ? framesPerSecond : kDefaultRate);
}

void FramePacer::wait() {
    const double now = now_();
    due_ = started_ ? due_ + period_ : now + period_;
    started_ = true;
    // With a period of 0.0165 s and the last slot at 1.000, now = 1.010 sleeps 0.0065 s; now =
    // 1.040 is more than a period past 1.0165, so due_ becomes 1.040.
    if (due_ < now - period_) {
        due_ = now; // too far behind to catch up: the slots start again from here
    } else if (due_ > now) {
        sleep_(due_ - now);
    }
}

} // namespace host
