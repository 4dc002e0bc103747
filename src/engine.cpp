// The engine: loading, the fuel burn and feeding the exhaust.
#include "engine.h"

#include <cassert>

#include "ship.h"
#include "world.h"

namespace {

constexpr int kMaxExhaustParticles = 500;
// Particles spawned per burning update besides replacing those that died.
constexpr int kExtraParticlesPerUpdate = 10;

}  // namespace

Engine::Engine(Ship* ship_, const cinder::JsonTree& json)
    : ship(ship_),
      engineMass(json.getValueForKey<double>("engineMass")),
      fuelCapacity_(json.getValueForKey<double>("fuelCapacity")),
      fuel_(json.getValueForKey<double>("startingFuel")),
      thrustForce(json.getValueForKey<double>("thrustForce")),
      efficiency(json.getValueForKey<double>("engineEfficiency")),
      fuelRate(json.getValueForKey<double>("fuelRate")) {
    addEmitter(ship_);
}

void Engine::addEmitter(Ship* ship_) {
    assert(ship_);
    World* world = ship_->world();
    exhaust = std::make_unique<RocketEmitter>(world);
    exhaust->setMaxParticles(kMaxExhaustParticles);
    exhaust->setGravity(world->gravity());
}

void Engine::update(float dt) {
    // Stepped on or off, so spawned particles keep moving and dying after the engine stops.
    const int removed = exhaust->update(dt);
    int spawnCount = 0;
    if (thrusting_) {
        spawnCount = removed + kExtraParticlesPerUpdate;
        fuel_ -= (static_cast<double>(dt) * thrustForce) * fuelRate;
        // A burn that leaves exactly 0 keeps the engine on; one that would go below runs dry.
        if (fuel_ < 0) {
            fuel_ = 0;
            thrusting_ = false;
            spawnCount = 0;
        }
    }
    for (int i = 0; i < spawnCount; ++i) {
        const cinder::Vec2d position = ship->pos();
        const cinder::Vec2d size = ship->size();
        exhaust->emit(position.x, position.y, size.x, size.y);
    }
}
