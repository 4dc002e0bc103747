// Frame pacing: the loop keeps to its rate and sleeps, rather than spins, while it waits.
#include "kit/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

// Frames that do no work at 60 fps: twenty of them take at least nineteen periods, and a
// typical wait costs only a wake-up of processor time (at most 0.3 ms seen in a virtual
// machine under a load of 30 on 8 cores), where spinning for the last 2 ms of each frame costs
// up to 2 ms. The median ignores the odd wait that a busy machine makes expensive.
TEST(FramePacer, WaitsOutEachFrameAsleep) {
    constexpr int kFrames = 20;
    constexpr double kPeriod = 1.0 / 60;               // seconds
    constexpr double kMostProcessorPerWait = 0.75e-3;  // seconds
    std::vector<double> processorPerWait;  // seconds
    const auto wallStart = std::chrono::steady_clock::now();

    cinder::app::FramePacer pacer(60.0f);
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::clock_t start = std::clock();
        pacer.waitForNextFrame();
        processorPerWait.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GE(wall, (kFrames - 1) * kPeriod);
    const auto median = processorPerWait.begin() + kFrames / 2;
    std::nth_element(processorPerWait.begin(), median, processorPerWait.end());
    EXPECT_LT(*median, kMostProcessorPerWait);
}

}  // namespace
