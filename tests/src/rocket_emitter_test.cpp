// The rocket exhaust: configuration from the world, the noise push, spawning and drawing.
#include "rocket_emitter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "kit/clock.h"
#include "kit/rand.h"
#include "support/gl_recorder.h"

using cinder::Vec2d;
using cinder::Vec3f;

namespace {

// Lets a test see the list and the settings, and fix the noise seed that the clock picks.
class ExposedExhaust : public RocketEmitter {
public:
    using RocketEmitter::RocketEmitter;
    std::vector<Particle>& list() { return particles; }
    void reseed(std::int32_t seed) { noiseGenerator.setSeed(seed); }
    float time() const { return noiseTime; }
    double pushLength() const { return strength; }
    double dampingValue() const { return damping; }
    cinder::Vec2d gravityValue() const { return gravity; }
    int limit() const { return maxParticles; }
    cinder::Vec3f derivativeAt(const cinder::Vec3f& p) const { return noiseGenerator.dfBm(p); }
};

class RocketEmitterTest : public ::testing::Test {
protected:
    TestWorld w;
    ExposedExhaust exhaust{&w.world};
};

TEST_F(RocketEmitterTest, TakesItsSettingsFromTheWorld) {
    EXPECT_EQ(exhaust.dampingValue(), w.world.density(0.0));
    EXPECT_EQ(exhaust.gravityValue(), Vec2d(0, -9.8));
    EXPECT_EQ(exhaust.pushLength(), 4.0);
    EXPECT_EQ(exhaust.time(), 0.0f);
    EXPECT_EQ(exhaust.limit(), -1);
    // Bounds (0, 0, 1000, 10000): the border is inside.
    EXPECT_FALSE(exhaust.isOutOfBounds({1000, 10000}));
    EXPECT_TRUE(exhaust.isOutOfBounds({1000.5f, 5000}));
    EXPECT_TRUE(exhaust.isOutOfBounds({500, -0.5f}));
}

TEST_F(RocketEmitterTest, NoiseTimeGrowsByTenPerUpdateWhateverTheStep) {
    exhaust.update(0.001f);
    exhaust.update(5.0f);
    EXPECT_EQ(exhaust.time(), 20.0f);
}

// The first update samples at a third coordinate of 10 * 0.01; the push comes before gravity,
// and the particle is damped once in the callback and once in the base step.
TEST_F(RocketEmitterTest, FirstUpdateStirsWithTheNoiseAtTimePointOne) {
    exhaust.reseed(2024);
    const Vec2d start(123.4, 567.8);
    exhaust.addParticle(Particle(start, 1.0f));
    exhaust.update(0.01f);

    const cinder::PerlinNoise reference(4, 2024);
    const Vec3f d = reference.dfBm({123.4f * 0.01f, 567.8f * 0.01f, 10.0f * 0.01f});
    const double keep = 1 - w.world.density(0.0);
    const Vec2d velocity = (noisePush(d, 4.0f) * keep + Vec2d(0, -9.8)) * keep;
    const Particle& p = exhaust.list().at(0);
    EXPECT_EQ(p.noise, d.z);
    EXPECT_DOUBLE_EQ(p.velocity.x, velocity.x);
    EXPECT_DOUBLE_EQ(p.velocity.y, velocity.y);
}

// Falling 50 a step from just above the ground (400), the particle ends the step above it,
// rising: it bounced on the world's ground, not on the floor's default of 0.
TEST_F(RocketEmitterTest, ParticlesBounceOnTheWorldsGround) {
    exhaust.reseed(2024);
    Particle falling({500, 401}, 1.0f);
    falling.velocity = {0, -50};
    exhaust.addParticle(falling);
    exhaust.update(0.01f);
    const Particle& p = exhaust.list().at(0);
    EXPECT_GT(p.position.y, 400.0);
    EXPECT_GT(p.velocity.y, 0.0);
}

// An exhaust built now, with the clock read just before and after its construction.
struct TimedExhaust {
    long clockBefore, clockAfter;
    std::unique_ptr<ExposedExhaust> exhaust;
};

TimedExhaust buildExhaust(World& world) {
    TimedExhaust built;
    built.clockBefore = cinder::clock();
    built.exhaust = std::make_unique<ExposedExhaust>(&world);
    built.clockAfter = cinder::clock();
    return built;
}

// Two exhausts built at two clock readings carry the noise fields of those two seeds.
TEST(RocketEmitterSeed, EachExhaustSeedsItsNoiseWithTheClockAtConstruction) {
    TestWorld w;
    std::vector<TimedExhaust> exhausts;
    while (exhausts.size() < 2) {
        TimedExhaust built = buildExhaust(w.world);
        const bool sameReading = built.clockBefore == built.clockAfter;
        if (sameReading && (exhausts.empty() || built.clockBefore != exhausts[0].clockBefore)) {
            exhausts.push_back(std::move(built));
        }
    }
    const Vec3f point(1.234f, 5.678f, 0.1f);
    for (const TimedExhaust& built : exhausts) {
        const cinder::PerlinNoise reference(4, static_cast<std::int32_t>(built.clockBefore));
        EXPECT_EQ(built.exhaust->derivativeAt(point), reference.dfBm(point)) << "clock " << built.clockBefore;
    }
}

TEST(NoisePush, IsTheDirectionScaledToTheStrength) {
    struct Case {
        Vec3f derivative;
        float strength;
        Vec2d push;
    };
    const Case cases[] = {
        {{3, 4, 9}, 4, {2.4, 3.2}},
        {{-0.5f, 0, 0}, 4, {-4, 0}},
        {{0, 1e-3f, 0}, 2, {0, 2}},
        // No direction: no push rather than NaN.
        {{0, 0, 0.7f}, 4, {0, 0}},
        // x² underflows to 0 in single precision.
        {{1e-30f, -1e-30f, 0}, 4, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2d push = noisePush(c.derivative, c.strength);
        EXPECT_NEAR(push.x, c.push.x, 1e-6) << c.derivative.x << ", " << c.derivative.y;
        EXPECT_NEAR(push.y, c.push.y, 1e-6) << c.derivative.x << ", " << c.derivative.y;
    }
}

// Each component is rounded to single precision on its way: 0.1 arrives as 0.100000001490116,
// also where the compiler would vectorise the two round trips away (cmake/compiler_checks.cmake).
TEST(NoisePush, ComponentsPassThroughSinglePrecision) {
    const double tenth = static_cast<float>(0.1);
    EXPECT_EQ(noisePush({0.5f, 0, 0}, 0.1), Vec2d(tenth, 0));
    EXPECT_EQ(noisePush({0, -2, 0}, 0.1), Vec2d(0, -tenth));
}

TEST_F(RocketEmitterTest, SpawnDrawsLifeThenHeightThenOffsetInTheBox) {
    cinder::resetGlobalRand();
    const float a = cinder::randFloat();
    const float b = cinder::randFloat();
    const float c = cinder::randFloat();
    cinder::resetGlobalRand();
    exhaust.emit(100, 500, 20, 60);

    const Particle& p = exhaust.list().at(0);
    EXPECT_EQ(p.life, static_cast<float>((a - 0.5) / 2 + 0.33));
    EXPECT_EQ(p.position.y, (30.0 + 500) + b * 12.0f);
    EXPECT_EQ(p.position.x, c * 10.0f + 100.0);
    EXPECT_EQ(p.velocity, Vec2d(0, 0));
    EXPECT_EQ(p.noise, 0.0f);
}

TEST_F(RocketEmitterTest, SpawnsStayInTheBoxAndLiveUnderSixTenthsOfASecond) {
    cinder::resetGlobalRand();
    for (int i = 0; i < 5000; ++i) exhaust.emit(100, 500, 20, 60);
    ASSERT_EQ(exhaust.list().size(), 5000u);  // no limit by default
    for (const Particle& p : exhaust.list()) {
        ASSERT_GE(p.life, 0.08f);
        ASSERT_LT(p.life, 0.58f);
        ASSERT_GE(p.position.x, 100.0);
        ASSERT_LE(p.position.x, 110.0);
        ASSERT_GE(p.position.y, 530.0);
        ASSERT_LE(p.position.y, 542.0);
    }
}

TEST_F(RocketEmitterTest, RefusedSpawnDrawsNoRandomNumber) {
    ExposedExhaust reference(&w.world);
    cinder::resetGlobalRand();
    reference.emit(0, 500, 20, 60);
    reference.emit(0, 500, 20, 60);

    cinder::resetGlobalRand();
    exhaust.setMaxParticles(1);
    exhaust.emit(0, 500, 20, 60);
    exhaust.emit(0, 500, 20, 60);
    EXPECT_EQ(exhaust.list().size(), 1u);
    exhaust.setMaxParticles(2);
    exhaust.emit(0, 500, 20, 60);

    ASSERT_EQ(exhaust.list().size(), 2u);
    EXPECT_EQ(exhaust.list()[1].position, reference.list()[1].position);
    EXPECT_EQ(exhaust.list()[1].life, reference.list()[1].life);
}

TEST_F(RocketEmitterTest, DrawWithNoParticlesStillSetsUpThePoints) {
    glrec::reset();
    exhaust.draw();
    std::vector<std::string> names;
    for (const glrec::Call& call : glrec::calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glPointSize", "glEnable", "glBegin", "glEnd"}));
    EXPECT_EQ(glrec::calls()[0].args, std::vector<double>{5});
    EXPECT_EQ(glrec::calls()[1].args, std::vector<double>{GL_POINT_SMOOTH});
    EXPECT_EQ(glrec::calls()[2].args, std::vector<double>{GL_POINTS});
}

TEST_F(RocketEmitterTest, DrawColoursEachPointByNoiseLifeAndSideways) {
    Particle still({500, 5000}, 0.5f);
    exhaust.addParticle(still);
    Particle moving({100, 1000}, 0.3f);
    moving.noise = 0.6f;
    moving.velocity = {6, -2};
    exhaust.addParticle(moving);

    glrec::reset();
    exhaust.draw();
    const auto batches = glrec::batches(GL_POINTS);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 2u);

    const glrec::Vertex& first = batches[0][0];
    EXPECT_EQ(first.color.r, 0.5f);
    EXPECT_EQ(first.color.g, static_cast<float>(0.5f / 10.0));
    EXPECT_EQ(first.color.b, 0.5f);
    EXPECT_EQ(first.x, 479.0f);  // 500 / (1000 / 960) lands just below 480
    EXPECT_EQ(first.y, 320.0f);

    const glrec::Vertex& second = batches[0][1];
    EXPECT_EQ(second.color.r, 0.6f * 0.5f + 0.5f);
    EXPECT_EQ(second.color.g, static_cast<float>(0.3f / 10.0));
    EXPECT_EQ(second.color.b, 1.0f);  // passed unclamped: 6 / 12 + 0.5
    const cinder::Vec2i pixel = w.world.toScreen({100, 1000});
    EXPECT_EQ(second.x, static_cast<float>(pixel.x));
    EXPECT_EQ(second.y, static_cast<float>(pixel.y));
}

}  // namespace
