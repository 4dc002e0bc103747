// World and Viewport: loading the world file, the world-to-pixel mapping, air density, and
// the sky, grid and ground drawing as recorded OpenGL calls.
#include "world.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/gl_recorder.h"
#include "viewport.h"

using cinder::JsonTree;
using cinder::Vec2d;
using cinder::Vec2i;

namespace {

// A world file whose values are JSON text; an empty value leaves its key out.
struct WorldFile {
    // Each field is pasted into the JSON text as it stands, so a string value must carry its own
    // quotes, as in R"("wide")", while a number or null is written bare.
    std::string width = "1000";
    std::string height = "10000";
    std::string defaultGravity = "-9.8";
    std::string atmosphericDensityGround = "0.02";
    std::string atmosphericDensitySky = "0.001";
    std::string groundHeight = "400";
    std::string skyBand1 = "7000";
    std::string skyBand2 = "2500";
    std::string skyColours = R"([{"r": 0.02, "g": 0.02, "b": 0.08}, {"r": 0.1, "g": 0.15, "b": 0.4},
                                 {"r": 0.3, "g": 0.5, "b": 0.8}, {"r": 0.7, "g": 0.8, "b": 0.95}])";

    JsonTree tree() const {
        // The keys are emitted in this array's order, so the built object always lists them in the
        // same order whatever a test clears.
        const std::pair<const char*, const std::string*> keys[] = {
            {"width", &width},
            {"height", &height},
            {"defaultGravity", &defaultGravity},
            {"atmosphericDensityGround", &atmosphericDensityGround},
            {"atmosphericDensitySky", &atmosphericDensitySky},
            {"groundHeight", &groundHeight},
            {"skyBand1", &skyBand1},
            {"skyBand2", &skyBand2},
            {"skyColours", &skyColours},
        };
        std::string text;
        for (const auto& [key, value] : keys) {
            if (value->empty()) continue;
            // The first key that is kept opens the object and every later one is joined with a
            // comma; with only width kept, the text is {"width": 1000} once the closing brace is
            // added.
            text += (text.empty() ? "{" : ", ") + std::string("\"") + key + "\": " + *value;
        }
        return JsonTree::parse(text + "}");
    }
};

// The message of the exception of type Exc that building the world raises.
template <typename Exc>
std::string loadFailure(const WorldFile& file) {
    // The handler for Exc comes before the one for std::exception, so an Exc derived from
    // std::exception still reaches its own handler; any other exception, or none, records a test
    // failure and returns an empty string.
    try {
        World world(file.tree());
    } catch (const Exc& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised another exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "the world loaded";
    return {};
}

TEST(WorldLoad, ReadsEveryKey) {
    World world(WorldFile{}.tree());
    EXPECT_EQ(world.size(), Vec2d(1000, 10000));
    EXPECT_EQ(world.width(), 1000);
    EXPECT_EQ(world.height(), 10000);
    // Gravity is read as a single number and becomes a vertical vector, (0, defaultGravity).
    EXPECT_EQ(world.gravity(), Vec2d(0, -9.8));
    EXPECT_EQ(world.groundHeight(), 400);
    EXPECT_EQ(world.bounds(), cinder::Rectd(0, 0, 1000, 10000));
    ASSERT_EQ(world.skyColours().size(), 4u);
    EXPECT_EQ(world.skyColours()[1], cinder::Color(0.1f, 0.15f, 0.4f));
}

TEST(WorldLoad, BoundsSpanTheWorldAndGravityIsVertical) {
    // Sizes are given as JSON text, including an exponent and a fraction, and std::stod of the
    // same text gives the double the world is expected to hold.
    const std::pair<std::string, std::string> sizes[] = {{"1", "1"}, {"960", "640"}, {"2.5e3", "123.25"}};
    for (const auto& [width, height] : sizes) {
        WorldFile file;
        file.width = width;
        file.height = height;
        file.defaultGravity = "3";
        World world(file.tree());
        EXPECT_EQ(world.bounds(), cinder::Rectd(0, 0, std::stod(width), std::stod(height)));
        EXPECT_EQ(world.gravity(), Vec2d(0, 3));
    }
}

TEST(WorldLoad, ColoursKeepTheirComponentsAndFileOrder) {
    WorldFile file;
    // The fourth colour lists its components as b, g, r, so components are found by name and not
    // by position.
    file.skyColours = R"([{"r": 1, "g": 0.5, "b": 0}, {"r": 0, "g": 0, "b": 1}, {"r": 0.25, "g": 0, "b": 0},
                          {"b": 0.75, "g": 0, "r": 0}, {"r": 0.125, "g": 0.125, "b": 0.125},
                          {"r": 1, "g": 1, "b": 1}])";
    World world(file.tree());
    const std::vector<cinder::Color> expected = {{1, 0.5f, 0}, {0, 0, 1},   {0.25f, 0, 0},
                                                 {0, 0, 0.75f}, {0.125f, 0.125f, 0.125f}, {1, 1, 1}};
    EXPECT_EQ(world.skyColours(), expected);
}

