// Fuzzes the world file: a world built from any bytes, with the shipped ship and engine flown
// in it for a few frames. Only the kit's own exceptions count as the game refusing the file.
#include "level_flight.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::flyWithFuzzedFile(data, size, [](const cinder::JsonTree& world) {
        fuzz::flyLevel(world, fuzz::shippedShip(), fuzz::shippedEngine());
    });
}
