// The rocket's motor: its mass, tank and thrust from the engine file, the fuel burn, and the
// exhaust that it owns and feeds while it burns.
#pragma once

#include <memory>

#include "kit/json_tree.h"
#include "rocket_emitter.h"

class Ship;

class Engine {
public:
    // Reads "engineMass", "fuelCapacity", "startingFuel", "thrustForce", "engineEfficiency"
    // and "fuelRate" in that order (a missing one raises before the exhaust exists), then
    // creates the exhaust on the ship's world. Starts switched off.
    Engine(Ship* ship, const cinder::JsonTree& json);
    // The exhaust is owned outright and destroyed exactly once, with its engine.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void attachTo(Ship* ship) { ship_ = ship; }

    void setThrusting(bool on) { thrusting_ = on; }
    bool thrusting() const { return thrusting_; }
    double thrust() const { return thrusting_ ? thrustForce_ * efficiency_ : 0.0; }
    // Steps the exhaust, burns fuel while on (switching off rather than going below 0) and
    // spawns the particles that died plus ten at the ship.
    void update(float dt);
    void draw() { exhaust_->draw(); }

    double fuel() const { return fuel_; }
    // Unchecked: the tank may be set beyond its capacity or below 0.
    void setFuel(double fuel) { fuel_ = fuel; }
    double fuelCapacity() const { return fuelCapacity_; }
    double mass() const { return engineMass_; }

private:
    // Private so the exhaust is created once, by the constructor: a second call would replace
    // it and every live particle with it.
    void addEmitter(Ship* ship);

    Ship* ship_;  // not owned; destroying the engine never touches it
    std::unique_ptr<RocketEmitter> exhaust_;
    double engineMass_;    // without fuel, in the ship file's mass unit
    double fuelCapacity_;  // mass
    double fuel_;          // mass; not below 0 after an update
    double thrustForce_;
    double efficiency_;    // scales the thrust, not the burn
    double fuelRate_;      // fuel per second per unit of thrust force
    bool thrusting_ = false;
};