TEST(WorldLoad, KeysMatchWithoutRegardToCase) {
    // Top-level keys and colour components such as R, G and B are written in mixed case, and all
    // of them must still be found.
    const JsonTree tree = JsonTree::parse(R"({"Width": 800, "HEIGHT": 600, "defaultgravity": -1,
        "AtmosphericDensityGround": 1, "atmosphericdensitysky": 0, "GroundHeight": 10, "SkyBand1": 500,
        "skyband2": 200, "SkyColours": [{"R": 1, "G": 0, "B": 0}, {"r": 0, "g": 1, "b": 0},
        {"r": 0, "g": 0, "b": 1}, {"r": 1, "g": 1, "b": 1}]})");
    World world(tree);
    EXPECT_EQ(world.size(), Vec2d(800, 600));
    EXPECT_EQ(world.skyColours()[0], cinder::Color(1, 0, 0));
}

TEST(WorldLoad, TheFirstFailingKeyInReadingOrderIsReported) {
    struct Case {
        const char* what;
        WorldFile file;
        std::string expected;
    };
    std::vector<Case> cases;
    // The lambda starts from a default file, applies the edit and stores the case, so each case
    // differs from the defaults only in what its edit changes.
    auto add = [&](const char* what, auto change, std::string expected) {
        WorldFile file;
        change(file);
        cases.push_back({what, file, std::move(expected)});
    };
    // When height and skyBand1 are both missing, height is reported, so it is read first; the
    // top-level node's path is empty, which leaves nothing after "for node: ".
    add("no height nor skyBand1", [](WorldFile& f) { f.height.clear(); f.skyBand1.clear(); },
        "Could not find child: height for node: ");
    add("no skyBand2", [](WorldFile& f) { f.skyBand2.clear(); }, "Could not find child: skyBand2 for node: ");
    add("no skyColours", [](WorldFile& f) { f.skyColours.clear(); }, "Could not find child: skyColours for node: ");
    // Within a colour b is looked up before g and r: {"g": 1} reports b, {"r": 1} reports b and
    // {"g": 1, "b": 1} reports r, and the path names the array index, as in skyColours.1.
    add("a colour without r and b", [](WorldFile& f) { f.skyColours = R"([{"r": 1, "g": 1, "b": 1}, {"g": 1}])"; },
        "Could not find child: b for node: skyColours.1");
    add("a colour without r", [](WorldFile& f) { f.skyColours = R"([{"g": 1, "b": 1}])"; },
        "Could not find child: r for node: skyColours.0");
    add("a colour without g and b", [](WorldFile& f) { f.skyColours = R"([{"r": 1}])"; },
        "Could not find child: b for node: skyColours.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadFailure<JsonTree::ExcChildNotFound>(c.file), c.expected);
    }

    // Each value is converted when it is read, so a bad width is reported even though height, a
    // later key, is missing too.
    cases.clear();
    add("width not a number", [](WorldFile& f) { f.width = R"("wide")"; f.height.clear(); },
        "Unable to convert value for node: width");
    add("gravity null", [](WorldFile& f) { f.defaultGravity = "null"; },
        "Unable to convert value for node: defaultGravity");
    // g is reported as unconvertible although r is missing, so g is converted before r is looked
    // up.
    add("g not a number, r missing", [](WorldFile& f) { f.skyColours = R"([{"g": "green", "b": 0}])"; },
        "Unable to convert value for node: skyColours.0.g");
    // 1e39 is beyond the largest float, about 3.4e38, so converting it to a float component fails.
    add("a component beyond float range", [](WorldFile& f) { f.skyColours = R"([{"r": 1e39, "g": 0, "b": 0}])"; },
        "Unable to convert value for node: skyColours.0.r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadFailure<JsonTree::ExcNonConvertible>(c.file), c.expected);
    }
}

