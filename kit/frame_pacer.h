// Paces the frame loop at a fixed rate on the steady clock, sleeping between frames.
#pragma once

#include <chrono>

namespace cinder::app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The first frame is due at `start`; frameRate is in frames per second, above 0.
    explicit FramePacer(float frameRate, Clock::time_point start = Clock::now());

    // Sleeps until the next frame is due.
    void waitForNextFrame();

    // Moves on to the next frame and returns when it is due, given the time now. Deadlines are
    // absolute, so a frame that ends early or late does not shift the ones after it; after a
    // stall the next frame is due at once, rather than a burst of frames to catch up. Kept
    // apart from the sleep so that the rule can be checked without waiting.
    Clock::time_point nextDeadline(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point deadline_;
};

}  // namespace cinder::app
