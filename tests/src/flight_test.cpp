// The shipped level files make a playable flight: from the ground with a full tank, holding the
// key climbs for several seconds, the tank runs dry below the top of the world, and the rocket
// falls back and lands. Reads the staged assets, as the game does.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine.h"
#include "kit/json_tree.h"
#include "ship.h"
#include "support/gl_recorder.h"
#include "support/level.h"
#include "world.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerSecond = 60;

struct Flight {
    int dryFrame = -1;   // first frame with the tank empty
    int peakFrame = 0;   // frame of the greatest altitude
    int landFrame = -1;  // first frame below the ground
    double peak = 0;
    double altitudeWhenDry = 0;
    bool leftTheTop = false;
};

// Holds the key from the first frame until the ship lands, leaves the top or a minute passes.
Flight holdTheKey(Level& level) {
    Flight flight;
    flight.peak = level.ship.altitude();
    level.ship.setThrusting(true);
    for (int frame = 1; frame <= 60 * kFramesPerSecond; ++frame) {
        level.world.update(kFrame);
        level.ship.update(kFrame);
        const double altitude = level.ship.altitude();
        if (flight.dryFrame < 0 && level.ship.fuel() <= 0) {
            flight.dryFrame = frame;
            flight.altitudeWhenDry = altitude;
        }
        if (altitude > flight.peak) {
            flight.peak = altitude;
            flight.peakFrame = frame;
        }
        if (altitude > level.world.height()) {
            flight.leftTheTop = true;
            return flight;
        }
        if (altitude < level.world.groundHeight()) {
            flight.landFrame = frame;
            return flight;
        }
    }
    return flight;
}

TEST(Flight, HoldingTheKeyClimbsRunsDryBelowTheTopAndLandsAgain) {
    Level level;
    const double height = level.world.height();
    const Flight flight = holdTheKey(level);

    EXPECT_FALSE(flight.leftTheTop);
    ASSERT_GT(flight.dryFrame, 0) << "the tank never ran dry";
    EXPECT_LT(flight.altitudeWhenDry, height);
    EXPECT_GE(flight.peak, 0.5 * height);
    EXPECT_LE(flight.peak, 0.9 * height);
    EXPECT_GT(flight.peakFrame, flight.dryFrame) << "coasts up after the burn";
    // The climb takes a few seconds, not a moment and not forever.
    EXPECT_GE(flight.peakFrame, 5 * kFramesPerSecond);
    EXPECT_LE(flight.peakFrame, 15 * kFramesPerSecond);
    ASSERT_GT(flight.landFrame, 0) << "never came down";
    EXPECT_LE(flight.landFrame, 30 * kFramesPerSecond);
}

TEST(Flight, FullTankLiftsOffInTheFirstFrame) {
    Level level;
    level.ship.setThrusting(true);
    level.ship.update(kFrame);
    EXPECT_GT(level.ship.altitude(), level.world.groundHeight());
    // More than gravity: thrust over weight at least 1.2.
    EXPECT_GT(level.engine.thrust() / level.ship.totalMass(), -1.2 * level.world.gravity().y);
}

// Without thrust the resting ship drops below the ground in one step, and the game lands it.
TEST(Flight, RestingShipSinksBelowTheGroundInOneStep) {
    Level level;
    level.ship.update(kFrame);
    EXPECT_LT(level.ship.altitude(), level.world.groundHeight());
}

TEST(Flight, RocketAndExhaustShowOnTheWindow) {
    Level level;
    level.world.update(kFrame);
    level.ship.setThrusting(true);
    for (int frame = 0; frame < 10; ++frame) level.ship.update(kFrame);
    glrec::reset();
    level.ship.draw();

    const std::vector<glrec::Vertex> outline = glrec::batches(GL_LINES).at(0);
    ASSERT_FALSE(outline.empty());
    auto byX = [](const glrec::Vertex& a, const glrec::Vertex& b) { return a.x < b.x; };
    auto byY = [](const glrec::Vertex& a, const glrec::Vertex& b) { return a.y < b.y; };
    const auto [left, right] = std::minmax_element(outline.begin(), outline.end(), byX);
    const auto [top, bottom] = std::minmax_element(outline.begin(), outline.end(), byY);
    EXPECT_GE(right->x - left->x, 12.0f);
    EXPECT_GE(bottom->y - top->y, 30.0f);
    EXPECT_LE(bottom->y - top->y, 80.0f);
    EXPECT_GE(top->y, 0.0f);
    EXPECT_LE(bottom->y, 640.0f);

    const std::vector<glrec::Vertex> exhaust = glrec::batches(GL_POINTS).at(0);
    EXPECT_GE(exhaust.size(), 50u);
    for (const glrec::Vertex& p : exhaust) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 960 && p.y >= 0 && p.y <= 640) << p.x << ", " << p.y;
    }
}

// Four colours for the three gradients, with both band edges inside the world, in order, and
// the ground below them.
TEST(Flight, SkyBandsLieInsideTheWorld) {
    Level level;
    const cinder::JsonTree worldJson = assetJson("world1.json");
    const double band1 = worldJson.getValueForKey<double>("skyBand1");
    const double band2 = worldJson.getValueForKey<double>("skyBand2");
    EXPECT_EQ(level.world.skyColours().size(), 4u);
    EXPECT_LT(level.world.groundHeight(), band2);
    EXPECT_LT(band2, band1);
    EXPECT_LT(band1, level.world.height());
}

}  // namespace