// These failures are the world's own checks and are raised as cinder::Exception with the messages
// below: width and height must be above 0 and there must be at least four colours.
TEST(WorldLoad, RejectsSizesAndColourCountsItCannotDraw) {
    struct Case {
        const char* what;
        std::string width, height, skyColours;
        std::string expected;
    };
    const std::string three = R"([{"r": 0, "g": 0, "b": 0}, {"r": 0, "g": 0, "b": 0}, {"r": 0, "g": 0, "b": 0}])";
    const std::string four = WorldFile{}.skyColours;
    const Case cases[] = {
        {"zero width", "0", "10000", four, "Invalid value for node: width (must be a number above 0)"},
        {"negative width", "-5", "10000", four, "Invalid value for node: width (must be a number above 0)"},
        {"zero height", "1000", "0", four, "Invalid value for node: height (must be a number above 0)"},
        {"negative height", "1000", "-1e3", four, "Invalid value for node: height (must be a number above 0)"},
        {"three colours", "1000", "10000", three,
         "Invalid value for node: skyColours (needs at least 4 colours, found 3)"},
        {"no colours", "1000", "10000", "[]",
         "Invalid value for node: skyColours (needs at least 4 colours, found 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldFile file;
        file.width = c.width;
        file.height = c.height;
        file.skyColours = c.skyColours;
        EXPECT_EQ(loadFailure<cinder::Exception>(file), c.expected);
    }
}

// A zero width or a negative height is not reported while a key is still missing or a colour is
// incomplete, so the key errors win.
TEST(WorldLoad, OwnChecksComeOnlyAfterEveryKeyIsRead) {
    WorldFile file;
    file.width = "0";
    file.skyBand2.clear();
    EXPECT_EQ(loadFailure<JsonTree::ExcChildNotFound>(file), "Could not find child: skyBand2 for node: ");

    file = WorldFile{};
    file.height = "-1";
    file.skyColours = R"([{"r": 0, "g": 0}])";
    EXPECT_EQ(loadFailure<JsonTree::ExcChildNotFound>(file), "Could not find child: b for node: skyColours.0");
}

// Density goes linearly from the ground value at altitude 0 to the sky value at the world height:
// 1.5 + (0.5 - 1.5) * 500 / 1000 = 1.0, and it keeps going beyond either end, giving -0.5 at 2000
// and 2.5 at -1000.
TEST(WorldDensity, LinearAndUnclamped) {
    WorldFile file;
    file.atmosphericDensityGround = "1.5";
    file.atmosphericDensitySky = "0.5";
    file.height = "1000";
    World world(file.tree());
    const std::pair<double, double> cases[] = {{0, 1.5}, {500, 1.0}, {1000, 0.5}, {2000, -0.5}, {-1000, 2.5}};
    for (const auto& [altitude, density] : cases) {
        EXPECT_EQ(world.density(altitude), density) << "at " << altitude;
    }
}

// A world 1000 × 10000 on the 960 × 640 window.
class WorldOnWindow : public ::testing::Test {
protected:
    // The world keeps a pointer to the viewport, so the viewport is declared first: it is built
    // before the world and destroyed after it.
    void SetUp() override { world.setViewport(&viewport); }

    Viewport viewport{{960, 640}};
    World world{WorldFile{}.tree()};
};

TEST_F(WorldOnWindow, ToScreenTruncatesTowardZero) {
    world.update(0.016666668f);
    // x is scaled by (960 - 1) / 1000 and y by 640 / 10000, then measured down from row 640, with
    // each result truncated toward zero: (500, 5000) gives 479.5 and 320, so (479, 320); y 10010
    // gives -0.64, so 0; and y -20 gives 641.28, so 641.
    const std::pair<Vec2d, Vec2i> cases[] = {
        {{0, 10000}, {0, 0}},    {{0, 0}, {0, 640}},     {{1000, 0}, {959, 640}}, {{500, 5000}, {479, 320}},
        {{0, 10010}, {0, 0}},    {{0, 10020}, {0, -1}},  {{0, -20}, {0, 641}},    {{-0.5, 0}, {0, 640}},
    };
    for (const auto& [point, pixel] : cases) {
        EXPECT_EQ(world.toScreen(point), pixel) << point.x << ", " << point.y;
    }
}

TEST_F(WorldOnWindow, ScaleFollowsTheViewportNotTheFrameTime) {
    world.update(0);
    const Vec2i atZero = world.toScreen({1000, 0});
    world.update(100);
    EXPECT_EQ(world.toScreen({1000, 0}), atZero);

    viewport.setSize({480, 320});
    // The scale fixed at the last update is applied against the viewport's current height: 320 -
    // 10000 * 0.064 = -320, while x stays at 1000 * 0.959, so 959.
    EXPECT_EQ(world.toScreen({1000, 10000}), Vec2i(959, -320)) << "the old scale stays until the next update";
    world.update(0);
    EXPECT_EQ(world.toScreen({1000, 0}), Vec2i(479, 320));
}

// With a zero dimension, every point lands on 0 on that axis, including points outside the world.
TEST_F(WorldOnWindow, ZeroViewportSizeMapsEverythingToRowOrColumnZero) {
    const Vec2d points[] = {{0, 0}, {500, 5000}, {1000, 10000}, {0, -20}, {2000, 20000}};
    viewport.setSize({960, 0});
    world.update(0);
    for (const Vec2d& p : points) EXPECT_EQ(world.toScreen(p).y, 0) << p.x << ", " << p.y;

    viewport.setSize({0, 640});
    world.update(0);
    for (const Vec2d& p : points) EXPECT_EQ(world.toScreen(p).x, 0) << p.x << ", " << p.y;
}

TEST_F(WorldOnWindow, FarOffWindowPointsSaturate) {
    world.update(0);
    // Results beyond the int range clamp to INT_MAX or INT_MIN instead of overflowing, and NaN
    // maps to 0.
    EXPECT_EQ(world.toScreen({1e300, -1e300}), Vec2i(INT_MAX, INT_MAX));
    EXPECT_EQ(world.toScreen({-1e300, 1e300}), Vec2i(INT_MIN, INT_MIN));
    EXPECT_EQ(world.toScreen({NAN, NAN}), Vec2i(0, 0));
}

// Drawing: every vertex of the grid and ground batch as (x, y) rows and greys.
class WorldDraw : public ::testing::Test {
protected:
    // The shared call log is cleared before each test, so batches and counts see only the calls
    // this test makes.
    void SetUp() override { glrec::reset(); }

    static std::vector<glrec::Vertex> lineVertices() {
        const auto batches = glrec::batches(GL_LINES);
        EXPECT_EQ(batches.size(), 1u);
        // Exactly one line batch is expected; if there is none, an empty vector is returned so
        // callers never index into a missing batch.
        return batches.empty() ? std::vector<glrec::Vertex>{} : batches[0];
    }

    // The vertices of the grid only: all but the four of the ground.
    static std::vector<glrec::Vertex> gridVertices() {
        std::vector<glrec::Vertex> v = lineVertices();
        EXPECT_GE(v.size(), 4u);
        // This guard stops the unsigned size - 4 from wrapping around when fewer than four
        // vertices were drawn.
        v.resize(v.size() < 4 ? 0 : v.size() - 4);
        return v;
    }

    // There is no update before drawing, so the draw itself must take its sizes from the viewport;
    // both objects are destroyed on return, but the recorded calls remain.
    static void drawWorld(const WorldFile& file, Vec2i window) {
        Viewport viewport(window);
        World world(file.tree());
        world.setViewport(&viewport);
        world.draw();
    }
};

// Components are compared exactly, and alpha must be 1.
void expectColour(const glrec::Rgba& c, float r, float g, float b) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, 1.0f);
}

