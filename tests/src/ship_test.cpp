// The ship: loading, the flight step (gravity, thrust, drag, the move), its engines, and the
// outline drawing.
#include "ship.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine.h"
#include "flight_fixture.h"
#include "support/gl_recorder.h"

using cinder::JsonTree;
using cinder::Vec2d;

namespace {

// The fixture ship: dry mass 10, drag coefficient 0.2 and a three-point outline. Each mesh point
// is raised by half a unit, then scaled by xScale and yScale. With the ship at (100, 50), point
// [1, 0] becomes (1 * 10, 0.5 * 20) = (10, 10) and lands at (110, 60).
const char* const kShipJson = R"({"width": 20, "height": 60, "mass": 10, "Cd": 0.2,
  "xScale": 10, "yScale": 20, "mesh": [[1, 0], [0, -0.5], [-1, 0]]})";
// Thrust 300 while on; 0.1 of fuel per 1/60 s step.
const char* const kEngineJson = R"({"engineMass": 5, "fuelCapacity": 30, "startingFuel": 10,
  "thrustForce": 600, "engineEfficiency": 0.5, "fuelRate": 0.01})";
// One step at 60 frames per second, kept in single precision like the ship's own step;
// expectations cast it to double so their arithmetic matches.
constexpr float kDt = 1.0f / 60;
constexpr double kGravity = -9.8;

// A copy's engines would still point back to the original ship.
static_assert(!std::is_copy_constructible_v<Ship> && !std::is_copy_assignable_v<Ship>, "Ship is copyable");

// Converts every character of the text, values included. Each char goes through unsigned char
// first, because toupper and tolower are undefined for negative values other than EOF.
std::string withCase(std::string text, int (*convert)(int)) {
    std::transform(text.begin(), text.end(), text.begin(), [convert](unsigned char c) { return char(convert(c)); });
    return text;
}

// The fixture ship with only its mesh replaced; the mesh text is spliced in raw, so it must
// already be valid JSON.
std::string shipWithMesh(const std::string& mesh) {
    return R"({"width": 20, "height": 60, "mass": 10, "Cd": 0.2, "xScale": 10, "yScale": 20, "mesh": )" + mesh +
           "}";
}

// The names of the recorded calls, in order.
std::vector<std::string> callNames() {
    // Kept in call order, so tests can compare positions and count calls between two names.
    std::vector<std::string> names;
    for (const glrec::Call& call : glrec::calls()) names.push_back(call.name);
    return names;
}

// Resets the recorder first so only this draw is seen, then takes the first line batch. at(0)
// throws when the draw sent no line batch.
std::vector<glrec::Vertex> outlineOf(Ship& ship) {
    glrec::reset();
    ship.draw();
    return glrec::batches(GL_LINES).at(0);
}

// The world is declared before the ship, so it is built first and destroyed last, outliving the
// pointer the ship holds.
class ShipTest : public ::testing::Test {
protected:
    TestWorld w;
    Ship ship{&w.world, JsonTree::parse(kShipJson)};
};

TEST_F(ShipTest, StartsAtRestWithItsDryMass) {
    EXPECT_EQ(ship.totalMass(), 10.0);
    EXPECT_EQ(ship.acceleration(), Vec2d(0, 0));
    EXPECT_EQ(ship.drag(), Vec2d(0, 0));
    EXPECT_EQ(ship.velocity(), Vec2d(0, 0));
    EXPECT_EQ(ship.pos(), Vec2d(0, 0));
    EXPECT_EQ(ship.size(), Vec2d(20, 60));
    EXPECT_EQ(ship.world(), &w.world);
    EXPECT_EQ(ship.fuel(), 0.0);
    EXPECT_EQ(ship.enginesMass(), 0.0);
}

TEST_F(ShipTest, KeysMatchWithoutRegardToCase) {
    ship.setPos({500, 5000});
    const std::vector<glrec::Vertex> outline = outlineOf(ship);
    // The reference outline was taken before this step, so it and each other ship's outline are
    // drawn from the same position.
    ship.update(kDt);
    for (int (*convert)(int) : {::toupper, ::tolower}) {
        Ship other(&w.world, JsonTree::parse(withCase(kShipJson, convert)));
        other.setPos({500, 5000});
        EXPECT_EQ(other.size(), ship.size());
        EXPECT_EQ(other.totalMass(), ship.totalMass());
        const std::vector<glrec::Vertex> otherOutline = outlineOf(other);
        ASSERT_EQ(otherOutline.size(), outline.size());
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_EQ(otherOutline[i].x, outline[i].x);
            EXPECT_EQ(otherOutline[i].y, outline[i].y);
        }
        // Both ships take one step from rest at the same place, so equal velocities show that the
        // differently cased Cd key was read as 0.2.
        other.update(kDt);
        EXPECT_EQ(other.velocity(), ship.velocity());  // same Cd
    }
}

