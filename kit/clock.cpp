// Milliseconds on a steady clock, counted from static initialisation (the start of the program).
#include "kit/clock.h"

#include <chrono>

namespace cinder {
namespace {

const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

}  // namespace

long clock() {
    const auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace cinder
