// The shared particle step and the constant-time removal walk.
#include "emitter.h"

int Emitter::update(float dt) {
    int removed = 0;
    std::size_t slot = 0;
    while (slot < particles.size()) {
        // Stepped as a copy: the callback may add particles, and a growing list can move, so no
        // reference into it is held across the callback.
        Particle particle = particles[slot];
        step(particle, dt);
        if (!isDead(particle)) {
            particles[slot] = particle;
            ++slot;
            continue;
        }
        // The last particle takes the freed slot and is stepped next, in this same update;
        // when the dead one was the last, this only shortens the list.
        particles[slot] = particles.back();
        particles.pop_back();
        ++removed;
    }
    return removed;
}

void Emitter::step(Particle& particle, float dt) const {
    if (callback) callback(particle);
    particle.velocity += gravity;
    particle.position += particle.velocity;
    // A particle exactly at the floor bounces too.
    if (floorEnabled && floorHeight >= particle.position.y) {
        particle.position -= particle.velocity;
        particle.velocity.y = -particle.velocity.y;
        particle.velocity.x *= 2;
        particle.velocity *= 1 - damping;
        particle.position += particle.velocity;
    }
    // Applied to every particle, so one that bounced is damped twice in this step.
    particle.velocity *= 1 - damping;
    particle.life -= dt;
}

bool Emitter::isDead(const Particle& particle) const {
    return particle.life <= 0.0 || isOutOfBounds(cinder::Vec2f(particle.position));
}

bool Emitter::isOutOfBounds(const cinder::Vec2f& point) const {
    if (!bounds) return false;
    const double x = point.x;
    const double y = point.y;
    return bounds->x1 > x || x > bounds->x2 || bounds->y1 > y || y > bounds->y2;
}

void Emitter::setFloor(double height) {
    floorHeight = height;
    floorEnabled = true;
}
