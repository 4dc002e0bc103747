// The application's frame, level loading, game states, keys and set-up, run without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/gl_recorder.h"
#include "support/heap.h"
#include "support/vornapp_probe.h"

namespace {

using cinder::app::KeyEvent;

// kSpace and kOtherKey are two distinct key codes given to the probe's press, release and tap. The
// key tests use both to show that a second key is ignored while one is held, and that releasing
// either key stops the engine.
constexpr int kSpace = 32;
constexpr int kOtherKey = 65;
// One frame at 60 frames per second, which matches the frame rate the settings test expects;
// frame() takes the elapsed time in seconds.
constexpr double kFrame = 1.0 / 60.0;

class VornAppTest : public ::testing::Test {
protected:
    // The GL call recorder is emptied before set-up, so calls recorded by an earlier test do not
    // carry over into this one.
    void SetUp() override {
        glrec::reset();
        probe.setup();
    }

    // Leaves the title and starts a flight with the key still held.
    void startFlight() {
        // A tap is needed first because the first press leaves the title for Ready and sets the
        // held flag. A later press while the flag is set is ignored, so the key must be released
        // before the press that starts the flight.
        probe.tap(kSpace);
        probe.press(kSpace);
    }

    // Each test gets a fresh probe, built with the fixture and set up in SetUp.
    VornAppProbe probe;
};

TEST_F(VornAppTest, SettingsAskForTheFixedWindow) {
    // These are the values the application asked for in its settings; 960 by 640 is also the
    // viewport size that set-up leaves, as the next test checks.
    const auto settings = probe.settingsSeen();
    EXPECT_EQ(settings.getWindowSize(), cinder::Vec2i(960, 640));
    EXPECT_EQ(settings.getFrameRate(), 60.0f);
    EXPECT_FALSE(settings.isFullScreen());
    EXPECT_EQ(settings.getTitle(), "VornApp");
}

TEST_F(VornAppTest, SetupLeavesTheTitleStateWithTheFirstLevel) {
    EXPECT_EQ(probe.state(), VornApp::kTitle);
    EXPECT_FALSE(probe.keyHeld());
    EXPECT_EQ(probe.bestHeight(), 0.0);
    EXPECT_EQ(probe.maxHeight(), 0.0);
    EXPECT_EQ(probe.fontSize(), 16);
    EXPECT_EQ(probe.view()->width(), 960);
    EXPECT_EQ(probe.view()->height(), 640);
    ASSERT_NE(probe.hooks(), nullptr);
    // The ship starts at the horizontal middle of the world and at the ground height. For example,
    // a width of 400 and a ground of 100 give (200, 100), which the level test below checks with
    // its own file.
    EXPECT_EQ(probe.ship()->pos(), cinder::Vec2d(probe.world()->width() / 2, probe.world()->groundHeight()));
    EXPECT_EQ(probe.ship()->fuel(), probe.engine()->fuelCapacity());
    EXPECT_FALSE(probe.engine()->thrusting());
}

// On the title, frames still record their length but move nothing. frameStep is the latest frame's
// delta, 3.0 after frames of 0.5 and 3.0, not their sum, and no state name is set.
TEST_F(VornAppTest, TitleFramesMeasureTimeButStepNothing) {
    const cinder::Vec2d start = probe.ship()->pos();
    probe.frame(0.5);
    probe.frame(3.0);
    EXPECT_DOUBLE_EQ(probe.frameStep(), 3.0);
    EXPECT_EQ(probe.ship()->pos(), start);
    EXPECT_EQ(probe.ship()->velocity(), cinder::Vec2d(0, 0));
    EXPECT_EQ(probe.stateName(), "");
}

TEST_F(VornAppTest, FirstFlightFrameAfterALongTitleStepsOneFrame) {
    // Thirty seconds on the title must not leak into the first step. After the tap the state is
    // Ready, and the next step is just that frame's kFrame.
    probe.frame(30.0);
    probe.tap(kSpace);
    probe.frame(kFrame);
    EXPECT_NEAR(probe.frameStep(), kFrame, 1e-9);
    EXPECT_EQ(probe.stateName(), "Ready");
}

TEST_F(VornAppTest, EveryUpdateHandsTheLiveWindowSizeToTheViewport) {
    // The driver plays the window here: a resize shows at the next update.
    cinder::app::AppDriver(*probe.app, [] { return 0.0; }).setWindowSize({1024, 768});
    // The viewport takes its size from the window on every update, not only at set-up, so one
    // frame after the resize it reports 1024 by 768.
    probe.frame(kFrame);
    EXPECT_EQ(probe.view()->width(), 1024);
    EXPECT_EQ(probe.view()->height(), 768);
}

// Keys and what they do, from a fresh title screen. No frame runs: the state and the held flag
// are the key handling's alone.
struct KeyCase {
    // The name is also the gtest parameter name, through the lambda at the end of the
    // instantiation, so it must be a unique identifier.
    const char* name;
    // Runs on a freshly set-up probe, starting on the title.
    std::function<void(VornAppProbe&)> events;
    int state;
    bool keyHeld;
};

class KeyTransitionTest : public ::testing::TestWithParam<KeyCase> {};

// Each case builds and sets up its own probe, so no case sees another's key state.
TEST_P(KeyTransitionTest, EndsInTheExpectedState) {
    VornAppProbe probe;
    probe.setup();
    GetParam().events(probe);
    EXPECT_EQ(probe.state(), GetParam().state);
    EXPECT_EQ(probe.keyHeld(), GetParam().keyHeld);
}

// Read together, the cases show the rules. Only a press made while no key is held counts. The
// first counted press goes from the title to Ready, and the next one starts the flight. Backspace
// always shows the title. The release of any key clears the flag. Escape leaves the state alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTransitionTest,
    ::testing::Values(
        KeyCase{"PressLeavesTheTitleForReady", [](VornAppProbe& p) { p.press(kSpace); }, VornApp::kReady, true},
        KeyCase{"RepeatsWhileHeldAreIgnored",
                [](VornAppProbe& p) {
                    // Three presses without a release end exactly where one press does: only the
                    // first, made with no key held, changes the state.
                    p.press(kSpace);
                    p.press(kSpace);
                    p.press(kSpace);
                },
                VornApp::kReady, true},
        KeyCase{"SecondPressAfterReleaseStartsTheFlight",
                [](VornAppProbe& p) {
                    // A tap is a press and a release, so the flag is clear again and the press
                    // that follows counts as new.
                    p.tap(kSpace);
                    p.press(kSpace);
                },
                VornApp::kFlying, true},
        KeyCase{"SecondKeyWhileOneIsHeldDoesNothing",
                [](VornAppProbe& p) {
                    p.tap(kSpace);
                    p.press(kSpace);
                    p.release(kSpace);
                    // Releasing space cleared the flag, so this press is taken and sets the flag
                    // again while the flight goes on.
                    p.press(kOtherKey);
                    // This press comes while the other key holds the flag, so it is ignored; the
                    // state stays Flying and the flag stays set.
                    p.press(kSpace);
                },
                VornApp::kFlying, true},
        KeyCase{"BackspaceShowsTheTitleWithoutTouchingTheHeldFlag",
                [](VornAppProbe& p) {
                    p.tap(kSpace);
                    p.press(kSpace);
                    // Backspace reaches the title even while the flag is set, and it leaves the
                    // flag as it was.
                    p.press(KeyEvent::KEY_BACKSPACE);
                },
                VornApp::kTitle, true},
        KeyCase{"BackspaceNeverSetsTheHeldFlag", [](VornAppProbe& p) { p.press(KeyEvent::KEY_BACKSPACE); },
                VornApp::kTitle, false},
        KeyCase{"ReleasingBackspaceClearsTheHeldFlag",
                [](VornAppProbe& p) {
                    p.press(kSpace);
                    // A release clears the flag even for a key that was never pressed; the state
                    // set by the space press stays Ready.
                    p.release(KeyEvent::KEY_BACKSPACE);
                },
                VornApp::kReady, false},
        KeyCase{"EscapeChangesNoState", [](VornAppProbe& p) { p.press(KeyEvent::KEY_ESCAPE); }, VornApp::kTitle,
                false},
        KeyCase{"AKeyWhileFallingOnlySetsTheHeldFlag",
                [](VornAppProbe& p) {
                    // setState puts the application straight into falling, with no flight before
                    // it; the press then sets the flag and nothing else.
                    p.setState(VornApp::kFalling);
                    p.press(kSpace);
                },
                VornApp::kFalling, true}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST_F(VornAppTest, EscapeAsksTheKitToQuit) {
    // Escape leaves the state on the title, as the key case above shows; only the quit request is
    // recorded.
    probe.press(KeyEvent::KEY_ESCAPE);
    EXPECT_TRUE(probe.quitRequested());
}

TEST_F(VornAppTest, StartingAFlightSwitchesTheEngineOnAndStartsTheHeightAtTheGround) {
    // The engine follows the key: it thrusts once the press starts the flight and stops on release
    // while the state stays Flying. The height tracking restarts at the ground height, not at
    // zero.
    startFlight();
    EXPECT_EQ(probe.state(), VornApp::kFlying);
    EXPECT_TRUE(probe.engine()->thrusting());
    EXPECT_EQ(probe.maxHeight(), probe.world()->groundHeight());
    probe.release(kSpace);
    EXPECT_FALSE(probe.engine()->thrusting());
    EXPECT_EQ(probe.state(), VornApp::kFlying);
}

TEST_F(VornAppTest, ReleasingEitherOfTwoKeysStopsTheEngineAndARepeatRestartsIt) {
    startFlight();
    // Space is still down, yet releasing kOtherKey stops the engine and clears the flag. That
    // makes the following repeat of space a fresh press, which turns the engine on again.
    probe.press(kOtherKey);
    probe.release(kOtherKey);
    EXPECT_FALSE(probe.engine()->thrusting());
    EXPECT_FALSE(probe.keyHeld());
    probe.press(kSpace);  // the auto-repeat of the key still held
    EXPECT_TRUE(probe.engine()->thrusting());
}

TEST_F(VornAppTest, ReadyStateReloadsTheLevelWhenTheRestingShipSinks) {
    probe.tap(kSpace);
    // One frame in Ready with the resting ship; afterwards it must stand at the ground height with
    // no speed.
    probe.frame(kFrame);
    // Had the sunken ship not been landed, it would stand below the ground with a speed.
    EXPECT_EQ(probe.state(), VornApp::kReady);
    EXPECT_EQ(probe.ship()->altitude(), probe.world()->groundHeight());
    EXPECT_EQ(probe.ship()->velocity(), cinder::Vec2d(0, 0));
}

TEST_F(VornAppTest, AFullFlightLandsAndRecordsItsGreatestAltitude) {
    startFlight();
    // 120 frames of thrust, two seconds, lift the ship before the engine is switched off.
    for (int i = 0; i < 120; ++i) probe.frame(kFrame);
    probe.release(kSpace);
    const double ground = probe.world()->groundHeight();
    double highest = 0;
    // Frames run until the state returns to Ready, capped at 60 * 120 = 7200 frames (120 simulated
    // seconds), so a ship that never lands fails the test instead of looping forever.
    for (int i = 0; i < 60 * 120 && probe.state() != VornApp::kReady; ++i) {
        probe.frame(kFrame);
        // The greatest max height seen during the flight is kept here, because landing must copy
        // exactly that value into the best height.
        highest = std::max(highest, probe.maxHeight());
    }
    EXPECT_EQ(probe.state(), VornApp::kReady);
    EXPECT_GT(probe.bestHeight(), ground);
    EXPECT_EQ(probe.bestHeight(), highest);
    // The landed flight's height stays on the display.
    EXPECT_EQ(probe.maxHeight(), highest);
}

TEST_F(VornAppTest, LandingRaisesTheBestHeightOnlyWhenStrictlyGreater) {
    const double ground = probe.world()->groundHeight();
    for (const double best : {ground + 50, ground + 100, ground + 150}) {
        startFlight();
        // Both heights are set after startFlight, since starting a flight resets the max height to
        // the ground height.
        probe.setBestHeight(ground + 100);
        probe.setMaxHeight(best);
        // The ship is placed one unit below the ground, and a frame of zero length runs the
        // end-of-flight checks without moving it.
        probe.ship()->setPos({probe.world()->width() / 2, ground - 1});
        probe.frame(0.0);
        EXPECT_EQ(probe.state(), VornApp::kReady);
        // With the best at ground + 100, the flight heights of ground + 50, + 100 and + 150 leave
        // the best at ground + 100, ground + 100 and ground + 150.
        EXPECT_EQ(probe.bestHeight(), std::max(best, ground + 100));
        // Releasing the key and returning to the title clear the flag and the state, so the next
        // pass's startFlight works as it did in the first.
        probe.release(kSpace);
        probe.setState(VornApp::kTitle);
    }
}

TEST_F(VornAppTest, ClimbingOutOfTheTopReturnsToTheTitleAndCountsForNothing) {
    startFlight();
    probe.setBestHeight(123.0);
    // One unit above the world's top; the x value only needs to lie inside the world.
    probe.ship()->setPos({500, probe.world()->height() + 1});
    probe.frame(0.0);
    EXPECT_EQ(probe.state(), VornApp::kTitle);
    // The best height keeps its earlier 123 even though the ship rose above the world's height.
    EXPECT_EQ(probe.bestHeight(), 123.0);
    // The height is tracked once more, on the new ship standing on the ground.
    EXPECT_EQ(probe.maxHeight(), probe.world()->groundHeight());
}

TEST_F(VornAppTest, EmptyTankAndBelowTheGroundInOneFrameEndsReady) {
    startFlight();
    probe.engine()->setFuel(0.0);
    // Both an empty tank and a ship below the ground hold in the same frame; the landing wins and
    // the state becomes Ready.
    probe.ship()->setPos({500, probe.world()->groundHeight() - 1});
    probe.frame(0.0);
    EXPECT_EQ(probe.state(), VornApp::kReady);
    EXPECT_EQ(probe.stateName(), "Flying");  // the name shown is the one before the tests
}

TEST_F(VornAppTest, AnEmptyTankMakesTheShipFall) {
    startFlight();
    probe.engine()->setFuel(0.0);
    // A hundred units above the ground keeps the landing check out of the way, so only the empty
    // tank acts.
    probe.ship()->setPos({500, probe.world()->groundHeight() + 100});
    probe.frame(0.0);
    EXPECT_EQ(probe.state(), VornApp::kFalling);
    EXPECT_FALSE(probe.engine()->thrusting());
    probe.frame(0.0);
    EXPECT_EQ(probe.stateName(), "Falling");
    // The release clears the flag, so the next press is a new one; the engine stays off because of
    // the fall, not because a repeat was ignored.
    probe.release(kSpace);
    probe.press(kSpace);
    EXPECT_FALSE(probe.engine()->thrusting());
}

TEST_F(VornAppTest, ExactlyAtTheGroundOrTheTopTheFlightGoesOn) {
    startFlight();
    // Both limits are inclusive. At exactly the ground height or the world height the flight goes
    // on, and a frame of zero length leaves the altitude unchanged.
    for (const double altitude : {probe.world()->groundHeight(), probe.world()->height()}) {
        probe.ship()->setPos({500, altitude});
        probe.frame(0.0);
        EXPECT_EQ(probe.state(), VornApp::kFlying);
        EXPECT_EQ(probe.ship()->altitude(), altitude);
    }
}

TEST_F(VornAppTest, BackspaceInAFlightReloadsAndShowsTheTitle) {
    startFlight();
    probe.setBestHeight(50.0);
    for (int i = 0; i < 30; ++i) probe.frame(kFrame);
    // Backspace mid-flight reloads the level and keeps the best height. Unlike leaving through the
    // top, it leaves the max height at zero rather than at the ground height.
    probe.press(KeyEvent::KEY_BACKSPACE);
    EXPECT_EQ(probe.state(), VornApp::kTitle);
    EXPECT_EQ(probe.bestHeight(), 50.0);
    EXPECT_EQ(probe.maxHeight(), 0.0);
    EXPECT_EQ(probe.ship()->altitude(), probe.world()->groundHeight());
}

TEST(VornAppLevel, EveryLoadReadsTheFilesAgain) {
    // AssetCopy gives the test its own asset folder, so writing files here leaves the shipped ones
    // untouched.
    AssetCopy assets;
    VornAppProbe probe;
    probe.setup();
    const double width = probe.world()->width();
    // The world file is replaced after set-up has already read the shipped one. The changed width
    // and the ship at (200, 100), half of 400 and the ground of 100, show that loadLevel reads the
    // file again.
    assets.write("world1.json", R"({"width": 400, "height": 8000, "defaultGravity": -5,
        "atmosphericDensityGround": 0.01, "atmosphericDensitySky": 0, "groundHeight": 100,
        "skyBand1": 6000, "skyBand2": 2000,
        "skyColours": [{"r":0,"g":0,"b":0},{"r":0,"g":0,"b":0},{"r":0,"g":0,"b":0},{"r":0,"g":0,"b":0}]})");
    probe.loadLevel();
    EXPECT_NE(probe.world()->width(), width);
    EXPECT_EQ(probe.ship()->pos(), cinder::Vec2d(200, 100));
    EXPECT_EQ(probe.ship()->fuel(), probe.engine()->fuelCapacity());
    EXPECT_FALSE(probe.engine()->thrusting());
}

// The shipped engine starts full anyway, so only a file whose starting fuel differs shows that
// every load fills the tank.
TEST(VornAppLevel, EveryLoadFillsTheTankWhateverTheStartingFuel) {
    AssetCopy assets;
    // Writes an engine file with the given capacity and starting fuel; all the other fields stay
    // fixed.
    const auto writeEngine = [&assets](int capacity, int startingFuel) {
        assets.write("engine2.json", R"({"engineMass": 5, "fuelCapacity": )" + std::to_string(capacity) +
                                         R"(, "startingFuel": )" + std::to_string(startingFuel) +
                                         R"(, "thrustForce": 800, "engineEfficiency": 0.9, "fuelRate": 0.0075})");
    };
    // Capacity 40 with a starting fuel of 7: both engine and ship report 40 after set-up, so the
    // tank is filled to capacity.
    writeEngine(40, 7);
    VornAppProbe probe;
    probe.setup();
    EXPECT_EQ(probe.engine()->fuel(), 40.0);
    EXPECT_EQ(probe.ship()->fuel(), 40.0);

    // A second file with capacity 25 and no starting fuel shows that a reload reads the new file
    // and again fills the tank to its capacity.
    writeEngine(25, 0);
    probe.loadLevel();
    EXPECT_EQ(probe.engine()->fuel(), 25.0);
    EXPECT_EQ(probe.ship()->fuel(), 25.0);
}

TEST(VornAppLevel, ReloadingManyTimesKeepsTheHeapFlat) {
    if (!kHeapMeasurable) GTEST_SKIP() << "no heap figures under AddressSanitizer";
    VornAppProbe probe;
    probe.setup();
    // A hundred warm-up loads come first, so one-time allocations are already counted in the first
    // reading.
    for (int i = 0; i < 100; ++i) probe.loadLevel();
    const std::size_t before = liveHeapBytes();
    for (int i = 0; i < 10000; ++i) probe.loadLevel();
    const std::size_t after = liveHeapBytes();
    // Over 10000 loads the heap may grow by under 64 KiB, which is less than about 6.5 bytes a
    // load.
    EXPECT_LT(after, before + 64 * 1024) << "live heap grew from " << before << " to " << after;
}

// Set-up with one display setting changed: where it fails and with what.
struct SetupCase {
    const char* name;
    const char* defaults;
    // A defaults.json that fails must name defaults.json as its asset and carry exactly this
    // message.
    const char* message;  // empty: set-up succeeds
};

class SetupTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupTest, FailsAtTheExpectedRead) {
    AssetCopy assets;
    assets.write("defaults.json", GetParam().defaults);
    VornAppProbe probe;
    // Checks the first character to test for an empty message.
    if (*GetParam().message == '\0') {
        EXPECT_NO_THROW(probe.setup());
        return;
    }
    try {
        probe.setup();
        // FAIL() returns from the test body, so reaching it means set-up accepted a file it should
        // have refused.
        FAIL() << "set-up succeeded";
    } catch (const cinder::Exception& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
        EXPECT_EQ(e.assetName(), "defaults.json");
    }
}