TEST_F(WorldDraw, GridDividesTheHeightInTwentiethsWithEveryFourthLineBrighter) {
    WorldFile file;
    file.height = "1000";
    file.groundHeight = "100";
    file.skyBand1 = "700";
    file.skyBand2 = "250";
    drawWorld(file, {960, 640});

    const std::vector<glrec::Vertex> grid = gridVertices();
    // 21 lines of two vertices each: world height 1000 stepped by 50, from the top row to the
    // bottom one.
    ASSERT_EQ(grid.size(), 42u);
    for (std::size_t k = 0; k < 21; ++k) {
        SCOPED_TRACE(k);
        const glrec::Vertex& left = grid[2 * k];
        const glrec::Vertex& right = grid[2 * k + 1];
        EXPECT_EQ(left.x, 0.0f);
        EXPECT_EQ(right.x, 959.0f);
        EXPECT_EQ(left.y, 32.0f * static_cast<float>(k));
        EXPECT_EQ(right.y, 32.0f * static_cast<float>(k));
        const float grey = (k > 0 && k % 4 == 0) ? 0.05f : 0.025f;
        expectColour(left.color, grey, grey, grey);
        expectColour(right.color, grey, grey, grey);
    }
}

// The twentieth of 1e-323 underflows to 0: stepping down by it would never end, so no grid.
TEST_F(WorldDraw, GridLineCountDependsOnTheRepeatedSubtraction) {
    // In floating point, height 1 stops after 20 steps while 3 and 1000 reach 21, so the count
    // follows the rounding of the repeated subtraction and not height / 20 + 1.
    const std::pair<std::string, std::size_t> cases[] = {{"1000", 21}, {"1", 20}, {"3", 21}, {"1e-323", 0}};
    for (const auto& [height, lines] : cases) {
        SCOPED_TRACE(height);
        glrec::reset();
        WorldFile file;
        file.height = height;
        file.groundHeight = "0";
        file.skyBand1 = "0";
        file.skyBand2 = "0";
        drawWorld(file, {960, 640});
        EXPECT_EQ(gridVertices().size(), 2 * lines);
    }
}

