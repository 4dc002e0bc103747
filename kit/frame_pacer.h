// Paces the frame loop at a fixed rate on the steady clock, sleeping between frames.
#pragma once

#include <chrono>

namespace cinder::app {

class FramePacer {
public:
    // The first frame is due now; frameRate is in frames per second, above 0.
    explicit FramePacer(float frameRate);

    // Sleeps until the next frame is due. Deadlines are absolute, so a frame that ends early
    // or late does not shift the ones after it; after a stall the next frame is due at once,
    // rather than a burst of frames to catch up.
    void waitForNextFrame();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period_;
    Clock::time_point deadline_;
};

}  // namespace cinder::app