TEST_F(ShipTest, EveryKeyIsMandatoryAndEveryMeshPointNeedsTwoNumbers) {
    const JsonTree full = JsonTree::parse(kShipJson);
    // Leaves out one key per pass and gives every other key the value 1, or an empty array for the
    // mesh, so only the missing key can make the constructor throw.
    for (const JsonTree& skipped : full) {
        std::string text = "{";
        for (const JsonTree& key : full) {
            if (key.getKey() == skipped.getKey()) continue;
            // After the opening brace the text has length 1, so no comma goes before the first
            // key.
            text += (text.size() > 1 ? ", \"" : "\"") + key.getKey() + (key.getKey() == "mesh" ? "\": []" : "\": 1");
        }
        text += "}";
        EXPECT_THROW(Ship(&w.world, JsonTree::parse(text)), JsonTree::ExcChildNotFound) << skipped.getKey();
    }
    // The second point has one number, so its entry 1 cannot be found.
    EXPECT_THROW(Ship(&w.world, JsonTree::parse(shipWithMesh("[[1, 0], [2]]"))), JsonTree::ExcChildNotFound);
    EXPECT_THROW(Ship(&w.world, JsonTree::parse(shipWithMesh("[[1, \"up\"]]"))), JsonTree::ExcNonConvertible);
    // Entry 1 is read before entry 0: a lone entry that does not convert is never reached.
    EXPECT_THROW(Ship(&w.world, JsonTree::parse(shipWithMesh("[[\"up\"]]"))), JsonTree::ExcChildNotFound);
}

