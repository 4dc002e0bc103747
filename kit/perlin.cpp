// Improved Perlin noise (Perlin 2002) with its analytic gradient, for the exhaust's turbulence.
// Four points are sampled side by side, one per lane: the octaves of one fractal sample share
// every step, and the lane loops compile to vector instructions, which keeps a full exhaust's
// step well inside a frame.
#include "kit/perlin.h"

#include <cmath>
#include <numeric>
#include <random>
#include <utility>

namespace cinder {
namespace {

constexpr int kLanes = 4;
using Lanes = std::array<float, kLanes>;
using Hashes = std::array<int, kLanes>;

// The twelve cube-edge directions, four repeated to fill sixteen slots, by component.
constexpr float kGradientX[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, 0, -1, 0};
constexpr float kGradientY[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1};
constexpr float kGradientZ[16] = {0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1, 0, 1, 0, -1};

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float fadeSlope(float t) { return 30 * t * t * (t * (t - 2) + 1); }

// Noise values and gradients, one per lane. The helpers below are marked inline as a hint that
// pays here: called out of line, each would pass its lanes through memory.
struct Samples {
    Lanes value, dx, dy, dz;
};

// The lattice cell of one coordinate, modulo 256, and the position within it. From 2^62 up
// every float is a whole multiple of 256, so such coordinates (and infinities and NaN) fall on
// cell 0 instead of overflowing the conversion to an integer.
struct Lattice {
    int index;
    float fraction;
};

Lattice lattice(float x) {
    if (!(std::fabs(x) < 0x1p62f)) return {0, 0.0f};
    std::int64_t cell = static_cast<std::int64_t>(x);
    if (static_cast<float>(cell) > x) --cell;
    return {static_cast<int>(cell & 255), x - static_cast<float>(cell)};
}

// A corner's contribution at offset (ox, oy, oz) from it: the plane through 0 with the hashed
// gradient.
inline Samples corner(const Hashes& hash, const Lanes& ox, const Lanes& oy, const Lanes& oz) {
    Samples s;
    for (int k = 0; k < kLanes; ++k) {
        s.dx[k] = kGradientX[hash[k]];
        s.dy[k] = kGradientY[hash[k]];
        s.dz[k] = kGradientZ[hash[k]];
    }
    for (int k = 0; k < kLanes; ++k) s.value[k] = s.dx[k] * ox[k] + s.dy[k] * oy[k] + s.dz[k] * oz[k];
    return s;
}

// Blends two samples that lie one cell apart along `axis` by the fade weight t. Besides the
// blended gradients, the weight's own slope times the change of value adds to that axis.
inline Samples blendAlong(Lanes Samples::*axis, const Lanes& t, const Lanes& slope, const Samples& a,
                          const Samples& b) {
    Samples s;
    for (int k = 0; k < kLanes; ++k) {
        s.value[k] = a.value[k] + t[k] * (b.value[k] - a.value[k]);
        s.dx[k] = a.dx[k] + t[k] * (b.dx[k] - a.dx[k]);
        s.dy[k] = a.dy[k] + t[k] * (b.dy[k] - a.dy[k]);
        s.dz[k] = a.dz[k] + t[k] * (b.dz[k] - a.dz[k]);
    }
    for (int k = 0; k < kLanes; ++k) (s.*axis)[k] += slope[k] * (b.value[k] - a.value[k]);
    return s;
}

// One octave of noise at the points (x[k], y[k], z[k]).
inline Samples sampleNoise(const std::array<std::uint8_t, 512>& perm, const Lanes& x, const Lanes& y, const Lanes& z) {
    Lanes fx, fy, fz;
    // Gradient hashes of the cell's corners, named by their (x, y, z) offsets from its lower one.
    Hashes h000, h100, h010, h110, h001, h101, h011, h111;
    for (int k = 0; k < kLanes; ++k) {
        const Lattice X = lattice(x[k]);
        const Lattice Y = lattice(y[k]);
        const Lattice Z = lattice(z[k]);
        fx[k] = X.fraction;
        fy[k] = Y.fraction;
        fz[k] = Z.fraction;
        const int A = perm[X.index] + Y.index;
        const int B = perm[X.index + 1] + Y.index;
        const int AA = perm[A] + Z.index;
        const int AB = perm[A + 1] + Z.index;
        const int BA = perm[B] + Z.index;
        const int BB = perm[B + 1] + Z.index;
        h000[k] = perm[AA] & 15;
        h100[k] = perm[BA] & 15;
        h010[k] = perm[AB] & 15;
        h110[k] = perm[BB] & 15;
        h001[k] = perm[AA + 1] & 15;
        h101[k] = perm[BA + 1] & 15;
        h011[k] = perm[AB + 1] & 15;
        h111[k] = perm[BB + 1] & 15;
    }
    Lanes fx1, fy1, fz1, u, v, w, du, dv, dw;
    for (int k = 0; k < kLanes; ++k) {
        fx1[k] = fx[k] - 1;
        fy1[k] = fy[k] - 1;
        fz1[k] = fz[k] - 1;
        u[k] = fade(fx[k]);
        v[k] = fade(fy[k]);
        w[k] = fade(fz[k]);
        du[k] = fadeSlope(fx[k]);
        dv[k] = fadeSlope(fy[k]);
        dw[k] = fadeSlope(fz[k]);
    }
    const Samples y0z0 = blendAlong(&Samples::dx, u, du, corner(h000, fx, fy, fz), corner(h100, fx1, fy, fz));
    const Samples y1z0 = blendAlong(&Samples::dx, u, du, corner(h010, fx, fy1, fz), corner(h110, fx1, fy1, fz));
    const Samples y0z1 = blendAlong(&Samples::dx, u, du, corner(h001, fx, fy, fz1), corner(h101, fx1, fy, fz1));
    const Samples y1z1 = blendAlong(&Samples::dx, u, du, corner(h011, fx, fy1, fz1), corner(h111, fx1, fy1, fz1));
    const Samples z0 = blendAlong(&Samples::dy, v, dv, y0z0, y1z0);
    const Samples z1 = blendAlong(&Samples::dy, v, dv, y0z1, y1z1);
    return blendAlong(&Samples::dz, w, dw, z0, z1);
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

float PerlinNoise::noise(const Vec3f& p) const {
    const Lanes x{p.x, p.x, p.x, p.x};
    const Lanes y{p.y, p.y, p.y, p.y};
    const Lanes z{p.z, p.z, p.z, p.z};
    return sampleNoise(perm_, x, y, z).value[0];
}

Vec3f PerlinNoise::dfBm(const Vec3f& p) const {
    Vec3f sum(0, 0, 0);
    float scale = 1;
    float weight = 0.5f;
    // Octaves in groups of one per lane; lanes past the last octave are sampled and ignored.
    for (int first = 0; first < octaves_; first += kLanes) {
        constexpr Lanes kLaneScale{1, 2, 4, 8};
        Lanes x, y, z;
        for (int k = 0; k < kLanes; ++k) {
            x[k] = p.x * (scale * kLaneScale[k]);
            y[k] = p.y * (scale * kLaneScale[k]);
            z[k] = p.z * (scale * kLaneScale[k]);
        }
        const Samples s = sampleNoise(perm_, x, y, z);
        for (int k = 0; k < kLanes && first + k < octaves_; ++k) {
            sum.x += s.dx[k] * weight;
            sum.y += s.dy[k] * weight;
            sum.z += s.dz[k] * weight;
            weight *= 0.5f;
        }
        scale *= 16;
    }
    return sum;
}

}  // namespace cinder
