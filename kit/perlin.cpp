// Improved Perlin noise (Perlin 2002) with its analytic gradient, for the exhaust's turbulence.
#include "kit/perlin.h"

#include <cmath>
#include <numeric>
#include <random>
#include <utility>

namespace cinder {
namespace {

struct Vec3d {
    double x, y, z;
};

// One octave of noise at a point: its value and its gradient.
struct Sample {
    double value;
    Vec3d gradient;
};

// The twelve cube-edge directions, four repeated to fill sixteen slots.
constexpr Vec3d kGradients[16] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1},
};

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double fadeSlope(double t) { return 30 * t * t * (t * (t - 2) + 1); }
double lerp(double t, double a, double b) { return a + t * (b - a); }

// The lattice cell of one coordinate, modulo 256, and the position within it. From 2^62 up
// every double is a whole multiple of 256, so such coordinates (and infinities and NaN) fall on
// cell 0 instead of overflowing the conversion to an integer.
struct Lattice {
    int index;
    double fraction;
};

Lattice lattice(double x) {
    if (!(std::fabs(x) < 0x1p62)) return {0, 0.0};
    std::int64_t cell = static_cast<std::int64_t>(x);
    if (static_cast<double>(cell) > x) --cell;
    return {static_cast<int>(cell & 255), x - static_cast<double>(cell)};
}

// A corner's contribution at offset (dx, dy, dz) from it: the plane through 0 with gradient g.
Sample corner(const Vec3d& g, double dx, double dy, double dz) { return {g.x * dx + g.y * dy + g.z * dz, g}; }

// Blends two samples that lie one cell apart along `axis` by the fade weight t. Besides the
// blended gradients, the weight's own slope times the change of value adds to that axis.
Sample blendAlong(double Vec3d::*axis, double t, double slope, const Sample& a, const Sample& b) {
    Sample s{lerp(t, a.value, b.value),
             {lerp(t, a.gradient.x, b.gradient.x), lerp(t, a.gradient.y, b.gradient.y),
              lerp(t, a.gradient.z, b.gradient.z)}};
    s.gradient.*axis += slope * (b.value - a.value);
    return s;
}

Sample sampleNoise(const std::array<std::uint8_t, 512>& perm, double x, double y, double z) {
    const auto [X, fx] = lattice(x);
    const auto [Y, fy] = lattice(y);
    const auto [Z, fz] = lattice(z);

    const int A = perm[X] + Y;
    const int B = perm[X + 1] + Y;
    const int AA = perm[A] + Z;
    const int AB = perm[A + 1] + Z;
    const int BA = perm[B] + Z;
    const int BB = perm[B + 1] + Z;
    // Corners, named by their (x, y, z) offsets from the cell's lower corner.
    const Sample c000 = corner(kGradients[perm[AA] & 15], fx, fy, fz);
    const Sample c100 = corner(kGradients[perm[BA] & 15], fx - 1, fy, fz);
    const Sample c010 = corner(kGradients[perm[AB] & 15], fx, fy - 1, fz);
    const Sample c110 = corner(kGradients[perm[BB] & 15], fx - 1, fy - 1, fz);
    const Sample c001 = corner(kGradients[perm[AA + 1] & 15], fx, fy, fz - 1);
    const Sample c101 = corner(kGradients[perm[BA + 1] & 15], fx - 1, fy, fz - 1);
    const Sample c011 = corner(kGradients[perm[AB + 1] & 15], fx, fy - 1, fz - 1);
    const Sample c111 = corner(kGradients[perm[BB + 1] & 15], fx - 1, fy - 1, fz - 1);

    const double u = fade(fx);
    const double v = fade(fy);
    const double w = fade(fz);
    const double du = fadeSlope(fx);
    const double dv = fadeSlope(fy);
    const double dw = fadeSlope(fz);
    const Sample y0z0 = blendAlong(&Vec3d::x, u, du, c000, c100);
    const Sample y1z0 = blendAlong(&Vec3d::x, u, du, c010, c110);
    const Sample y0z1 = blendAlong(&Vec3d::x, u, du, c001, c101);
    const Sample y1z1 = blendAlong(&Vec3d::x, u, du, c011, c111);
    const Sample z0 = blendAlong(&Vec3d::y, v, dv, y0z0, y1z0);
    const Sample z1 = blendAlong(&Vec3d::y, v, dv, y0z1, y1z1);
    return blendAlong(&Vec3d::z, w, dw, z0, z1);
}

}  // namespace

PerlinNoise::PerlinNoise(int octaves, std::int32_t seed) : octaves_(octaves) { setSeed(seed); }

void PerlinNoise::setSeed(std::int32_t seed) {
    std::mt19937 generator(static_cast<std::uint32_t>(seed));
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), 0);
    // Fisher-Yates by hand: std::shuffle's draws differ between standard libraries.
    for (std::size_t i = order.size() - 1; i > 0; --i) {
        std::swap(order[i], order[generator() % (i + 1)]);
    }
    for (std::size_t i = 0; i < perm_.size(); ++i) perm_[i] = order[i & 255];
}

float PerlinNoise::noise(const Vec3f& p) const { return static_cast<float>(sampleNoise(perm_, p.x, p.y, p.z).value); }

Vec3f PerlinNoise::dfBm(const Vec3f& p) const {
    Vec3d sum{0, 0, 0};
    double scale = 1;
    double weight = 0.5;
    for (int k = 0; k < octaves_; ++k) {
        const Vec3d g = sampleNoise(perm_, p.x * scale, p.y * scale, p.z * scale).gradient;
        sum.x += g.x * weight;
        sum.y += g.y * weight;
        sum.z += g.z * weight;
        scale *= 2;
        weight *= 0.5;
    }
    return {static_cast<float>(sum.x), static_cast<float>(sum.y), static_cast<float>(sum.z)};
}

}  // namespace cinder
