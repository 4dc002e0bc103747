// Frame pacing: the loop keeps to its rate, sleeps rather than spins while it waits, and does not
// race to catch up after a stall.
#include "kit/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// On a clock the test sets: frames a little late keep the absolute deadlines, and after a stall
// of several periods the next frame is due at once and the one after a whole period later, not
// a run of frames back to back until the old deadlines are met. Times in ns since the start.
TEST(FramePacer, AStallDelaysTheFramesAfterItWithoutABurst) {
    using Clock = cinder::app::FramePacer::Clock;
    const Clock::time_point start{std::chrono::seconds(1000)};
    cinder::app::FramePacer pacer(60.0f, start);
    const auto dueAt = [&pacer, start](std::int64_t now) {
        return (pacer.nextDeadline(start + std::chrono::nanoseconds(now)) - start).count();
    };
    constexpr std::int64_t kPeriod = 16666666;
    constexpr std::int64_t kLate = 3000000;

    EXPECT_EQ(dueAt(0), kPeriod);
    EXPECT_EQ(dueAt(kPeriod + kLate), 2 * kPeriod);

    constexpr std::int64_t kAfterStall = 12 * kPeriod + kLate;
    EXPECT_EQ(dueAt(kAfterStall), kAfterStall);
    EXPECT_EQ(dueAt(kAfterStall), kAfterStall + kPeriod);
    EXPECT_EQ(dueAt(kAfterStall + kPeriod), kAfterStall + 2 * kPeriod);
}

}  // namespace
