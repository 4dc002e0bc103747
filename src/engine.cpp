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

Engine::Engine(Ship* ship, const cinder::JsonTree& json)
    : ship_(ship),
      engineMass_(json.getValueForKey<double>("engineMass")),
      fuelCapacity_(json.getValueForKey<double>("fuelCapacity")),
      fuel_(json.getValueForKey<double>("startingFuel")),
      thrustForce_(json.getValueForKey<double>("thrustForce")),
      efficiency_(json.getValueForKey<double>("engineEfficiency")),
      fuelRate_(json.getValueForKey<double>("fuelRate")) {
    addEmitter(ship);
}

void Engine::addEmitter(Ship* ship) {
    assert(ship);
    World* world = ship->world();
    exhaust_ = std::make_unique<RocketEmitter>(world);
    exhaust_->setMaxParticles(kMaxExhaustParticles);
    exhaust_->setGravity(world->gravity());
}

void Engine::update(float dt) {
    // Stepped on or off, so spawned particles keep moving and dying after the engine stops.
    const int removed = exhaust_->update(dt);
    int spawnCount = 0;
    if (thrusting_) {
        spawnCount = removed + kExtraParticlesPerUpdate;
        fuel_ -= (static_cast<double>(dt) * thrustForce_) * fuelRate_;
        // A burn that leaves exactly 0 keeps the engine on; one that would go below runs dry.
        if (fuel_ < 0) {
            fuel_ = 0;
            thrusting_ = false;
            spawnCount = 0;
        }
    }
    for (int i = 0; i < spawnCount; ++i) {
        const cinder::Vec2d position = ship_->pos();
        const cinder::Vec2d size = ship_->size();
        exhaust_->emit(position.x, position.y, size.x, size.y);
    }
}