// Builds defaults.json text by joining string literals, so every argument must be a literal
// holding JSON; the font name and frame rate are fixed.
#define DEFAULTS(fontSize, position, fadeTimes)                                                           \
    "{\"fontSize\": " fontSize ", \"fontName\": \"DejaVuSans.ttf\", \"titleTextStartPosition\": " position \
    ", " fadeTimes ", \"frameRate\": 60}"
#define FADES "\"titleTextFadeTime\": 2, \"fadeTime\": 1.5, \"stayTime\": 1"

// A font size written as the string "12" is accepted, but 12.5 is not. The position needs two
// whole numbers, and a bad element is named by its path, such as titleTextStartPosition.0. A
// missing top-level key is reported with an empty node name.
INSTANTIATE_TEST_SUITE_P(
    Defaults, SetupTest,
    ::testing::Values(
        SetupCase{"Valid", DEFAULTS("16", "[100, 200]", FADES), ""},
        SetupCase{"FontSizeAsAString", DEFAULTS("\"12\"", "[100, 200]", FADES), ""},
        SetupCase{"FractionalFontSize", DEFAULTS("12.5", "[100, 200]", FADES),
                  "Unable to convert value for node: fontSize"},
        SetupCase{"PositionWithOneElement", DEFAULTS("16", "[100]", FADES),
                  "Could not find child: 1 for node: titleTextStartPosition"},
        SetupCase{"FractionalPosition", DEFAULTS("16", "[100.5, 200]", FADES),
                  "Unable to convert value for node: titleTextStartPosition.0"},
        SetupCase{"MissingTitleFadeTime", DEFAULTS("16", "[1, 2]", "\"fadeTime\": 1, \"stayTime\": 1"),
                  "Could not find child: titleTextFadeTime for node: "},
        SetupCase{"MissingStayTime", DEFAULTS("16", "[1, 2]", "\"titleTextFadeTime\": 1, \"fadeTime\": 1"),
                  "Could not find child: stayTime for node: "},
        SetupCase{"MissingFontName",
                  "{\"fontSize\": 16, \"titleTextStartPosition\": [1, 2], " FADES ", \"frameRate\": 60}",
                  "Could not find child: fontName for node: "}),
    [](const ::testing::TestParamInfo<SetupCase>& param) { return param.param.name; });

