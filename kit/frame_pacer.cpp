// Frame pacing on the steady clock.
#include "kit/frame_pacer.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace cinder::app {

namespace {

FramePacer::Clock::duration periodOf(float frameRate) {
    assert(frameRate > 0.0f);
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
}

}  // namespace

FramePacer::FramePacer(float frameRate, Clock::time_point start) : period_(periodOf(frameRate)), deadline_(start) {}

// Sleeping to the deadline leaves the processor to others; the OS wakes a sleeper a fraction
// of a millisecond late, well inside a frame, so spinning for the last stretch buys nothing.
void FramePacer::waitForNextFrame() { std::this_thread::sleep_until(nextDeadline(Clock::now())); }

FramePacer::Clock::time_point FramePacer::nextDeadline(Clock::time_point now) {
    deadline_ = std::max(deadline_ + period_, now);
    return deadline_;
}

}  // namespace cinder::app
