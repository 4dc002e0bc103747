// The program's one global random generator: MT19937 seeded with 310 at start.
#pragma once

#include <cstdint>

namespace cinder {

// Uniform in [0, 1); never returns 1.
float randFloat();
// The float one 32-bit output of the generator gives: its top 24 bits over 2^24, so the
// largest output gives 1 - 2^-24.
float unitFloat(std::uint32_t bits);
// Puts the global generator back to its start-up state (for repeatable tests).
void resetGlobalRand(std::uint32_t seed = 310);

}  // namespace cinder