TEST(VornAppSetup, KeysMatchWithoutRegardToCase) {
    AssetCopy assets;
    // Keys written in any case are found. The third position element is ignored, and the title
    // font is four times the HUD font: 12 gives 48.
    assets.write("defaults.json", R"({"FONTSIZE": 12, "fontname": "DejaVuSans.ttf",
        "TitleTextStartPosition": [100, 200, 300], "titletextfadetime": 2, "FADETIME": 1, "staytime": 1,
        "framerate": 60})");
    VornAppProbe probe;
    probe.setup();
    EXPECT_EQ(probe.fontSize(), 12);
    EXPECT_EQ(probe.hudFont().getSize(), 12.0f);
    EXPECT_EQ(probe.titleFont().getSize(), 48.0f);
    EXPECT_EQ(probe.titlePosition(), cinder::Vec2f(100, 200));
}

TEST(VornAppSetup, AFractionalFontSizeFailsBeforeAnyFontExists) {
    AssetCopy assets;
    assets.write("defaults.json", DEFAULTS("12.5", "[1, 2]", FADES));
    VornAppProbe probe;
    // The font size is converted before anything is built, so the failure leaves no HUD font and
    // no view.
    EXPECT_THROW(probe.setup(), cinder::JsonTree::ExcNonConvertible);
    EXPECT_TRUE(probe.hudFont().empty());
    EXPECT_EQ(probe.view(), nullptr);
}

