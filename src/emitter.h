// A list of particles stepped together: a per-particle callback, gravity, the move, a floor
// bounce, damping, ageing, and the removal of the dead and of those outside the bounds.
// Subclasses spawn and draw.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kit/math.h"
#include "particle.h"

class Emitter {
public:
    // Called first in each particle's step. It may add particles: they join the end of the
    // list and are stepped in the same update, callback included, so it must stop adding for
    // the update to end. It must not remove any: the walk goes through the list by index.
    using Callback = std::function<void(Particle&)>;

    Emitter() = default;
    // A subclass's callback may hold a pointer to its emitter, so copies could call into the
    // wrong one.
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;
    virtual ~Emitter() = default;

    // Steps every particle once; returns how many were removed.
    virtual int update(float dt);
    virtual void draw() = 0;

    // Appends without looking at maxParticles: the limit is the spawner's to keep.
    void addParticle(const Particle& particle) { particles.push_back(particle); }
    bool empty() const { return particles.empty(); }
    // Strictly outside the bounds (a point on the border is inside); false while no bounds are set.
    bool isOutOfBounds(const cinder::Vec2f& point) const;

    void setBounds(cinder::Rectd rect) { bounds = rect; }
    // Enables the floor; nothing disables it again.
    void setFloor(double height);
    void setMaxParticles(int count) { maxParticles = count; }
    void setGravity(cinder::Vec2d pull) { gravity = pull; }
    void setCallback(Callback onParticle) { callback = std::move(onParticle); }
    void setDamping(double factor) { damping = factor; }

protected:
    // Slot order is drawing order; a removal moves the last particle into the freed slot.
    std::vector<Particle> particles;
    int maxParticles = -1;  // -1: no limit
    Callback callback;
    cinder::Vec2d gravity{0, 0};  // world units per update, per update
    // Every velocity is scaled by (1 - damping) each update; unclamped, so above 1 it reverses.
    double damping = 0.7;
    double floorHeight = 0;  // world units; only used once floorEnabled
    bool floorEnabled = false;
    // Unset: nothing is removed for its position.
    std::optional<cinder::Rectd> bounds;

private:
    void step(Particle& particle, float dt) const;
    bool isDead(const Particle& particle) const;
};
