// Fuzzes the ship file: a ship built from any bytes on the shipped world, with the shipped
// engine, flown for a few frames. Only the kit's own exceptions count as the game refusing it.
#include "level_flight.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::flyWithFuzzedFile(data, size, [](const cinder::JsonTree& ship) {
        fuzz::flyLevel(fuzz::shippedWorld(), ship, fuzz::shippedEngine());
    });
}
