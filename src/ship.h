// The rocket: its outline, size, drag coefficient and dry mass from the ship file, the state of
// the flight, and the engines that it steps, weighs and draws without owning them.
#pragma once

#include <vector>

#include "kit/json_tree.h"
#include "kit/math.h"

class Engine;
class World;

class Ship {
public:
    // Reads "width", "height", "mass", "Cd", "xScale", "yScale" and "mesh" in that order. Each
    // mesh element is an [x, y] pair (entries past the second are ignored); an empty mesh is
    // accepted and draws no outline.
    Ship(World* world, const cinder::JsonTree& json);
    // Each engine points back to the ship that added it, so a copy's engines would still push,
    // spawn at and report to the original.
    Ship(const Ship&) = delete;
    Ship& operator=(const Ship&) = delete;

    // Appends the engine (not owned) and makes this ship its owner.
    void addEngine(Engine* engine);
    // One flight step: gravity, each engine's step and thrust over the total mass, drag, then
    // the move by the whole velocity (a displacement per step, not per second).
    void update(float dt);
    // The outline in window pixels, then each engine's exhaust.
    void draw();
    // Switches the engine added last; true when its state now equals the request. Without an
    // engine it does nothing and returns false.
    bool setThrusting(bool on);

    double enginesMass() const;
    double fuel() const;

    cinder::Vec2d pos() const { return position_; }
    void setPos(cinder::Vec2d pos) { position_ = pos; }
    double altitude() const { return position_.y; }
    cinder::Vec2d velocity() const { return velocity_; }
    cinder::Vec2d acceleration() const { return acceleration_; }
    cinder::Vec2d drag() const { return drag_; }
    double totalMass() const { return totalMass_; }
    cinder::Vec2d size() const { return size_; }
    World* world() const { return world_; }

private:
    cinder::Vec2f toScreenPoint(cinder::Vec2d meshPoint) const;

    World* world_;                     // not owned
    std::vector<cinder::Vec2d> mesh_;  // outline points in mesh units, drawn as an open line
    cinder::Vec2d scale_;              // world units per mesh unit
    cinder::Vec2d position_{0, 0};     // world units; y is the altitude
    // World units; only the exhaust uses it, as the box it spawns in.
    cinder::Vec2d size_;
    double dragCoefficient_;
    cinder::Vec2d drag_{0, 0};  // of the last step
    double totalMass_;          // dry mass plus each engine's mass and fuel, as of the last step
    double dryMass_;
    cinder::Vec2d acceleration_{0, 0};  // of the last step
    cinder::Vec2d velocity_{0, 0};      // world units per step
    std::vector<Engine*> engines_;      // not owned, in the order added
};