TEST_F(ShipTest, MeshEntriesPastTheSecondAreIgnored) {
    // Extra entries 7, 8 and 9 must change nothing; two points give one segment, that is two
    // vertices.
    Ship longer(&w.world, JsonTree::parse(shipWithMesh("[[1, 0, 7], [0, -0.5, 8, 9]]")));
    Ship plain(&w.world, JsonTree::parse(shipWithMesh("[[1, 0], [0, -0.5]]")));
    const std::vector<glrec::Vertex> a = outlineOf(longer);
    const std::vector<glrec::Vertex> b = outlineOf(plain);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

TEST_F(ShipTest, ShipAtRestFallsAndMovesInTheSameStep) {
    ship.setPos({500, 400});
    ship.update(kDt);
    // At rest there is no drag, yet the expected velocity carries a (1 - Cd) factor: 0.8 * -9.8 /
    // 60 ≈ -0.1307. The position then moves by that velocity itself, with no further dt factor.
    const double vy = ((1 - 0.2) * kGravity) * static_cast<double>(kDt);
    EXPECT_EQ(ship.acceleration(), Vec2d(0, kGravity));
    EXPECT_EQ(ship.drag(), Vec2d(0, 0));
    EXPECT_EQ(ship.velocity(), Vec2d(0, vy));
    EXPECT_EQ(ship.pos(), Vec2d(500, 400 + vy));
    // The fixture's ground is at 400, and the ship starts on it.
    EXPECT_LT(ship.altitude(), w.world.groundHeight());
    EXPECT_EQ(ship.totalMass(), 10.0);
}

TEST_F(ShipTest, ThrustOverTheMassAfterTheBurnIsAddedToBothComponents) {
    Engine engine(&ship, JsonTree::parse(kEngineJson));
    ship.addEngine(&engine);
    ship.setPos({500, 400});
    ASSERT_TRUE(ship.setThrusting(true));
    ship.update(kDt);

    // Thrust 600 * 0.5 = 300, and the burn is 600 * 0.01 / 60 = 0.1. The mass after the burn is 10
    // + 5 + 9.9 = 24.9, giving 300 / 24.9 ≈ 12.05 on each component.
    const double mass = 10 + 5 + (10 - static_cast<double>(kDt) * 600 * 0.01);
    EXPECT_DOUBLE_EQ(ship.totalMass(), mass);
    EXPECT_DOUBLE_EQ(ship.acceleration().x, 300 / mass);
    EXPECT_DOUBLE_EQ(ship.acceleration().y, kGravity + 300 / mass);
    // The x acceleration is nonzero, yet velocity and position in x stay put, as asserted here.
    EXPECT_EQ(ship.velocity().x, 0.0);
    EXPECT_EQ(ship.pos().x, 500.0);
    EXPECT_GT(ship.altitude(), 400.0);
}

// Drag = k v |v| with k = density(altitude before the move) * Cd; subtracting it opposes the
// motion, undivided by the mass.
TEST_F(ShipTest, DragOpposesClimbingAndFalling) {
    for (bool climbing : {true, false}) {
        // Each pass uses a fresh ship with its own engine, so the climbing run leaves nothing
        // behind for the falling one.
        Ship s(&w.world, JsonTree::parse(kShipJson));
        Engine engine(&s, JsonTree::parse(kEngineJson));
        s.addEngine(&engine);
        s.setPos({500, 5000});
        s.setThrusting(climbing);
        // Thirty steps build enough speed for the drag to be measurable.
        for (int i = 0; i < 30; ++i) s.update(kDt);
        // Velocity and density are read before the measured step, because drag uses the state
        // before the move.
        const double v = s.velocity().y;
        const double k = w.world.density(s.altitude()) * 0.2;
        const double thrust = climbing ? 300 : 0;

        s.update(kDt);
        EXPECT_DOUBLE_EQ(s.drag().y, k * v * std::fabs(v));
        // Climbing means v > 0, which gives positive drag; subtracting it pulls the acceleration
        // back toward gravity.
        EXPECT_EQ(s.drag().y > 0, climbing);
        EXPECT_DOUBLE_EQ(s.acceleration().y, kGravity + thrust / s.totalMass() - s.drag().y);
        EXPECT_EQ(s.drag().x, 0.0);
    }
}

// Each engine is stepped, then the mass recomputed, then its thrust added, in list order.
TEST_F(ShipTest, TwoEngines) {
    Engine first(&ship, JsonTree::parse(kEngineJson));
    Engine second(&ship, JsonTree::parse(kEngineJson));
    ship.addEngine(&first);
    ship.addEngine(&second);
    second.setFuel(20);
    // Fuel is 10 + 20 = 30; engine mass is (5 + 10) + (5 + 20) = 40.
    EXPECT_EQ(ship.fuel(), 30.0);
    EXPECT_EQ(ship.enginesMass(), 40.0);

    // Switching through the ship reaches only the second, last-added engine; the first keeps its
    // own setting.
    EXPECT_TRUE(ship.setThrusting(true));
    EXPECT_FALSE(first.thrusting());
    EXPECT_TRUE(second.thrusting());

    first.setThrusting(true);
    ship.setPos({500, 400});
    ship.update(kDt);
    const double burn = static_cast<double>(kDt) * 600 * 0.01;
    // The first engine has burned 0.1 and the second has not yet: 10 + 14.9 + 25 = 49.9. After the
    // second burns, the mass is 49.8.
    const double massAfterFirst = 10 + (5 + 10 - burn) + (5 + 20);
    const double massAfterSecond = 10 + (5 + 10 - burn) + (5 + 20 - burn);
    EXPECT_DOUBLE_EQ(ship.acceleration().y, kGravity + 300 / massAfterFirst + 300 / massAfterSecond);
    EXPECT_DOUBLE_EQ(ship.totalMass(), massAfterSecond);

    EXPECT_TRUE(ship.setThrusting(false));
    EXPECT_TRUE(first.thrusting());
    EXPECT_FALSE(second.thrusting());
}

TEST_F(ShipTest, SwitchingWithoutAnEngineDoesNothing) { EXPECT_FALSE(ship.setThrusting(true)); }

// A ship whose dry mass, engine mass and fuel are all 0 gets no thrust rather than NaN.
TEST_F(ShipTest, MasslessShipGetsNoThrust) {
    // Everything weighs 0, and fuelRate 0 keeps it so; 300 / 0 would give infinity or NaN.
    Ship massless(&w.world, JsonTree::parse(R"({"width": 20, "height": 60, "mass": 0, "Cd": 0.2,
      "xScale": 10, "yScale": 20, "mesh": []})"));
    Engine engine(&massless, JsonTree::parse(R"({"engineMass": 0, "fuelCapacity": 0, "startingFuel": 0,
      "thrustForce": 600, "engineEfficiency": 0.5, "fuelRate": 0})"));
    massless.addEngine(&engine);
    massless.setPos({500, 5000});
    massless.setThrusting(true);
    massless.update(kDt);
    EXPECT_TRUE(engine.thrusting());
    EXPECT_EQ(massless.acceleration(), Vec2d(0, kGravity));
    EXPECT_TRUE(std::isfinite(massless.altitude()));
}

// n points send 2 (n - 1) vertices in one line batch (none for 0 or 1), then the exhaust.
TEST_F(ShipTest, DrawsTheOutlineAsOneLineBatchThenTheExhaust) {
    struct Case {
        std::string mesh;
        std::size_t vertices;
    };
    // Zero or one point draws no segment; two points give 2 vertices; four give 3 segments, that
    // is 6 vertices.
    const Case cases[] = {{"[]", 0}, {"[[0, 0]]", 0}, {"[[0, 0], [1, 0]]", 2}, {"[[0, 0], [1, 0], [1, 1], [0, 0]]", 6}};
    for (const Case& c : cases) {
        Ship s(&w.world, JsonTree::parse(shipWithMesh(c.mesh)));
        Engine engine(&s, JsonTree::parse(kEngineJson));
        s.addEngine(&engine);
        s.setPos({500, 5000});
        glrec::reset();
        s.draw();

        const auto lines = glrec::batches(GL_LINES);
        ASSERT_EQ(lines.size(), 1u) << c.mesh;
        EXPECT_EQ(lines[0].size(), c.vertices) << c.mesh;
        for (const glrec::Vertex& v : lines[0]) {
            EXPECT_EQ(v.color.r, 0.99f);
            EXPECT_EQ(v.color.a, 1.0f);
        }
        const std::vector<std::string> names = callNames();
        EXPECT_EQ(names.front(), "glBegin");
        EXPECT_EQ(glrec::calls().front().args[0], GL_LINES);
        EXPECT_EQ(names[1], "glColor4f");
        EXPECT_EQ(glrec::batches(GL_POINTS).size(), 1u) << c.mesh;
        // Exactly one glEnd before the exhaust's first glPointSize means the outline batch is
        // closed before the points start.
        const auto pointsBegin = std::find(names.begin(), names.end(), "glPointSize");
        EXPECT_EQ(std::count(names.begin(), pointsBegin, "glEnd"), 1) << "outline ends before the exhaust";
    }
}

TEST_F(ShipTest, MeshPointsAreRaisedHalfAUnitScaledAndMovedToTheShip) {
    ship.setPos({100, 50});
    const std::vector<glrec::Vertex> outline = outlineOf(ship);
    ASSERT_EQ(outline.size(), 4u);
    const cinder::Vec2i right = w.world.toScreen({110, 60});
    const cinder::Vec2i base = w.world.toScreen({100, 50});
    EXPECT_EQ(outline[0].x, float(right.x));
    EXPECT_EQ(outline[0].y, float(right.y));
    EXPECT_EQ(outline[1].x, float(base.x));
    EXPECT_EQ(outline[1].y, float(base.y));
    // Inner points are sent twice: once ending a segment, once starting the next.
    EXPECT_EQ(outline[2].x, outline[1].x);
    EXPECT_EQ(outline[2].y, outline[1].y);
}

TEST_F(ShipTest, DrawsEachEnginesExhaustInTurn) {
    Engine first(&ship, JsonTree::parse(kEngineJson));
    Engine second(&ship, JsonTree::parse(kEngineJson));
    ship.addEngine(&first);
    ship.addEngine(&second);
    ship.setPos({500, 5000});
    // Only the first engine burns during the one step, so only its exhaust holds particles.
    // Batches appear in the order the engines were added: 10 points, then an empty batch.
    first.setThrusting(true);
    ship.update(kDt);
    glrec::reset();
    ship.draw();
    const auto points = glrec::batches(GL_POINTS);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].size(), 10u);
    EXPECT_EQ(points[1].size(), 0u);
}

}  // namespace
