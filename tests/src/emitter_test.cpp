// The particle step: gravity, move, floor bounce, damping, ageing, bounds, and the removal walk.
#include "emitter.h"

#include <gtest/gtest.h>

#include <vector>

using cinder::Rectd;
using cinder::Vec2d;
using cinder::Vec2f;

namespace {

// Emitter is abstract; this one draws nothing and lets the test see its list.
class BareEmitter : public Emitter {
public:
    // Emitter declares draw pure virtual, so an empty body is enough to make the class
    // constructible without touching any rendering.
    void draw() override {}
    // Hands out the emitter's own vector by reference, so the tests can read slots in order and
    // call shrink_to_fit on the real storage.
    std::vector<Particle>& list() { return particles; }
};

// 0.25 is exact in binary, so life minus kDt compares exactly against the expected values.
constexpr float kDt = 0.25f;
// Long enough that no particle given it dies within the few updates any test runs.
constexpr float kLongLife = 100.0f;

TEST(Emitter, EmptyUpdateRemovesNothingAndCallsNoCallback) {
    BareEmitter emitter;
    int calls = 0;
    emitter.setCallback([&](Particle&) { ++calls; });
    EXPECT_TRUE(emitter.empty());
    EXPECT_EQ(emitter.update(kDt), 0);
    EXPECT_EQ(calls, 0);
}

// Default gravity is taken as zero, as the landing test below also implies. The move takes y from
// 1 to -1, below the floor. The expected results fit this sequence: y-velocity flipped to 2 and
// halved to 1; position set to the old (0, 1) plus (1, 1); then both components halved again.
TEST(Emitter, WorkedBounceIsDampedTwice) {
    BareEmitter emitter;
    emitter.setBounds({-10, -10, 10, 10});
    emitter.setFloor(0);
    emitter.setDamping(0.5);
    Particle p({0, 1}, kLongLife);
    p.velocity = {1, -2};
    emitter.addParticle(p);

    EXPECT_EQ(emitter.update(kDt), 0);
    ASSERT_EQ(emitter.list().size(), 1u);
    EXPECT_EQ(emitter.list()[0].position, Vec2d(1, 2));
    EXPECT_EQ(emitter.list()[0].velocity, Vec2d(0.5, 0.5));
}

// The velocity gains exactly the gravity and the position exactly the velocity, whatever dt is;
// only life uses dt. For both dt values, (3, 10) goes to (3, 9).
TEST(Emitter, GravityAndMoveArePerUpdateNotPerSecond) {
    for (float dt : {0.01f, 0.5f}) {
        BareEmitter emitter;
        emitter.setDamping(0);
        emitter.setGravity({0, -1});
        emitter.addParticle(Particle({3, 10}, kLongLife));
        emitter.update(dt);
        EXPECT_EQ(emitter.list()[0].velocity, Vec2d(0, -1));
        EXPECT_EQ(emitter.list()[0].position, Vec2d(3, 9));
        EXPECT_EQ(emitter.list()[0].life, kLongLife - dt);
    }
}

// 6 - 1 lands on the floor at 5 and counts as a bounce. With damping 0 the velocity just flips to
// 1, and the position becomes the old 6 plus 1.
TEST(Emitter, ParticleLandingExactlyOnTheFloorBounces) {
    BareEmitter emitter;
    emitter.setDamping(0);
    emitter.setFloor(5);
    Particle p({0, 6}, kLongLife);
    p.velocity = {0, -1};
    emitter.addParticle(p);
    emitter.update(kDt);
    EXPECT_EQ(emitter.list()[0].velocity, Vec2d(0, 1));
    EXPECT_EQ(emitter.list()[0].position, Vec2d(0, 7));
}

// Without setFloor and setBounds nothing bounces and nothing is removed for its position.
TEST(Emitter, NoFloorAndNoBoundsUntilSet) {
    BareEmitter emitter;
    emitter.setDamping(0);
    // 1e12 is far outside any float-sized rectangle, yet the particle stays because no bounds are
    // set.
    Particle p({1e12, 0}, kLongLife);
    p.velocity = {0, -1};
    emitter.addParticle(p);
    EXPECT_EQ(emitter.update(kDt), 0);
    EXPECT_EQ(emitter.list()[0].position, Vec2d(1e12, -1));
    EXPECT_FALSE(emitter.isOutOfBounds({-1e30f, 1e30f}));
}

TEST(Emitter, LifeRunningOutExactlyIsRemoved) {
    BareEmitter emitter;
    emitter.addParticle(Particle({0, 0}, kDt));
    emitter.addParticle(Particle({0, 0}, kDt + 1e-6f));
    // Life reaching exactly 0 removes the particle. 0.25 + 1e-6 is still a distinct float, so the
    // second particle survives with a tiny positive life.
    EXPECT_EQ(emitter.update(kDt), 1);
    ASSERT_EQ(emitter.list().size(), 1u);
    EXPECT_GT(emitter.list()[0].life, 0.0f);
}

TEST(Emitter, BoundsAreStrictAndNotNormalised) {
    struct Case {
        Rectd bounds;
        Vec2f point;
        bool outside;
    };
    // Edges are inclusive on all four sides. A rectangle given with x1 > x2 or y1 > y2 is not
    // swapped into order, so every point counts as outside it, even a corner such as (10, 20).
    const Case cases[] = {
        {{0, 0, 10, 20}, {0, 5}, false},       {{0, 0, 10, 20}, {10, 5}, false},
        {{0, 0, 10, 20}, {5, 0}, false},       {{0, 0, 10, 20}, {5, 20}, false},
        {{0, 0, 10, 20}, {0, 20}, false},      {{0, 0, 10, 20}, {-0.001f, 5}, true},
        {{0, 0, 10, 20}, {10.001f, 5}, true},  {{0, 0, 10, 20}, {5, -0.001f}, true},
        {{0, 0, 10, 20}, {5, 20.001f}, true},  {{10, 0, 0, 20}, {5, 5}, true},
        {{0, 20, 10, 0}, {5, 5}, true},        {{10, 20, 0, 0}, {10, 20}, true},
    };
    for (const Case& c : cases) {
        BareEmitter emitter;
        emitter.setBounds(c.bounds);
        EXPECT_EQ(emitter.isOutOfBounds(c.point), c.outside)
            << "(" << c.point.x << ", " << c.point.y << ") in (" << c.bounds.x1 << ", " << c.bounds.y1 << ", "
            << c.bounds.x2 << ", " << c.bounds.y2 << ")";
    }
}

// The test is made on the position rounded to single precision: 10 + 1e-7 counts as 10.
TEST(Emitter, ParticleOnTheBorderStaysAndOneOutsideIsRemoved) {
    BareEmitter emitter;
    emitter.setBounds({0, 0, 10, 10});
    // Float spacing near 10 is about 1e-6, so 10 + 1e-7 rounds to 10, which sits on the edge.
    emitter.addParticle(Particle({10, 10 + 1e-7}, kLongLife));
    emitter.addParticle(Particle({10, 10.5}, kLongLife));
    EXPECT_EQ(emitter.update(kDt), 1);
    ASSERT_EQ(emitter.list().size(), 1u);
    EXPECT_EQ(emitter.list()[0].position, Vec2d(10, 10 + 1e-7));
}

// Each particle is tagged by its position's x; the callback counts its steps in `noise`.
TEST(Emitter, RemovalMovesTheLastParticleInAndStepsItInTheSameUpdate) {
    struct Case {
        std::vector<bool> dies;
        std::vector<double> survivors;  // tags, in slot order
    };
    // First case traced: slot 0 dies and the last particle, 3, moves in and is stepped there. Then
    // slot 1 dies and 2 moves in. That leaves {3, 2}, and each survivor is stepped once.
    const Case cases[] = {
        {{true, true, false, false}, {3, 2}},
        {{false, false, true}, {0, 1}},
        {{false, true, true}, {0}},
        {{true, false}, {1}},
        {{true}, {}},
        {{true, false, true, false, true}, {3, 1}},
    };
    for (const Case& c : cases) {
        BareEmitter emitter;
        emitter.setCallback([](Particle& p) { p.noise += 1; });
        for (std::size_t i = 0; i < c.dies.size(); ++i) {
            emitter.addParticle(Particle({static_cast<double>(i), 0}, c.dies[i] ? kDt : kLongLife));
        }
        const int removed = emitter.update(kDt);

        // The return value is the number removed, so it must equal the particles added minus the
        // survivors.
        EXPECT_EQ(removed, static_cast<int>(c.dies.size() - c.survivors.size()));
        std::vector<double> tags;
        for (const Particle& p : emitter.list()) {
            tags.push_back(p.position.x);
            EXPECT_EQ(p.noise, 1.0f) << "particle " << p.position.x << " stepped other than once";
        }
        EXPECT_EQ(tags, c.survivors);
    }
}

// The list is full when the callback adds to it, so it moves: the particle being stepped, and
// the callback's own reference to it, must survive that. The added particle joins the end and
// is stepped in the same update, whether or not the one before it dies.
TEST(Emitter, CallbackMayAddParticles) {
    for (const bool firstDies : {false, true}) {
        BareEmitter emitter;
        emitter.setDamping(0);
        emitter.setGravity({0, -1});
        emitter.addParticle(Particle({1, 10}, firstDies ? kDt : kLongLife));
        // Capacity now equals the size of 1, so the callback's addParticle must reallocate while
        // the first particle is being stepped.
        emitter.list().shrink_to_fit();
        bool added = false;
        emitter.setCallback([&](Particle& p) {
            if (!added) emitter.addParticle(Particle({2, 20}, kLongLife));
            added = true;
            p.noise += 1;
        });

        EXPECT_EQ(emitter.update(kDt), firstDies ? 1 : 0);
        std::vector<Vec2d> positions;
        for (const Particle& p : emitter.list()) {
            positions.push_back(p.position);
            EXPECT_EQ(p.noise, 1.0f) << "particle " << p.position.x << " stepped other than once";
        }
        const std::vector<Vec2d> expected =
            firstDies ? std::vector<Vec2d>{{2, 19}} : std::vector<Vec2d>{{1, 9}, {2, 19}};
        EXPECT_EQ(positions, expected) << (firstDies ? "first dies" : "first lives");
    }
}

TEST(Emitter, AddParticleIgnoresTheLimit) {
    BareEmitter emitter;
    // The limit is stored but addParticle does not check it; two calls give two particles.
    emitter.setMaxParticles(1);
    emitter.addParticle(Particle({0, 0}, 1));
    emitter.addParticle(Particle({0, 0}, 1));
    EXPECT_EQ(emitter.list().size(), 2u);
}

TEST(Emitter, DampingOfOneStopsEveryParticleEvenAfterABounce) {
    BareEmitter emitter;
    // A damping of 1 zeroes velocity. The falling particle bounces off the floor first, and the
    // flying one does not, yet both end at rest.
    emitter.setDamping(1);
    emitter.setFloor(0);
    emitter.setGravity({0, -3});
    Particle falling({0, 1}, kLongLife);
    falling.velocity = {2, -5};
    emitter.addParticle(falling);
    Particle flying({0, 50}, kLongLife);
    flying.velocity = {7, 9};
    emitter.addParticle(flying);
    emitter.update(kDt);
    for (const Particle& p : emitter.list()) EXPECT_EQ(p.velocity, Vec2d(0, 0));
}

}  // namespace
