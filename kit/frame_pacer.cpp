// Frame pacing on the steady clock.
#include "kit/frame_pacer.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace cinder::app {

FramePacer::FramePacer(float frameRate)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate))),
      deadline_(Clock::now()) {
    assert(frameRate > 0.0f);
}

// Sleeping to the deadline leaves the processor to others; the OS wakes a sleeper a fraction
// of a millisecond late, well inside a frame, so spinning for the last stretch buys nothing.
void FramePacer::waitForNextFrame() {
    deadline_ = std::max(deadline_ + period_, Clock::now());
    std::this_thread::sleep_until(deadline_);
}

}  // namespace cinder::app