// Rows accumulate in double and are rounded to float only when sent: a world 1000 high steps
// 31.5 pixels a line on 630 rows, and 31.65 on 633, where a single-precision sum would drift.
TEST_F(WorldDraw, GridRowsAccumulateInDoubleWithoutSnapping) {
    for (const auto& [rows, secondRow] : std::vector<std::pair<int, float>>{{630, 31.5f}, {633, 31.65f}}) {
        SCOPED_TRACE(rows);
        glrec::reset();
        WorldFile file;
        file.height = "1000";
        drawWorld(file, {960, rows});

        const std::vector<glrec::Vertex> grid = gridVertices();
        ASSERT_EQ(grid.size(), 42u);
        EXPECT_EQ(grid[2].y, secondRow);
        // Example: 630 rows give 50 / (1000 / 630) = 31.5 per line, and the expected rows are
        // summed in double and cast to float only when compared, which matches how the draw sends
        // them.
        const double step = 50.0 / (1000.0 / rows);
        double row = 0;
        for (std::size_t k = 0; k < 21; ++k, row += step) {
            EXPECT_EQ(grid[2 * k].y, static_cast<float>(row)) << k;
            EXPECT_EQ(grid[2 * k + 1].y, static_cast<float>(row)) << k;
        }
    }
}

TEST_F(WorldDraw, GroundIsTwoLinesOnTheGroundRowAndTheOneBelow) {
    WorldFile file;
    file.height = "1000";
    file.groundHeight = "100";
    drawWorld(file, {960, 640});

    const std::vector<glrec::Vertex> lines = lineVertices();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<glrec::Vertex> ground(lines.end() - 4, lines.end());
    // Ground 100 of height 1000 on 640 rows: 640 - 100 * 0.64 = 576, and the second line is one
    // row below at 577.
    const float expected[4][2] = {{0, 576}, {959, 576}, {0, 577}, {959, 577}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ground[i].x, expected[i][0]);
        EXPECT_EQ(ground[i].y, expected[i][1]);
        expectColour(ground[i].color, 0.65f, 0.35f, 0.2f);
    }
    // The ground colour is still current after the draw returns.
    expectColour(glrec::currentColor(), 0.65f, 0.35f, 0.2f);
}

TEST_F(WorldDraw, SkyIsThreeGradientQuadsFromTheFirstFourColours) {
    WorldFile file;  // bands 7000 and 2500 of 10000: rows 192 and 480 of 640
    // Only the first four colours are used; the fifth and sixth must not show up in any vertex.
    file.skyColours = R"([{"r": 0.5, "g": 0, "b": 0}, {"r": 0, "g": 0.5, "b": 0}, {"r": 0, "g": 0, "b": 0.5},
                          {"r": 0.25, "g": 0.25, "b": 0.25}, {"r": 1, "g": 1, "b": 1}, {"r": 1, "g": 0, "b": 1}])";
    drawWorld(file, {960, 640});

    // All three quads go in one GL_QUADS batch of twelve vertices.
    const auto quads = glrec::batches(GL_QUADS);
    ASSERT_EQ(quads.size(), 1u);
    struct Expected {
        float x, y;
        float r, g, b;
    };
    // Quad by quad: the upper edge in one colour, then the lower edge (drawn right to left) in the next.
    const Expected expected[] = {
        {0, 0, 0.5f, 0, 0},     {959, 0, 0.5f, 0, 0},   {959, 192, 0, 0.5f, 0},       {0, 192, 0, 0.5f, 0},
        {0, 192, 0, 0.5f, 0},   {959, 192, 0, 0.5f, 0}, {959, 480, 0, 0, 0.5f},       {0, 480, 0, 0, 0.5f},
        {0, 480, 0, 0, 0.5f},   {959, 480, 0, 0, 0.5f}, {959, 640, .25f, .25f, .25f}, {0, 640, .25f, .25f, .25f},
    };
    ASSERT_EQ(quads[0].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[0][i].x, expected[i].x);
        EXPECT_EQ(quads[0][i].y, expected[i].y);
        expectColour(quads[0][i].color, expected[i].r, expected[i].g, expected[i].b);
    }
    // Sky colours go through the kit's colour call, which always sends alpha 1.
    EXPECT_EQ(glrec::count("glColor4f"), 6u);
}

