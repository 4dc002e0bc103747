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

// The twelve cube-edge directions, four repeated to fill sixteen slots.
constexpr Vec3d kGradients[16] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1},
};

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double fadeDerivative(double t) { return 30 * t * t * (t * (t - 2) + 1); }
double lerp(double t, double a, double b) { return a + t * (b - a); }

// The lattice cell of one coordinate, modulo 256, and the position within it. Floored through
// a 64-bit integer rather than std::floor, which is a library call on plain x86-64 and would
// dominate the exhaust's step. From 2^62 up every double is a whole multiple of 256, so such
// coordinates (and infinities and NaN) fall on cell 0 instead of overflowing the conversion.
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

}  // namespace

struct PerlinNoise::Sample {
    double value;
    Vec3d gradient;
};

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

PerlinNoise::Sample PerlinNoise::sample(double x, double y, double z) const {
    const auto [X, fx] = lattice(x);
    const auto [Y, fy] = lattice(y);
    const auto [Z, fz] = lattice(z);

    const int A = perm_[X] + Y;
    const int B = perm_[X + 1] + Y;
    const int AA = perm_[A] + Z;
    const int AB = perm_[A + 1] + Z;
    const int BA = perm_[B] + Z;
    const int BB = perm_[B + 1] + Z;
    // Corner gradients, named by their (x, y, z) offsets from the cell's lower corner.
    const Vec3d& g000 = kGradients[perm_[AA] & 15];
    const Vec3d& g100 = kGradients[perm_[BA] & 15];
    const Vec3d& g010 = kGradients[perm_[AB] & 15];
    const Vec3d& g110 = kGradients[perm_[BB] & 15];
    const Vec3d& g001 = kGradients[perm_[AA + 1] & 15];
    const Vec3d& g101 = kGradients[perm_[BA + 1] & 15];
    const Vec3d& g011 = kGradients[perm_[AB + 1] & 15];
    const Vec3d& g111 = kGradients[perm_[BB + 1] & 15];

    auto dot = [](const Vec3d& g, double dx, double dy, double dz) { return g.x * dx + g.y * dy + g.z * dz; };
    const double n000 = dot(g000, fx, fy, fz);
    const double n100 = dot(g100, fx - 1, fy, fz);
    const double n010 = dot(g010, fx, fy - 1, fz);
    const double n110 = dot(g110, fx - 1, fy - 1, fz);
    const double n001 = dot(g001, fx, fy, fz - 1);
    const double n101 = dot(g101, fx - 1, fy, fz - 1);
    const double n011 = dot(g011, fx, fy - 1, fz - 1);
    const double n111 = dot(g111, fx - 1, fy - 1, fz - 1);

    const double u = fade(fx);
    const double v = fade(fy);
    const double w = fade(fz);
    auto trilinear = [&](double c000, double c100, double c010, double c110, double c001, double c101, double c011,
                         double c111) {
        return lerp(w, lerp(v, lerp(u, c000, c100), lerp(u, c010, c110)),
                    lerp(v, lerp(u, c001, c101), lerp(u, c011, c111)));
    };

    Sample s;
    s.value = trilinear(n000, n100, n010, n110, n001, n101, n011, n111);
    // The gradient has two parts: the corner gradients blended by the fade weights, and the
    // change of those weights (the fade's derivative) times the corner values.
    s.gradient.x = trilinear(g000.x, g100.x, g010.x, g110.x, g001.x, g101.x, g011.x, g111.x) +
                   fadeDerivative(fx) * lerp(w, lerp(v, n100 - n000, n110 - n010), lerp(v, n101 - n001, n111 - n011));
    s.gradient.y = trilinear(g000.y, g100.y, g010.y, g110.y, g001.y, g101.y, g011.y, g111.y) +
                   fadeDerivative(fy) * lerp(w, lerp(u, n010 - n000, n110 - n100), lerp(u, n011 - n001, n111 - n101));
    s.gradient.z = trilinear(g000.z, g100.z, g010.z, g110.z, g001.z, g101.z, g011.z, g111.z) +
                   fadeDerivative(fz) * lerp(v, lerp(u, n001 - n000, n101 - n100), lerp(u, n011 - n010, n111 - n110));
    return s;
}

float PerlinNoise::noise(const Vec3f& p) const { return static_cast<float>(sample(p.x, p.y, p.z).value); }

Vec3f PerlinNoise::dfBm(const Vec3f& p) const {
    Vec3d sum{0, 0, 0};
    double scale = 1;
    double weight = 0.5;
    for (int k = 0; k < octaves_; ++k) {
        const Sample s = sample(p.x * scale, p.y * scale, p.z * scale);
        sum.x += s.gradient.x * weight;
        sum.y += s.gradient.y * weight;
        sum.z += s.gradient.z * weight;
        scale *= 2;
        weight *= 0.5;
    }
    return {static_cast<float>(sum.x), static_cast<float>(sum.y), static_cast<float>(sum.z)};
}

}  // namespace cinder
