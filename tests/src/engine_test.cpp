// The engine: loading, thrust, the fuel burn and running dry, feeding the exhaust and its limit,
// and replacement at every level load.
#include "engine.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "flight_fixture.h"
#include "ship.h"
#include "support/gl_recorder.h"
#include "support/level.h"

using cinder::JsonTree;

namespace {

const char* const kShipJson = R"({"width": 20, "height": 60, "mass": 10, "Cd": 0.2,
  "xScale": 20, "yScale": 60, "mesh": [[0, 0.5], [0, -0.5]]})";
// A step of 0.5 s burns 0.5 * 8 * 0.25 = 1 exactly.
const char* const kEngineJson = R"({"engineMass": 5, "fuelCapacity": 30, "startingFuel": 10,
  "thrustForce": 8, "engineEfficiency": 0.5, "fuelRate": 0.25})";
constexpr float kDt = 0.5f;

// Only the constructor creates the exhaust: a second call from outside would replace it, and
// every live particle with it.
template <typename T, typename = void>
struct CanAddEmitter : std::false_type {};
template <typename T>
struct CanAddEmitter<T, std::void_t<decltype(std::declval<T&>().addEmitter(std::declval<Ship*>()))>>
    : std::true_type {};
static_assert(!CanAddEmitter<Engine>::value, "Engine::addEmitter is callable from outside the engine");

std::string withCase(std::string text, int (*convert)(int)) {
    std::transform(text.begin(), text.end(), text.begin(), [convert](unsigned char c) { return char(convert(c)); });
    return text;
}

// The exhaust's particles as drawn: one point each.
std::vector<glrec::Vertex> exhaustPoints(Engine& engine) {
    glrec::reset();
    engine.draw();
    return glrec::batches(GL_POINTS).at(0);
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        ship.setPos({500, 400});
        ship.addEngine(&engine);
    }

    TestWorld w;
    Ship ship{&w.world, JsonTree::parse(kShipJson)};
    Engine engine{&ship, JsonTree::parse(kEngineJson)};
};

TEST_F(EngineTest, StartsOffWithTheStartingFuelAndAnEmptyExhaust) {
    EXPECT_EQ(engine.mass(), 5.0);
    EXPECT_EQ(engine.fuelCapacity(), 30.0);
    EXPECT_EQ(engine.fuel(), 10.0);
    EXPECT_FALSE(engine.thrusting());
    EXPECT_EQ(engine.thrust(), 0.0);
    EXPECT_TRUE(exhaustPoints(engine).empty());
}

TEST_F(EngineTest, KeysMatchWithoutRegardToCase) {
    for (int (*convert)(int) : {::toupper, ::tolower}) {
        Engine other(&ship, JsonTree::parse(withCase(kEngineJson, convert)));
        other.setThrusting(true);
        EXPECT_EQ(other.mass(), 5.0);
        EXPECT_EQ(other.fuelCapacity(), 30.0);
        EXPECT_EQ(other.fuel(), 10.0);
        EXPECT_EQ(other.thrust(), 4.0);
    }
}

TEST_F(EngineTest, EveryKeyIsMandatory) {
    const JsonTree full = JsonTree::parse(kEngineJson);
    for (const JsonTree& skipped : full) {
        std::string text = "{";
        for (const JsonTree& key : full) {
            if (key.getKey() == skipped.getKey()) continue;
            text += (text.size() > 1 ? ", \"" : "\"") + key.getKey() + "\": 1";
        }
        text += "}";
        EXPECT_THROW(Engine(&ship, JsonTree::parse(text)), JsonTree::ExcChildNotFound) << skipped.getKey();
    }
    EXPECT_THROW(Engine(&ship, JsonTree::parse(R"({"engineMass": "heavy", "fuelCapacity": 1, "startingFuel": 1,
        "thrustForce": 1, "engineEfficiency": 1, "fuelRate": 1})")),
                 JsonTree::ExcNonConvertible);
}

TEST_F(EngineTest, OnBurnsAndSpawnsTenMoreThanDiedAtTheShip) {
    ship.setPos({500, 5000});
    engine.setThrusting(true);
    EXPECT_EQ(engine.thrust(), 4.0);
    engine.update(kDt);
    EXPECT_EQ(engine.fuel(), 9.0);
    const std::vector<glrec::Vertex> points = exhaustPoints(engine);
    ASSERT_EQ(points.size(), 10u);
    // The box (500..510, 5030..5042) in world units, in pixels.
    for (const glrec::Vertex& p : points) {
        EXPECT_GE(p.x, 479.0f);
        EXPECT_LE(p.x, 489.0f);
        EXPECT_GE(p.y, 317.0f);
        EXPECT_LE(p.y, 318.0f);
    }
    // Lives are under 0.6 s: the next step removes all ten and spawns ten more than that.
    engine.update(1.0f);
    EXPECT_EQ(exhaustPoints(engine).size(), 20u);
}