TEST(VornAppSetup, AMissingFadeTimeFailsAfterTheFirstLevel) {
    AssetCopy assets;
    assets.write("defaults.json", DEFAULTS("16", "[1, 2]", "\"titleTextFadeTime\": 1, \"stayTime\": 1"));
    VornAppProbe probe;
    // The world exists when the missing fadeTime is found, so the level loads before that key is
    // read.
    EXPECT_THROW(probe.setup(), cinder::JsonTree::ExcChildNotFound);
    EXPECT_NE(probe.world(), nullptr);
}

TEST(VornAppSetup, AMissingFrameRatePassesTheTitleAndFailsAtTheFirstFlightFrame) {
    AssetCopy assets;
    assets.write("defaults.json", R"({"fontSize": 16, "fontName": "DejaVuSans.ttf",
        "titleTextStartPosition": [1, 2], "titleTextFadeTime": 1, "fadeTime": 1, "stayTime": 1})");
    VornAppProbe probe;
    probe.setup();
    // frameRate is not read on the title: ten title frames pass, and the first frame after the tap
    // throws.
    for (int i = 0; i < 10; ++i) probe.frame(kFrame);
    probe.tap(kSpace);
    EXPECT_THROW(probe.frame(kFrame), cinder::JsonTree::ExcChildNotFound);
}

