// Fuzzes the engine file: an engine built from any bytes on the shipped ship and world, fired
// for a few frames. Only the kit's own exceptions count as the game refusing the file.
#include "level_flight.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::flyWithFuzzedFile(data, size, [](const cinder::JsonTree& engine) {
        fuzz::flyLevel(fuzz::shippedWorld(), fuzz::shippedShip(), engine);
    });
}