TEST_F(EngineTest, OffGivesNoThrustBurnsNothingButStillStepsTheExhaust) {
    ship.setPos({500, 5000});
    engine.setThrusting(true);
    engine.update(0.01f);
    engine.setThrusting(false);
    const double fuel = engine.fuel();
    const std::vector<glrec::Vertex> before = exhaustPoints(engine);

    for (int i = 0; i < 5; ++i) engine.update(0.01f);
    EXPECT_EQ(engine.thrust(), 0.0);
    EXPECT_EQ(engine.fuel(), fuel);
    const std::vector<glrec::Vertex> after = exhaustPoints(engine);
    ASSERT_EQ(after.size(), before.size());
    // Gravity outweighs any noise push: every particle is lower on the screen.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_GT(after[i].y, before[i].y);

    engine.update(1.0f);
    EXPECT_TRUE(exhaustPoints(engine).empty());
}

TEST_F(EngineTest, EfficiencyScalesTheThrustButNotTheBurn) {
    Engine weak(&ship, JsonTree::parse(R"({"engineMass": 5, "fuelCapacity": 30, "startingFuel": 10,
      "thrustForce": 8, "engineEfficiency": 0.25, "fuelRate": 0.25})"));
    for (Engine* e : {&engine, &weak}) {
        e->setThrusting(true);
        e->update(kDt);
    }
    EXPECT_EQ(weak.thrust(), engine.thrust() / 2);
    EXPECT_EQ(weak.fuel(), engine.fuel());
}

// A burn that leaves exactly 0 keeps burning; one that would go below runs dry: no thrust and
// no spawn in that step. An empty tank can be switched on, and the next burn switches it off.
TEST_F(EngineTest, RunningDry) {
    struct Case {
        double fuelBefore;
        bool onAfter;
        std::size_t particles;
    };
    const Case cases[] = {{1.0, true, 10}, {0.75, false, 0}, {0.0, false, 0}};
    for (const Case& c : cases) {
        Engine e(&ship, JsonTree::parse(kEngineJson));
        e.setFuel(c.fuelBefore);
        e.setThrusting(true);
        EXPECT_TRUE(e.thrusting());
        e.update(kDt);
        EXPECT_EQ(e.fuel(), 0.0) << c.fuelBefore;
        EXPECT_EQ(e.thrusting(), c.onAfter) << c.fuelBefore;
        EXPECT_EQ(e.thrust(), c.onAfter ? 4.0 : 0.0) << c.fuelBefore;
        EXPECT_EQ(exhaustPoints(e).size(), c.particles) << c.fuelBefore;
    }
}

TEST_F(EngineTest, ExhaustHoldsAtMostFiveHundred) {
    engine.setFuel(1e6);
    engine.setThrusting(true);
    // Steps too short for any particle to die: ten more each.
    for (int i = 0; i < 49; ++i) engine.update(0.0001f);
    EXPECT_EQ(exhaustPoints(engine).size(), 490u);
    for (int i = 0; i < 5; ++i) engine.update(0.0001f);
    EXPECT_EQ(exhaustPoints(engine).size(), 500u);
    // All 500 die: 510 are asked for and 500 fit.
    engine.update(1.0f);
    EXPECT_EQ(exhaustPoints(engine).size(), 500u);
}

TEST_F(EngineTest, AttachToMovesTheSpawnPointToTheNewShip) {
    Ship other(&w.world, JsonTree::parse(kShipJson));
    other.setPos({0, 9000});
    engine.attachTo(&other);
    engine.setThrusting(true);
    engine.update(kDt);
    for (const glrec::Vertex& p : exhaustPoints(engine)) EXPECT_LE(p.x, 10.0f);
}

// The level load deletes the world and the ship before the engine: destroying the engine and
// its exhaust must touch neither. Run under -DVORN_SANITIZE=ON, this also catches a leaked or
// twice-freed exhaust.
TEST(EngineReplacement, EveryLoadReleasesTheOldEngineAndItsExhaust) {
    Viewport viewport({960, 640});
    const JsonTree worldJson = JsonTree::parse(kTestWorldJson);
    const JsonTree shipJson = JsonTree::parse(kShipJson);
    const JsonTree engineJson = JsonTree::parse(kEngineJson);
    World* world = nullptr;
    Ship* ship = nullptr;
    Engine* engine = nullptr;
    for (int load = 0; load < 200; ++load) {
        delete world;
        world = new World(worldJson);
        delete ship;
        ship = new Ship(world, shipJson);
        delete engine;
        engine = new Engine(ship, engineJson);
        fitLevel(viewport, *world, *ship, *engine);
        ship->setThrusting(true);
        ship->update(1.0f / 60);
    }
    delete world;
    delete ship;
    delete engine;
}

// Every key from the k-th on is bad: the k-th is the one named, so the keys are read in order.
TEST_F(EngineTest, TheFirstBadKeyInReadingOrderIsNamed) {
    const char* const keys[] = {"engineMass",  "fuelCapacity",     "startingFuel",
                                "thrustForce", "engineEfficiency", "fuelRate"};
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        std::string text = "{";
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            text += std::string(i == 0 ? "\"" : ", \"") + keys[i] + (i < k ? "\": 1" : "\": \"bad\"");
        }
        try {
            Engine(&ship, JsonTree::parse(text + "}"));
            ADD_FAILURE() << text << " was accepted";
        } catch (const JsonTree::ExcNonConvertible& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unable to convert value for node: ") + keys[k]);
        }
    }
}

}  // namespace