// The blending in force at each glBegin, and at the end of the draw.
struct Blending {
    bool enabled = false;
    // Source and destination are doubles because the recorder stores every argument as a double.
    double source = 0, destination = 0;
    bool operator==(const Blending& o) const {
        return enabled == o.enabled && source == o.source && destination == o.destination;
    }
};

TEST_F(WorldDraw, SkyBlendsByAlphaThenAdditiveBlendingIsLeftOn) {
    drawWorld(WorldFile{}, {960, 640});

    Blending state;
    std::vector<std::pair<double, Blending>> atBegin;
    // The blend state is replayed call by call, and a copy is taken at each glBegin, so each batch
    // is paired with the blending in force when it started.
    for (const glrec::Call& call : glrec::calls()) {
        if (call.name == "glEnable" && call.args[0] == GL_BLEND) state.enabled = true;
        if (call.name == "glDisable" && call.args[0] == GL_BLEND) state.enabled = false;
        if (call.name == "glBlendFunc") {
            state.source = call.args[0];
            state.destination = call.args[1];
        }
        if (call.name == "glBegin") atBegin.emplace_back(call.args[0], state);
    }
    const Blending alpha{true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    const Blending additive{true, GL_SRC_ALPHA, GL_ONE};
    ASSERT_EQ(atBegin.size(), 2u);
    EXPECT_EQ(atBegin[0].first, GL_QUADS);
    EXPECT_TRUE(atBegin[0].second == alpha);
    EXPECT_EQ(atBegin[1].first, GL_LINES);
    EXPECT_TRUE(atBegin[1].second == additive);
    EXPECT_TRUE(state == additive) << "additive blending stays on for what the frame draws next";
}

TEST_F(WorldDraw, ZeroHeightViewportFlattensEverythingOntoRowZero) {
    WorldFile file;
    file.height = "1000";
    file.groundHeight = "100";
    drawWorld(file, {960, 0});

    const auto quads = glrec::batches(GL_QUADS);
    ASSERT_EQ(quads.size(), 1u);
    // With zero rows the sky quads collapse onto row 0.
    for (const glrec::Vertex& v : quads[0]) EXPECT_EQ(v.y, 0.0f);

    const std::vector<glrec::Vertex> lines = lineVertices();
    ASSERT_EQ(lines.size(), 2 * 21 + 4u) << "the grid still ends after its 21 lines";
    // Every grid vertex and the first ground line sit on row 0; only the second ground line, one
    // row below, is at 1.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].y, 0.0f) << i;
    EXPECT_EQ(lines[lines.size() - 2].y, 1.0f);
    EXPECT_EQ(lines[lines.size() - 1].y, 1.0f);
}

TEST_F(WorldDraw, DrawingUsesTheViewportsCurrentSize) {
    Viewport viewport({960, 640});
    WorldFile file;
    file.height = "1000";
    World world(file.tree());
    world.setViewport(&viewport);
    // The update fixes the scale for 960 x 640; the resize that follows must still decide where
    // draw puts the grid.
    world.update(0);
    viewport.setSize({480, 320});
    world.draw();
    const std::vector<glrec::Vertex> grid = gridVertices();
    ASSERT_EQ(grid.size(), 42u);
    EXPECT_EQ(grid[1].x, 479.0f);
    // The right end of each line is at 480 - 1 and the last grid line is at row 320, both taken
    // from the new size.
    EXPECT_EQ(grid[41].y, 320.0f);
}

}  // namespace
