// The global random generator: start-up seed, range and repeatability.
#include "kit/rand.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RandFloat, IsTheTop24BitsOfMt19937SeededWith310) {
    cinder::resetGlobalRand();
    std::mt19937 reference(310);
    for (int i = 0; i < 1000; ++i) {
        const float expected = static_cast<float>(reference() >> 8) / 16777216.0f;
        ASSERT_EQ(cinder::randFloat(), expected) << "draw " << i;
    }
}

TEST(RandFloat, StaysInZeroToOne) {
    cinder::resetGlobalRand(1);
    for (int i = 0; i < 100000; ++i) {
        const float r = cinder::randFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(RandFloat, ResetRepeatsTheSequence) {
    cinder::resetGlobalRand(77);
    const float first = cinder::randFloat();
    const float second = cinder::randFloat();
    cinder::resetGlobalRand(77);
    EXPECT_EQ(cinder::randFloat(), first);
    EXPECT_EQ(cinder::randFloat(), second);
}

}  // namespace
