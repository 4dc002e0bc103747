// Improved Perlin noise in three dimensions (quintic fade), and its derivative summed over octaves.
#pragma once

#include <array>
#include <cstdint>

#include "kit/math.h"

namespace cinder {

class PerlinNoise {
public:
    explicit PerlinNoise(int octaves = 4, std::int32_t seed = 0);
    // A new permutation from a generator of its own, never the global one.
    void setSeed(std::int32_t seed);
    // One octave of noise at p: 0 on every lattice point, roughly within [-1, 1].
    float noise(const Vec3f& p) const;
    // Sum over octaves k of the gradient of one octave of noise taken at p * 2^k, weighted
    // 2^-(k+1). Each gradient is taken at its own scale (no chain-rule factor 2^k), so beyond
    // one octave this is not the gradient of a sum of noise values.
    Vec3f dfBm(const Vec3f& p) const;

private:
    int octaves_;
    // The permutation of 0..255, twice over so that hashed indices need no wrapping.
    std::array<std::uint8_t, 512> perm_{};
};

}  // namespace cinder
