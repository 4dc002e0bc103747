// Times one flight step of the shipped rocket with its exhaust full (500 particles): the noise,
// the particle walk and the refill dominate. Run with --benchmark_repetitions=10 for a median.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "engine.h"
#include "kit/assets.h"
#include "kit/json_tree.h"
#include "ship.h"
#include "support/gl_recorder.h"
#include "viewport.h"
#include "world.h"

namespace {

constexpr float kFrame = 1.0f / 60;

cinder::JsonTree loadJson(const char* name) { return cinder::JsonTree(cinder::app::loadAsset(name)); }

void shipUpdateWithFullExhaust(benchmark::State& state) {
    Viewport viewport({960, 640});
    World world(loadJson("world1.json"));
    world.setViewport(&viewport);
    world.update(kFrame);
    Ship ship(&world, loadJson("ship2.json"));
    Engine engine(&ship, loadJson("engine2.json"));
    ship.addEngine(&engine);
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
