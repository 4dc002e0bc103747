// Improved Perlin noise in three dimensions, summed over octaves.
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
    // Sum over octaves k of the noise's gradient (x, y, z of the derivative) at p * 2^k,
    // weighted 2^-(k+1).
    Vec3f dfBm(const Vec3f& p) const;

private:
    int octaves_;
    std::array<std::uint8_t, 512> perm_{};
};

}  // namespace cinder
