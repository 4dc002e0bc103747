// The exhaust of a rocket engine: particles spawned at the rocket, stirred by drifting noise,
// pulled by the world's gravity, bounced on the ground and drawn as smoothed points.
#pragma once

#include "emitter.h"
#include "kit/perlin.h"

class World;

class RocketEmitter : public Emitter {
public:
    // Takes its bounds, floor, damping and gravity from the world, which must outlive every
    // update, spawn and draw (destruction does not touch it).
    explicit RocketEmitter(World* flightWorld);

    // Advances the noise field's time, then steps the particles; returns how many were removed.
    int update(float dt) override;
    // Spawns at most one particle, x in [x, x + width / 2) and y in [y + height / 2,
    // y + height / 2 + height / 5), world units; refused, drawing no random number, while the
    // list holds maxParticles.
    void emit(double x, double y, double width, double height);
    // One 5-pixel smoothed point per particle, in window pixels.
    void draw() override;

protected:
    World* world;  // not owned
    cinder::PerlinNoise noiseGenerator;
    float noiseTime = 0;    // the noise field's third coordinate before scaling; +10 per update
    double strength = 4.0;  // length of each noise push, world units per update

private:
    void stir(Particle& particle) const;
};

// The push of one noise derivative: its (x, y) direction, normalised in single precision and
// scaled to `strength` in double, each component rounded to single precision. A direction of
// no length (x² + y² is 0 in single precision) gives no push instead of NaN.
cinder::Vec2d noisePush(const cinder::Vec3f& derivative, double strength);