TEST(VornAppSetup, LevelFileFailuresNameTheirFile) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"world1.json", "{}"}, {"ship2.json", "[1, 2"}, {"engine2.json", R"({"engineMass": "heavy"})"}};
    for (const auto& [file, text] : cases) {
        // A fresh asset folder for each case, so only one file is broken at a time.
        AssetCopy assets;
        assets.write(file, text);
        VornAppProbe probe;
        try {
            probe.setup();
            // ADD_FAILURE does not end the test, so the loop goes on to the remaining files.
            ADD_FAILURE() << file << " was accepted";
        } catch (const cinder::Exception& e) {
            EXPECT_EQ(e.assetName(), file);
        }
    }
}

TEST(VornAppSetup, AFontFileThatIsNotAFontFails) {
    AssetCopy assets;
    assets.write("DejaVuSans.ttf", "{\"not\": \"a font\"}");
    VornAppProbe probe;
    EXPECT_THROW(probe.setup(), cinder::FontInvalidNameExc);
}

TEST(VornAppSetup, AFontNameOutsideTheAssetsFolderIsRefused) {
    // A parent path, an absolute path and an empty name are all refused as asset loads.
    for (const char* name : {"../DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}) {
        AssetCopy assets;
        assets.write("defaults.json", std::string(R"({"fontSize": 16, "fontName": ")") + name +
                                          R"(", "titleTextStartPosition": [1, 2], )" FADES ", \"frameRate\": 60}");
        VornAppProbe probe;
        EXPECT_THROW(probe.setup(), cinder::app::AssetLoadExc) << name;
    }
}

