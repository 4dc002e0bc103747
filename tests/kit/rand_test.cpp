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

// On chosen outputs: random draws would meet the largest only once in about 2^24.
TEST(RandFloat, ConversionSpansZeroToJustBelowOne) {
    EXPECT_EQ(cinder::unitFloat(0), 0.0f);
    EXPECT_EQ(cinder::unitFloat(0xFFu), 0.0f);  // the low 8 bits are dropped
    EXPECT_EQ(cinder::unitFloat(0x100u), 0x1p-24f);
    EXPECT_EQ(cinder::unitFloat(0xFFFFFFFFu), 1.0f - 0x1p-24f);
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
