// The application frame driven with a test's own clock and no window: the order of the hooks,
// the timeline steps around them, the frame-rate samples, quit, and the key-code mapping.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/app.h"

using cinder::Vec2i;
using cinder::app::AppBasic;
using cinder::app::AppDriver;
using cinder::app::KeyEvent;
using cinder::app::kitKeyCode;
using cinder::app::RendererGl;

namespace {

// Logs each hook with the timeline's time as the hook sees it.
class RecordingApp : public AppBasic {
public:
    std::vector<std::string> log;
    std::string titleSeen;

    void initSettings(Settings* settings) override {
        titleSeen = settings->getTitle();
        settings->setWindowSize(960, 640);
        record("initSettings");
    }
    void setup() override { record("setup"); }
    void update() override { record("update"); }
    void draw() override { record("draw"); }
    void keyDown(KeyEvent event) override {
        record("keyDown " + std::to_string(event.getCode()));
        if (event.getCode() == KeyEvent::KEY_ESCAPE) quit();
    }
    void keyUp(KeyEvent event) override { record("keyUp " + std::to_string(event.getCode())); }

private:
    void record(const std::string& hook) {
        char at[32];
        std::snprintf(at, sizeof at, " @%g", timeline().getCurrentTime());
        log.push_back(hook + at);
    }
};

class AppDriverTest : public ::testing::Test {
protected:
    double now = 0.0;  // seconds, the driver's clock
    RecordingApp app;
    AppDriver driver{app, [this] { return now; }};
};

TEST_F(AppDriverTest, HooksRunInOrderWithTimelineStepsBetween) {
    const AppBasic::Settings settings = driver.prepareSettings("VornApp");
    EXPECT_EQ(app.titleSeen, "VornApp");
    EXPECT_EQ(settings.getTitle(), "VornApp");
    EXPECT_EQ(settings.getWindowSize(), Vec2i(960, 640));

    now = 0.25;
    driver.setup();
    now = 0.5;
    driver.frame();
    driver.keyDown(32);
    driver.keyUp(32);
    now = 0.75;
    driver.frame();

    // The timeline is stepped once before set-up, and in each frame after the update and
    // before the draw.
    const std::vector<std::string> expected = {
        "initSettings @0", "setup @0.25",
        "update @0.25", "draw @0.5", "keyDown 32 @0.5", "keyUp 32 @0.5",
        "update @0.5", "draw @0.75",
    };
    EXPECT_EQ(app.log, expected);
}

TEST_F(AppDriverTest, AppSeesTheDriversClockAndWindowSize) {
    EXPECT_EQ(app.getWindowWidth(), 0);
    driver.setWindowSize(Vec2i(960, 640));
    now = 12.5;
    EXPECT_DOUBLE_EQ(app.getElapsedSeconds(), 12.5);
    EXPECT_EQ(app.getWindowWidth(), 960);
    EXPECT_EQ(app.getWindowHeight(), 640);
    EXPECT_EQ(app.getWindowBounds(), cinder::Rectf(0, 0, 960, 640));

    driver.setWindowSize(Vec2i(500, 300));
    EXPECT_EQ(app.getWindowBounds(), cinder::Rectf(0, 0, 500, 300));
}

TEST_F(AppDriverTest, QuitIsSeenByTheDriver) {
    driver.setup();
    driver.keyDown(KeyEvent::KEY_BACKSPACE);
    EXPECT_FALSE(driver.quitRequested());
    driver.keyDown(KeyEvent::KEY_ESCAPE);
    EXPECT_TRUE(driver.quitRequested());
}

TEST(AppDriverFps, SamplesFramesOverSecondsSinceThePreviousSample) {
    // Frames are counted from the end of set-up, not from the clock's start.
    double now = 10.0;
    RecordingApp app;
    AppDriver driver(app, [&now] { return now; });
    driver.setup();

    // 61 frames of 1/60 s: the 61st passes the second; exactly one second is not more than one.
    for (int i = 1; i <= 61; ++i) {
        now = 10.0 + i / 60.0;
        driver.frame();
        if (i == 60) {
            EXPECT_EQ(app.getAverageFps(), 0.0f) << "sampled at exactly one second";
        }
    }
    EXPECT_FLOAT_EQ(app.getAverageFps(), 60.0f);

    // A 2.5 s stall, then one more frame: the sample covers only the frames since the last one.
    now += 2.5;
    driver.frame();
    EXPECT_FLOAT_EQ(app.getAverageFps(), static_cast<float>(1 / 2.5));

    // Between samples the value holds.
    now += 0.5;
    driver.frame();
    EXPECT_FLOAT_EQ(app.getAverageFps(), static_cast<float>(1 / 2.5));
}

TEST(AppBasic, WithoutADriverTheClockReadsZero) {
    RecordingApp app;
    EXPECT_EQ(app.getElapsedSeconds(), 0.0);
    EXPECT_EQ(app.getAverageFps(), 0.0f);
}

TEST(RendererGl, SamplesPerLevel) {
    const int expected[] = {0, 2, 4, 6, 8, 16, 32};
    for (int level = 0; level <= 6; ++level) EXPECT_EQ(RendererGl::samplesForLevel(level), expected[level]) << level;
    EXPECT_EQ(RendererGl::samplesForLevel(-1), 0);
    EXPECT_EQ(RendererGl::samplesForLevel(7), 32);
}

TEST(KitKeyCode, MapsBackspaceAndEscapePassesOthers) {
    const struct {
        int glfwKey;
        int kitCode;
    } cases[] = {
        {GLFW_KEY_BACKSPACE, KeyEvent::KEY_BACKSPACE},
        {GLFW_KEY_ESCAPE, KeyEvent::KEY_ESCAPE},
        {GLFW_KEY_SPACE, GLFW_KEY_SPACE},
        {GLFW_KEY_A, GLFW_KEY_A},
        {GLFW_KEY_ENTER, GLFW_KEY_ENTER},
        {GLFW_KEY_UNKNOWN, GLFW_KEY_UNKNOWN},
        // Codes no GLFW key has today, which must still not read as Backspace or Escape.
        {8, GLFW_KEY_UNKNOWN},
        {27, GLFW_KEY_UNKNOWN},
    };
    for (const auto& c : cases) EXPECT_EQ(kitKeyCode(c.glfwKey), c.kitCode) << c.glfwKey;
}

TEST(KitKeyCode, NoOtherKeyReadsAsBackspaceOrEscape) {
    for (int key = GLFW_KEY_UNKNOWN; key <= GLFW_KEY_LAST; ++key) {
        if (key == GLFW_KEY_BACKSPACE || key == GLFW_KEY_ESCAPE) continue;
        EXPECT_NE(kitKeyCode(key), KeyEvent::KEY_BACKSPACE) << key;
        EXPECT_NE(kitKeyCode(key), KeyEvent::KEY_ESCAPE) << key;
    }
}

}  // namespace
