// Shared by the world, ship and engine fuzz targets: the shipped level files, and a short
// flight of one level built, stepped and drawn the way the game does it. Each target replaces
// one of the three files with the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/json_tree.h"
#include "ship.h"
#include "support/gl_recorder.h"
#include "support/level.h"
#include "world.h"

namespace fuzz {

// A shipped file from the source tree.
inline cinder::JsonTree shippedLevelFile(const char* name) {
    const std::string path = std::string(VORN_ASSETS_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::abort();
    }
    return cinder::JsonTree::parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// Each parsed once for the whole run.
inline const cinder::JsonTree& shippedWorld() {
    static const cinder::JsonTree tree = shippedLevelFile("world1.json");
    return tree;
}
inline const cinder::JsonTree& shippedShip() {
    static const cinder::JsonTree tree = shippedLevelFile("ship2.json");
    return tree;
}
inline const cinder::JsonTree& shippedEngine() {
    static const cinder::JsonTree tree = shippedLevelFile("engine2.json");
    return tree;
}

// One frame of the flight: the step in seconds, the window size in pixels at that update and
// whether the key is held.
struct Frame {
    float dt;
    cinder::Vec2i window;
    bool thrusting;
};

// Steady frames, a repeated time stamp, stalls, a minimised and a one-pixel window, and the
// engine switched off near the end so the exhaust dies down on its own. Few frames, so that
// every input costs bounded work whatever values it holds.
inline const Frame kFrames[] = {
    {1.0f / 60, {960, 640}, true}, {1.0f / 60, {960, 640}, true}, {0.0f, {960, 640}, true},
    {0.5f, {0, 0}, true},          {1.0f / 60, {1, 1}, true},     {4.0f, {960, 640}, true},
    {1.0f / 60, {960, 640}, false}, {1.0f / 60, {960, 640}, false},
};

// Builds the level as a level load does, then steps and draws each frame.
inline void flyLevel(const cinder::JsonTree& worldJson, const cinder::JsonTree& shipJson,
                     const cinder::JsonTree& engineJson) {
    Level level(worldJson, shipJson, engineJson);
    World& world = level.world;
    Ship& ship = level.ship;

    for (const Frame& frame : kFrames) {
        level.viewport.setSize(frame.window);
        ship.setThrusting(frame.thrusting);
        world.update(frame.dt);
        ship.update(frame.dt);
        world.draw();
        ship.draw();
        world.toScreen(ship.pos());
        // The recorder keeps every call; one frame's worth is plenty.
        glrec::reset();
    }
}

// The fuzzer's bytes as one of the level files, or nothing when they do not parse.
template <typename Fly>
int flyWithFuzzedFile(const std::uint8_t* data, std::size_t size, Fly fly) {
    try {
        const cinder::JsonTree fuzzed =
            cinder::JsonTree::parse(std::string(reinterpret_cast<const char*>(data), size));
        fly(fuzzed);
    } catch (const cinder::Exception&) {
        // A file the game refuses with its own report is the expected way to fail.
    }
    return 0;
}

}  // namespace fuzz
