// The program's one global random generator; seeded once at start so every run spawns alike.
#include "kit/rand.h"

#include <random>

namespace cinder {
namespace {

std::mt19937& generator() {
    static std::mt19937 engine(310);
    return engine;
}

}  // namespace

float randFloat() { return unitFloat(static_cast<std::uint32_t>(generator()())); }

float unitFloat(std::uint32_t bits) {
    // The top 24 bits fill a float's mantissa exactly, so the largest result is 1 - 2^-24.
    return static_cast<float>(bits >> 8) * 0x1p-24f;
}

void resetGlobalRand(std::uint32_t seed) { generator().seed(seed); }

}  // namespace cinder
