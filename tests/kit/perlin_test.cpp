// The noise generator: its gradient against central differences, octave weighting, seeding,
// and far-off lattice cells.
#include "kit/perlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using cinder::PerlinNoise;
using cinder::Vec3f;

namespace {

// Points off the lattice, some negative, some far away.
const Vec3f kPoints[] = {
    {0.3f, 0.7f, 0.1f}, {1.25f, -2.5f, 3.75f}, {-7.6f, 4.2f, -0.9f}, {12.34f, 56.78f, 0.1f}, {-300.2f, 1000.7f, 77.1f},
};

// The same point of the field, which repeats every 256 cells, moved near the origin (exactly).
float wrap(float c) { return c - 256 * std::floor(c / 256); }

// The noise gradient at p by central differences, from single-octave noise values. Wrapping
// keeps the float spacing around the point well below the step.
Vec3f numericGradient(const PerlinNoise& noise, Vec3f p) {
    p = Vec3f(wrap(p.x), wrap(p.y), wrap(p.z));
    const float h = 1.0f / 1024;
    auto along = [&](Vec3f step) {
        const Vec3f ahead(p.x + step.x, p.y + step.y, p.z + step.z);
        const Vec3f behind(p.x - step.x, p.y - step.y, p.z - step.z);
        // Divide by the true distance between the two float points, not by 2h.
        const float distance = (ahead.x - behind.x) + (ahead.y - behind.y) + (ahead.z - behind.z);
        return (noise.noise(ahead) - noise.noise(behind)) / distance;
    };
    return {along({h, 0, 0}), along({0, h, 0}), along({0, 0, h})};
}

TEST(PerlinNoise, OneOctaveIsHalfTheNoiseGradient) {
    const PerlinNoise noise(1, 42);
    for (const Vec3f& p : kPoints) {
        const Vec3f expected = numericGradient(noise, p);
        const Vec3f d = noise.dfBm(p);
        EXPECT_NEAR(d.x, 0.5f * expected.x, 2e-3) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_NEAR(d.y, 0.5f * expected.y, 2e-3) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_NEAR(d.z, 0.5f * expected.z, 2e-3) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(PerlinNoise, OctavesSumGradientsAtDoublingScalesWithHalvingWeights) {
    const PerlinNoise one(1, 7);
    for (int octaves : {2, 4, 6}) {
        const PerlinNoise many(octaves, 7);
        for (const Vec3f& p : kPoints) {
            Vec3f expected(0, 0, 0);
            float scale = 1;
            float weight = 0.5f;
            for (int k = 0; k < octaves; ++k) {
                expected += numericGradient(one, Vec3f(p.x * scale, p.y * scale, p.z * scale)) * weight;
                scale *= 2;
                weight *= 0.5f;
            }
            const Vec3f d = many.dfBm(p);
            EXPECT_NEAR(d.x, expected.x, 3e-3) << octaves << " octaves";
            EXPECT_NEAR(d.y, expected.y, 3e-3) << octaves << " octaves";
            EXPECT_NEAR(d.z, expected.z, 3e-3) << octaves << " octaves";
        }
    }
}

TEST(PerlinNoise, NoiseIsZeroOnTheLattice) {
    const PerlinNoise noise(4, 3);
    EXPECT_EQ(noise.noise({0, 0, 0}), 0.0f);
    EXPECT_EQ(noise.noise({5, -3, 200}), 0.0f);
}

TEST(PerlinNoise, SameSeedSameField) {
    const PerlinNoise a(4, 1234);
    PerlinNoise b(4, 99);
    b.setSeed(1234);
    for (const Vec3f& p : kPoints) EXPECT_EQ(a.dfBm(p), b.dfBm(p));
}

TEST(PerlinNoise, DifferentSeedsDifferentFields) {
    const PerlinNoise a(4, 1);
    const PerlinNoise b(4, 2);
    std::size_t differing = 0;
    for (const Vec3f& p : kPoints) differing += a.dfBm(p) == b.dfBm(p) ? 0 : 1;
    EXPECT_EQ(differing, std::size(kPoints));
}

TEST(PerlinNoise, RepeatsEvery256Cells) {
    const PerlinNoise noise(1, 5);
    const Vec3f p(0.3f, 0.6f, 0.2f);
    const Vec3f shifted(p.x - 256, p.y + 512, p.z + 256);
    const Vec3f d = noise.dfBm(p);
    const Vec3f e = noise.dfBm(shifted);
    // The float offsets round the fractions a little.
    EXPECT_NEAR(d.x, e.x, 1e-4);
    EXPECT_NEAR(d.y, e.y, 1e-4);
    EXPECT_NEAR(d.z, e.z, 1e-4);
}

TEST(PerlinNoise, FarOffAndNonFinitePointsStayDefined) {
    const PerlinNoise noise(4, 5);
    const float big = std::numeric_limits<float>::max();
    const Vec3f far[] = {{big, -big, 1e20f}, {-3e9f, 5e12f, -1e30f}};
    for (const Vec3f& p : far) {
        const Vec3f d = noise.dfBm(p);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
    }
    // No crash and no out-of-range lattice index; the value itself is meaningless.
    noise.dfBm({std::numeric_limits<float>::infinity(), std::nanf(""), 0});
}

}  // namespace
