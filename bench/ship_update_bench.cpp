// Times one flight step of the shipped rocket with its exhaust full (500 particles): the noise,
// the particle walk and the refill dominate. Run with --benchmark_repetitions=10 for a median.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "engine.h"
#include "ship.h"
#include "support/gl_recorder.h"
#include "support/level.h"
#include "world.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void shipUpdateWithFullExhaust(benchmark::State& state) {
    Level level;
    World& world = level.world;
    Ship& ship = level.ship;
    Engine& engine = level.engine;
    world.update(kFrame);
    // Mid-air and never running dry, so every step refills the exhaust to its limit.
    const cinder::Vec2d start(world.width() / 2, world.height() / 2);
    engine.setFuel(1e12);
    ship.setThrusting(true);
    for (int i = 0; i < 120; ++i) {
        ship.setPos(start);
        ship.update(kFrame);
    }
    glrec::reset();
    ship.draw();
    state.counters["particles"] = static_cast<double>(glrec::batches(GL_POINTS).at(0).size());

    for (auto _ : state) {
        ship.setPos(start);
        ship.update(kFrame);
        benchmark::DoNotOptimize(ship.pos());
    }
}

}  // namespace

BENCHMARK(shipUpdateWithFullExhaust)->Unit(benchmark::kMicrosecond);