// A modder mends defaults.json, not the font file: every font failure names the settings file
// and the key that chose what failed, and keeps the kit's message.
TEST(VornAppSetup, FontFailuresNameTheSettingsFileAndTheKey) {
    struct Case {
        const char* fontSize;
        const char* fontName;
        const char* fontBytes;  // replaces the shipped font file; null keeps it
        const char* key;
        const char* messageStart;
    };
    // Messages are compared by their start only, since the font library's own wording follows.
    const Case cases[] = {
        {"16", "", nullptr, "fontName", "Unable to load asset: (an empty name)"},
        {"16", "/etc/hostname", nullptr, "fontName", "Unable to load asset: /etc/hostname (not a plain name"},
        {"16", "../DejaVuSans.ttf", nullptr, "fontName", "Unable to load asset: ../DejaVuSans.ttf (not a plain name"},
        {"16", "missing.ttf", nullptr, "fontName", "Unable to load asset: missing.ttf (no such file)"},
        {"16", "DejaVuSans.ttf", "{\"not\": \"a font\"}", "fontName", "Unable to load font: DejaVuSans.ttf ("},
        {"0", "DejaVuSans.ttf", nullptr, "fontSize", "Unable to load font: DejaVuSans.ttf (size 0 pixels is outside 1..1024)"},
        {"-1", "DejaVuSans.ttf", nullptr, "fontSize", "Unable to load font: DejaVuSans.ttf (size -1 pixels"},
        {"1025", "DejaVuSans.ttf", nullptr, "fontSize", "Unable to load font: DejaVuSans.ttf (size 1025 pixels"},
        // The title font, at four times the size, is the one out of range.
        {"300", "DejaVuSans.ttf", nullptr, "fontSize", "Unable to load font: DejaVuSans.ttf (size 1200 pixels"},
        // A missing file is found before its size matters.
        {"0", "missing.ttf", nullptr, "fontName", "Unable to load asset: missing.ttf (no such file)"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the case's size and font name.
        SCOPED_TRACE(std::string(c.fontSize) + " " + c.fontName);
        AssetCopy assets;
        assets.write("defaults.json", std::string(R"({"fontSize": )") + c.fontSize + R"(, "fontName": ")" + c.fontName +
                                          R"(", "titleTextStartPosition": [1, 2], )" FADES ", \"frameRate\": 60}");
        if (c.fontBytes) assets.write("DejaVuSans.ttf", c.fontBytes);
        VornAppProbe probe;
        try {
            probe.setup();
            ADD_FAILURE() << "set-up succeeded";
        } catch (const cinder::Exception& e) {
            EXPECT_EQ(e.assetName(), "defaults.json");
            EXPECT_EQ(e.key(), c.key);
            // rfind with a start position of 0 can only match at the beginning, so this is a
            // starts-with check.
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << e.what();
        }
    }
}

