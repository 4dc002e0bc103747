// One level built the way the game's level load builds it, for the tests, the benchmark and the
// fuzz targets: the world on a 960 x 640 window, the rocket standing at the middle of the
// ground, its one engine fitted, switched off, with a full tank.
#pragma once

#include "engine.h"
#include "kit/assets.h"
#include "kit/json_tree.h"
#include "ship.h"
#include "viewport.h"
#include "world.h"

// A file from the assets folder that the program finds, read as the game reads it.
inline cinder::JsonTree assetJson(const char* name) { return cinder::JsonTree(cinder::app::loadAsset(name)); }

// What a level load does with the world, rocket and engine it has just built, in its order.
inline void fitLevel(Viewport& viewport, World& world, Ship& ship, Engine& engine) {
    world.setViewport(&viewport);
    ship.setPos({world.width() / 2, world.groundHeight()});
    ship.addEngine(&engine);
    engine.setFuel(engine.fuelCapacity());
}

// The world's scale is not set until its first update, as in the game.
struct Level {
    // The shipped level files.
    Level() : Level(assetJson("world1.json"), assetJson("ship2.json"), assetJson("engine2.json")) {}
    Level(const cinder::JsonTree& worldJson, const cinder::JsonTree& shipJson, const cinder::JsonTree& engineJson)
        : world(worldJson), ship(&world, shipJson), engine(&ship, engineJson) {
        fitLevel(viewport, world, ship, engine);
    }
    // The parts point at one another.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    Viewport viewport{{960, 640}};
    World world;
    Ship ship;
    Engine engine;
};
