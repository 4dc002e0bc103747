// A world for the flight tests: 1000 x 10000 world units on a 960 x 640 window, gravity -9.8,
// air density 0.02 at the ground and 0.001 at the top, ground at 400.
#pragma once

#include "kit/json_tree.h"
#include "viewport.h"
#include "world.h"

inline const char* const kTestWorldJson = R"({
  "width": 1000, "height": 10000, "defaultGravity": -9.8,
  "atmosphericDensityGround": 0.02, "atmosphericDensitySky": 0.001, "groundHeight": 400,
  "skyBand1": 7000, "skyBand2": 2500,
  "skyColours": [ {"r": 0, "g": 0, "b": 0}, {"r": 0, "g": 0, "b": 0},
                  {"r": 0, "g": 0, "b": 0}, {"r": 0, "g": 0, "b": 0} ]
})";

struct TestWorld {
    TestWorld() : world(cinder::JsonTree::parse(kTestWorldJson)) {
        world.setViewport(&viewport);
        world.update(0);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Viewport viewport{{960, 640}};
    World world;
};