// The timeline belongs to the kit's base, which outlives the application's members; its tweens
// point at the animated values and its finish callbacks at the application. A callback's
// captures, destroyed with its tween, show when the timeline let go: while the object is still
// a VornApp, that is before its members went, and not only in the base's destructor.
TEST(VornAppLifetime, TheTimelineLetsGoBeforeTheApplicationsMembersGo) {
    // Records the dynamic type of the application at the moment the witness dies. During
    // destruction typeid yields the class whose destructor is running, so the name reads VornApp
    // only before the base class's destructor begins.
    struct Witness {
        Witness(const cinder::app::AppBasic* app_, std::string* seen_) : app(app_), seen(seen_) {}
        // Copying is deleted, so there is exactly one witness and its destructor runs once.
        Witness(const Witness&) = delete;
        Witness& operator=(const Witness&) = delete;
        ~Witness() { *seen = typeid(*app).name(); }

        const cinder::app::AppBasic* app;
        std::string* seen;
    };
    std::string seen;
    // Declared before the probe, the animated value outlives the application and its timeline.
    cinder::Anim<double> value(0.0);
    // Held by a unique_ptr, so the test can destroy the application at a chosen point with reset.
    auto probe = std::make_unique<VornAppProbe>();
    probe->setup();
    // The callback holds the only reference to the witness.
    probe->app->timeline().apply(&value, 0.0, 1.0, 100.0f).finishFn(
        [witness = std::make_shared<Witness>(probe->app, &seen)] {});
    probe.reset();
    EXPECT_EQ(seen, typeid(VornApp).name());
}

