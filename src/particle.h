// One exhaust particle: a plain value, copied freely when the emitter reorders its list.
#pragma once

#include "kit/math.h"

struct Particle {
    Particle(cinder::Vec2d start, float lifeSeconds) : position(start), life(lifeSeconds) {}

    cinder::Vec2d position;        // world units, y up
    cinder::Vec2d velocity{0, 0};  // world units per update (not per second)
    float noise = 0;               // last turbulence sample; tints the particle red
    float life;                    // seconds left to live
};
