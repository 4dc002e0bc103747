// The rocket exhaust: configuration from the world, turbulence, spawning and drawing.
#include "rocket_emitter.h"

#include <GL/gl.h>

#include <cmath>

#include "kit/clock.h"
#include "kit/rand.h"
#include "vertex.h"
#include "world.h"

RocketEmitter::RocketEmitter(World* flightWorld) : world(flightWorld), noiseGenerator(4) {
    setBounds(world->bounds());
    setFloor(world->groundHeight());
    setDamping(world->density(0.0));
    setGravity(world->gravity());
    setCallback([this](Particle& particle) { stir(particle); });
    // Each exhaust gets its own turbulence, fixed by the moment it was built.
    noiseGenerator.setSeed(static_cast<std::int32_t>(cinder::clock()));
}

int RocketEmitter::update(float dt) {
    // The field drifts per update, not per second.
    noiseTime += 10;
    return Emitter::update(dt);
}

void RocketEmitter::stir(Particle& particle) const {
    const cinder::Vec3f samplePoint(static_cast<float>(particle.position.x) * 0.01f,
                                    static_cast<float>(particle.position.y) * 0.01f, noiseTime * 0.01f);
    const cinder::Vec3f derivative = noiseGenerator.dfBm(samplePoint);
    particle.noise = derivative.z;
    particle.velocity += noisePush(derivative, strength);
    particle.velocity *= 1 - damping;
}

cinder::Vec2d noisePush(const cinder::Vec3f& derivative, double strength) {
    const float lengthSquared = derivative.x * derivative.x + derivative.y * derivative.y;
    if (lengthSquared == 0.0f) return {0, 0};
    const float inverseLength = 1.0f / std::sqrt(lengthSquared);
    const float directionX = derivative.x * inverseLength;
    const float directionY = derivative.y * inverseLength;
    return {static_cast<float>(directionX * strength), static_cast<float>(directionY * strength)};
}

void RocketEmitter::emit(double x, double y, double width, double height) {
    if (maxParticles >= 0 && particles.size() == static_cast<std::size_t>(maxParticles)) return;
    // The draws come in a fixed order (life, height, horizontal offset), so the seeded
    // generator gives every run the same exhaust.
    const float life = static_cast<float>((cinder::randFloat() - 0.5) / 2 + 0.33);  // [0.08, 0.58) s
    const double py = (height / 2 + y) + cinder::randFloat() * static_cast<float>(height / 5);
    const double px = cinder::randFloat() * static_cast<float>(width / 2) + x;
    addParticle(Particle({px, py}, life));
}

void RocketEmitter::draw() {
    glPointSize(5);
    // Smoothing stays on afterwards; only the exhaust draws points.
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    for (const Particle& particle : particles) {
        const float red = particle.noise * 0.5f + 0.5f;
        const float green = static_cast<float>(particle.life / 10.0);
        const float blue = static_cast<float>(particle.velocity.x / (strength * 3) + 0.5);
        glColor3f(red, green, blue);
        vertex(cinder::Vec2f(world->toScreen(particle.position)));
    }
    glEnd();
}