// The title fade and the overlay pulse, through the timeline the kit steps each frame.
TEST_F(VornAppTest, TheTitleLineFadesInThenTheSecondLine) {
    // With a title fade time of 2, one second brings the title's red to 0.45, half of 0.9, while
    // the subtitle stays black. Two seconds complete it. The subtitle then fades toward (0.7, 0.2,
    // 0.25) over the next two seconds, with red at 0.35 halfway.
    probe.frame(1.0);
    EXPECT_NEAR(probe.titleColour().r, 0.45f, 1e-6);
    EXPECT_EQ(probe.subtitleColour(), cinder::Color(0, 0, 0));
    probe.frame(1.0);
    EXPECT_EQ(probe.titleColour(), cinder::Color(0.9f, 0.9f, 0.9f));
    probe.frame(1.0);
    EXPECT_NEAR(probe.subtitleColour().r, 0.35f, 1e-6);
    probe.frame(1.0);
    EXPECT_EQ(probe.subtitleColour(), cinder::Color(0.7f, 0.2f, 0.25f));
}

TEST_F(VornAppTest, TheOverlayClimbsHoldsFallsAndRepeats) {
    // Shipped settings: "fadeTime" 1.5, "stayTime" 1: a cycle of 4 seconds.
    const std::vector<std::pair<double, double>> samples = {
        {0.75, 0.5}, {1.5, 1.0}, {2.0, 1.0}, {2.5, 1.0}, {3.25, 0.5}, {4.0, 0.0}, {4.75, 0.5}};
    double t = 0.0;
    for (const auto& [at, level] : samples) {
        // Each frame spans the gap since the previous sample, so the total elapsed time equals the
        // sample's time.
        probe.frame(at - t);
        t = at;
        EXPECT_NEAR(probe.overlayLevel(), level, 1e-6) << "at " << at;
    }
}

TEST(VornAppSetup, AnOverlayCycleOfNoLengthDoesNotHang) {
    AssetCopy assets;
    // All three fade times are zero, so the overlay cycle has no length.
    assets.write("defaults.json", DEFAULTS("16", "[1, 2]", "\"titleTextFadeTime\": 0, \"fadeTime\": 0, \"stayTime\": 0"));
    VornAppProbe probe;
    probe.setup();
    // These five frames must return, and they leave the application on the title.
    for (int i = 0; i < 5; ++i) probe.frame(kFrame);
    EXPECT_EQ(probe.state(), VornApp::kTitle);
}

}  // namespace
