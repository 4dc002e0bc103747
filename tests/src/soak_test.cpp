// A long headless run of the real application on the shipped assets: seeded random key presses,
// holds and releases, and frame steps from none to long stalls, with the frame drawn each time.
// After every frame the game must be in one of its four states, drive exactly one engine and
// one exhaust, and have no NaN in its flight; once warmed up, the live heap must stay flat.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "support/gl_recorder.h"
#include "support/heap.h"
#include "support/vornapp_probe.h"

namespace {

using cinder::app::KeyEvent;

// Under AddressSanitizer every frame costs several times more, and LeakSanitizer checks the
// heap at exit instead.
constexpr int kFrames = kHeapMeasurable ? 100000 : 30000;
// The heap is measured from here on, once the level, fonts, recorder log and particle lists
// have reached their working sizes.
constexpr int kWarmUpFrames = 1000;
constexpr int kHeapSamples = 10;

// Ordinary keys: letters, digits, space, Enter, an arrow and Shift, as the kit codes them.
constexpr std::array<int, 7> kOrdinaryKeys = {65, 90, 48, 32, 257, 265, 340};

bool finite(cinder::Vec2d v) { return !std::isnan(v.x) && !std::isnan(v.y); }

// The exhaust draws one batch of points per frame, so the batches in a frame count the live
// exhausts that the ship drives.
int pointBatches() {
    return static_cast<int>(std::count_if(glrec::calls().begin(), glrec::calls().end(), [](const glrec::Call& c) {
        return c.name == "glBegin" && static_cast<GLenum>(c.args[0]) == GL_POINTS;
    }));
}

// Seeded, so a failure names a frame that reruns the same way.
class KeyScript {
public:
    // Mostly one frame at 60 per second; sometimes a repeated time stamp, a hitch, or a stall
    // of several seconds.
    double nextStep() {
        const double r = uniform(0, 1);
        if (r < 0.90) return 1.0 / 60.0;
        if (r < 0.95) return 0.0;
        if (r < 0.99) return uniform(1.0 / 60.0, 0.5);
        return uniform(0.5, 5.0);
    }

    // Between frames: perhaps a key goes down (again, when held: the keyboard's auto-repeat),
    // a held key comes up, or Backspace is tapped. Never Escape.
    void betweenFrames(VornAppProbe& probe) {
        const double r = uniform(0, 1);
        if (r < 0.05) {
            const int key = kOrdinaryKeys[pick(kOrdinaryKeys.size())];
            probe.press(key);
            if (std::find(held.begin(), held.end(), key) == held.end()) held.push_back(key);
        } else if (r < 0.08 && !held.empty()) {
            const std::size_t i = pick(held.size());
            probe.release(held[i]);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (r < 0.0805) {
            probe.tap(KeyEvent::KEY_BACKSPACE);
        }
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    std::mt19937 random{20240613};
    std::vector<int> held;
};

TEST(Soak, RandomKeysAndFrameStepsKeepTheGameSoundAndTheHeapFlat) {
    VornAppProbe probe;
    probe.setup();
    KeyScript script;
    std::array<int, 5> framesInState{};
    std::vector<std::size_t> heap;

    for (int frame = 0; frame < kFrames; ++frame) {
        // Measured with the recorder emptied, so its log of the last frame is not counted.
        glrec::reset();
        if (frame >= kWarmUpFrames && (frame - kWarmUpFrames) % ((kFrames - kWarmUpFrames) / kHeapSamples) == 0) {
            heap.push_back(liveHeapBytes());
        }
        script.betweenFrames(probe);
        probe.frame(script.nextStep());

        const int state = probe.state();
        ASSERT_TRUE(state >= VornApp::kTitle && state <= VornApp::kFalling) << "frame " << frame << ": state " << state;
        ++framesInState[static_cast<std::size_t>(state)];
        ASSERT_FALSE(probe.quitRequested()) << "frame " << frame;

        const Ship* ship = probe.ship();
        const Engine* engine = probe.engine();
        ASSERT_NE(ship, nullptr) << "frame " << frame;
        ASSERT_NE(engine, nullptr) << "frame " << frame;
        // The sum over the ship's engines equals this one engine's share only when it is the
        // ship's one and only engine.
        ASSERT_EQ(ship->enginesMass(), engine->fuel() + engine->mass()) << "frame " << frame;
        // The title screen draws no flight; every other frame draws the one exhaust.
        ASSERT_EQ(pointBatches(), state == VornApp::kTitle ? 0 : 1) << "frame " << frame;

        ASSERT_TRUE(finite(ship->pos())) << "frame " << frame;
        ASSERT_TRUE(finite(ship->velocity())) << "frame " << frame;
        ASSERT_TRUE(finite(ship->acceleration())) << "frame " << frame;
        ASSERT_TRUE(finite(ship->drag())) << "frame " << frame;
        ASSERT_FALSE(std::isnan(ship->fuel())) << "frame " << frame;
        ASSERT_FALSE(std::isnan(ship->totalMass())) << "frame " << frame;
    }

    // The run covered the whole game, not one corner of it.
    for (int state = VornApp::kTitle; state <= VornApp::kFalling; ++state) {
        EXPECT_GT(framesInState[static_cast<std::size_t>(state)], 0) << "state " << state << " never seen";
    }
    std::printf("frames per state (title, ready, flying, falling): %d %d %d %d\n", framesInState[1],
                framesInState[2], framesInState[3], framesInState[4]);

    if (!kHeapMeasurable) return;
    std::printf("live heap after frames %d + k * %d (bytes):", kWarmUpFrames, (kFrames - kWarmUpFrames) / kHeapSamples);
    for (const std::size_t bytes : heap) std::printf(" %zu", bytes);
    std::printf("\n");
    // Measured at about 20 KB: one exhaust's particle list, anywhere between empty and full.
    // Every Ready frame reloads the level, tens of thousands of times here, so a leak of even a
    // few bytes per load would pass the bound.
    const auto [least, most] = std::minmax_element(heap.begin(), heap.end());
    EXPECT_LT(*most - *least, 64u * 1024) << "the live heap moved by " << (*most - *least) << " bytes";
}

}  // namespace
