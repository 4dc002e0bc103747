// What the application draws: the heads-up display's layout and figures, and the title screen.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/gl_recorder.h"
#include "support/vornapp_probe.h"

namespace {

constexpr int kSpace = 32;

// The strings drawn since the last reset, without their places.
std::vector<std::string> textsDrawn() {
    std::vector<std::string> out;
    for (const glrec::Text& t : glrec::texts()) out.push_back(t.text);
    return out;
}

// Joins the one-character cells of a right-aligned figure back into its text.
std::string joined(const std::vector<glrec::Text>& cells) {
    std::string s;
    for (const glrec::Text& t : cells) s += t.text;
    return s;
}

// Display settings that differ from the shipped ones only where a test needs it.
void writeDefaults(const AssetCopy& assets, int fontSize) {
    assets.write("defaults.json", R"({"fontSize": )" + std::to_string(fontSize) +
                                      R"(, "fontName": "DejaVuSans.ttf", "titleTextStartPosition": [1, 2],
        "titleTextFadeTime": 1, "fadeTime": 1, "stayTime": 1, "frameRate": 60})");
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { glrec::reset(); }

    // The cells drawn by one drawLabelValue call, after its label.
    std::vector<glrec::Text> figure(double value, int fontSize = 16) {
        AssetCopy assets;
        writeDefaults(assets, fontSize);
        VornAppProbe probe;
        probe.setup();
        glrec::reset();
        probe.drawLabelValue("ACCL:", {10, 20}, value, {180, 20});
        std::vector<glrec::Text> texts = glrec::texts();
        texts.erase(texts.begin());
        return texts;
    }
};

TEST_F(DrawTest, DigitsStandInFixedCellsEndingAtTheValuePosition) {
    const std::vector<glrec::Text> cells = figure(3.14159);
    ASSERT_EQ(joined(cells), "3.14");
    const std::vector<float> xs = {116, 137, 148, 164};  // the point sits 16 / 3 = 5 into its cell
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].x, xs[i]) << i;
        EXPECT_EQ(cells[i].y, 20.0f);
    }
}

TEST_F(DrawTest, ValuesFormatWithTwoDecimals) {
    const std::vector<std::pair<double, std::string>> cases = {
        {-0.001, "-0.00"}, {123.45, "123.45"}, {0.0, "0.00"}, {-2.0, "-2.00"}};
    for (const auto& [value, text] : cases) {
        const std::vector<glrec::Text> cells = figure(value);
        EXPECT_EQ(joined(cells), text);
        // Every figure ends at the value position, whatever its length.
        EXPECT_EQ(cells.front().x, 180.0f - 16.0f * static_cast<float>(cells.size())) << value;
    }
}

TEST_F(DrawTest, AHugeValueIsDrawnWhole) {
    // 205 characters, all drawn: nothing is cut off however long the figure.
    const std::vector<glrec::Text> cells = figure(-1e200);
    std::vector<char> expected(400);
    std::snprintf(expected.data(), expected.size(), "%.2f", -1e200);
    EXPECT_EQ(joined(cells), expected.data());
}

TEST_F(DrawTest, ThePointShiftsByAThirdOfThePitch) {
    for (const auto& [size, shift] : std::vector<std::pair<int, float>>{{16, 5}, {20, 6}, {2, 0}}) {
        const std::vector<glrec::Text> cells = figure(1.5, size);
        ASSERT_EQ(joined(cells), "1.50");
        const float cellStart = 180.0f - static_cast<float>(3 * size);
        EXPECT_EQ(cells[1].x, cellStart + shift) << size;
    }
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        glrec::reset();
        probe.setup();
        probe.tap(kSpace);
        probe.frame(0.0);
        glrec::reset();
    }

    VornAppProbe probe;
};

TEST_F(HudTest, SevenLinesThenAltitudeStateAndFrameRate) {
    probe.drawHud();
    const std::vector<glrec::Text> texts = glrec::texts();
    const std::vector<std::string> labels = {"ACCL:", "DRAG:", "VELO:", "FUEL:", "MASS:", "MAXY:", "HIGH:"};
    std::size_t i = 0;
    for (std::size_t line = 0; line < labels.size(); ++line) {
        ASSERT_LT(i, texts.size());
        EXPECT_EQ(texts[i].text, labels[line]);
        EXPECT_EQ(texts[i].x, 10.0f);
        EXPECT_EQ(texts[i].y, 20.0f * static_cast<float>(line + 1));
        EXPECT_FLOAT_EQ(texts[i].color.r, 0.7f);
        // The value's cells follow, on the same baseline.
        for (++i; i < texts.size() && texts[i].text.size() == 1 && texts[i].text != " "; ++i) {
            EXPECT_EQ(texts[i].y, 20.0f * static_cast<float>(line + 1));
        }
        EXPECT_EQ(texts[i - 1].x, 180.0f - 16.0f) << "the value ends at 180";
    }
    ASSERT_LT(i, texts.size());
    EXPECT_EQ(texts[i].text, " ");
    EXPECT_EQ(texts[i].x, 768.0f);
    EXPECT_FLOAT_EQ(texts[i].color.r, 0.9f);
    const std::vector<std::string> all = textsDrawn();
    auto state = std::find(all.begin(), all.end(), "Ready");
    ASSERT_NE(state, all.end());
    const glrec::Text& stateText = texts[static_cast<std::size_t>(state - all.begin())];
    EXPECT_EQ(stateText.x, 160.0f);
    EXPECT_EQ(stateText.y, 624.0f);
    EXPECT_EQ(stateText.color.r, 0.5f);
    EXPECT_EQ(stateText.color.g, 0.0f);
    EXPECT_EQ(texts.back().y, 624.0f);
    EXPECT_EQ(texts.back().x, 128.0f - 16.0f);
    EXPECT_EQ(texts.back().color.b, 0.5625f);
}

TEST_F(HudTest, TheAltitudeLabelFollowsTheWindowWidth) {
    for (const auto& [width, labelX, valueEnd] :
         std::vector<std::tuple<int, float, float>>{{960, 768, 960}, {1024, 819, 1023}, {1280, 1024, 1280}}) {
        probe.view()->setSize({width, 640});
        probe.world()->update(0);
        glrec::reset();
        probe.drawHud();
        const std::vector<glrec::Text> texts = glrec::texts();
        const auto label = std::find_if(texts.begin(), texts.end(), [](const glrec::Text& t) { return t.text == " "; });
        ASSERT_NE(label, texts.end());
        EXPECT_EQ(label->x, labelX) << width;
        // The altitude's last cell ends at the value position.
        std::size_t cells = 0;
        for (auto it = label + 1; it != texts.end() && it->text.size() == 1; ++it) ++cells;
        EXPECT_EQ((label + static_cast<long>(cells))->x, valueEnd - 16.0f) << width;
    }
}

// The vertical velocity is a displacement per update; the display shows it times "frameRate"
// (60), truncated toward zero.
TEST_F(HudTest, ScaledVelocityTruncatesTowardZero) {
    const double cd = cinder::JsonTree(cinder::app::loadAsset("ship2.json")).getValueForKey<double>("Cd");
    const double gravity = probe.world()->gravity().y;
    probe.tap(kSpace);
    probe.press(kSpace);
    probe.release(kSpace);  // flying with the engine off
    for (const auto& [perSecond, text] : std::vector<std::pair<double, std::string>>{{-2.7, "-2.00"}, {-0.5, "0.00"}}) {
        probe.ship()->setPos({500, probe.world()->height() / 2});
        // One step from rest: velocity = (1 - Cd) * gravity * dt.
        const double dt = perSecond / (60.0 * (1 - cd) * gravity);
        probe.loadLevel();
        probe.ship()->setPos({500, probe.world()->height() / 2});
        probe.frame(dt);
        ASSERT_NEAR(probe.ship()->velocity().y * 60.0, perSecond, 1e-6);
        glrec::reset();
        probe.drawHud();
        const std::vector<glrec::Text> texts = glrec::texts();
        const auto velo = std::find_if(texts.begin(), texts.end(), [](const glrec::Text& t) { return t.text == "VELO:"; });
        ASSERT_NE(velo, texts.end());
        EXPECT_EQ(joined({velo + 1, velo + 1 + static_cast<long>(text.size())}), text) << perSecond;
    }
}

// The line step is fontSize + fontSize / 4 in whole numbers; the bottom line sits fontSize up.
TEST(HudLayout, LinesStepByTheFontSize) {
    for (const auto& [fontSize, step] : std::vector<std::pair<int, float>>{{16, 20}, {18, 22}, {3, 3}}) {
        AssetCopy assets;
        writeDefaults(assets, fontSize);
        VornAppProbe probe;
        probe.setup();
        probe.tap(kSpace);
        probe.frame(0.0);
        glrec::reset();
        probe.drawHud();
        std::vector<float> labelRows;
        float stateRow = -1;
        for (const glrec::Text& t : glrec::texts()) {
            if (t.text.size() == 5 && t.text.back() == ':') labelRows.push_back(t.y);
            if (t.text == "Ready") stateRow = t.y;
        }
        ASSERT_EQ(labelRows.size(), 7u) << fontSize;
        for (std::size_t k = 0; k < labelRows.size(); ++k) {
            EXPECT_EQ(labelRows[k], step * static_cast<float>(k + 1)) << fontSize;
        }
        EXPECT_EQ(stateRow, static_cast<float>(640 - fontSize)) << fontSize;
    }
}

TEST_F(HudTest, FrameRateIsZeroBeforeTheKitsFirstSample) {
    probe.drawHud();
    const std::vector<glrec::Text> texts = glrec::texts();
    // No frame-rate sample yet: 0.
    const auto fps = std::find_if(texts.begin(), texts.end(), [](const glrec::Text& t) { return t.text == "FPS:"; });
    ASSERT_NE(fps, texts.end());
    EXPECT_EQ(joined({fps + 1, texts.end()}), "0.00");
}

// The kit samples the rate over the frames since its last sample: N frames over S seconds.
TEST(HudFrameRate, ShowsTheSampledRateRoundedToTheNearestWhole) {
    struct Case {
        int frames;
        double seconds;
        const char* text;
    };
    const Case cases[] = {{119, 2.0, "60.00"}, {119, 119 / 59.49, "59.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VornAppProbe probe;
        probe.setup();
        for (int i = 1; i < c.frames; ++i) probe.frame(0.0);
        probe.frame(c.seconds);
        glrec::reset();
        probe.drawHud();
        const std::vector<glrec::Text> texts = glrec::texts();
        const auto fps = std::find_if(texts.begin(), texts.end(), [](const glrec::Text& t) { return t.text == "FPS:"; });
        ASSERT_NE(fps, texts.end());
        EXPECT_EQ(joined({fps + 1, texts.end()}), c.text);
    }
}

// The overlay's alpha is 1 - factor x level, worked out in double: a level just below 1 leaves
// an alpha that single-precision arithmetic would round away to 0.
TEST_F(DrawTest, TheTitleOverlayFadesAgainstItsLevel) {
    VornAppProbe probe;
    probe.setup();
    const std::pair<double, float> cases[] = {{0.0, 1.0f}, {0.5, 0.5f}, {1.0, 0.0f}, {1 - 0x1p-30, 0x1p-30f}};
    for (const auto& [level, alpha] : cases) {
        probe.setOverlayLevel(level);
        glrec::reset();
        probe.drawTitle();
        const auto quads = glrec::batches(GL_QUADS);
        ASSERT_EQ(quads.size(), 1u) << level;
        for (const glrec::Vertex& v : quads[0]) {
            EXPECT_EQ(v.color.a, alpha) << level;
            EXPECT_EQ(v.color.r + v.color.g + v.color.b, 0.0f) << level;
        }
    }
}

// The overlay covers the live window; the version text keeps to the configured 960 x 640.
TEST_F(DrawTest, AfterAResizeTheOverlayFollowsTheWindowAndTheVersionStays) {
    VornAppProbe probe;
    probe.setup();
    probe.resizeWindow({1024, 768});
    glrec::reset();
    probe.drawTitle();
    const auto quads = glrec::batches(GL_QUADS);
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_EQ(quads[0].size(), 4u);
    const float corners[4][2] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[0][i].x, corners[i][0]) << i;
        EXPECT_EQ(quads[0][i].y, corners[i][1]) << i;
    }
    const std::vector<glrec::Text> texts = glrec::texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, "0.03");
    EXPECT_EQ(texts[2].x, 912.0f);
    EXPECT_EQ(texts[2].y, 624.0f);
}

// The sky leaves the window's last column unpainted; only a clear keeps exhaust from adding up there.
TEST(FlightFrame, BeginsWithAClearToBlack) {
    VornAppProbe probe;
    probe.setup();
    probe.tap(kSpace);
    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"Ready", [] {}},
        {"Flying", [&] { probe.press(kSpace); }},
        {"Falling", [&] { probe.setState(VornApp::kFalling); }},
    };
    for (const auto& [name, enter] : states) {
        enter();
        glrec::reset();
        probe.frame(1.0 / 60);
        ASSERT_EQ(probe.stateName(), name);
        const std::vector<glrec::Call>& calls = glrec::calls();
        ASSERT_GE(calls.size(), 2u) << name;
        EXPECT_EQ(calls[0].name, "glClearColor") << name;
        EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 0, 1})) << name;
        EXPECT_EQ(calls[1].name, "glClear") << name;
        EXPECT_EQ(calls[1].args, (std::vector<double>{GL_COLOR_BUFFER_BIT})) << name;
        EXPECT_EQ(glrec::count("glClear"), 1u) << name;
    }
}

TEST_F(DrawTest, TheTitleScreenClearsDrawsTheOverlayAndThreeTexts) {
    VornAppProbe probe;
    probe.setup();
    probe.frame(2.0);  // the title line's fade ends, the second line's begins
    probe.frame(3.0);
    glrec::reset();
    probe.drawTitle();
    const std::vector<glrec::Call>& calls = glrec::calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "glEnable");
    EXPECT_EQ(calls[1].name, "glBlendFunc");
    EXPECT_EQ(calls[1].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(glrec::count("glClear"), 1u);
    const std::vector<glrec::Text> texts = glrec::texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "TOWARD THE ZENITH");
    EXPECT_EQ(texts[0].x, 120.0f);
    EXPECT_EQ(texts[0].y, 240.0f);
    EXPECT_FLOAT_EQ(texts[0].color.r, 0.9f);
    EXPECT_EQ(texts[1].text, "...but no further");
    EXPECT_EQ(texts[1].y, 240.0f + 12 * 16);
    EXPECT_FLOAT_EQ(texts[1].color.g, 0.2f);
    EXPECT_EQ(texts[2].text, "0.03");
    EXPECT_EQ(texts[2].x, 912.0f);
    EXPECT_EQ(texts[2].y, 624.0f);
    // The title line in the large font, four times the display's; the others in the display's.
    EXPECT_EQ(texts[0].fontSize, 64.0f);
    EXPECT_EQ(texts[1].fontSize, 16.0f);
    EXPECT_EQ(texts[2].fontSize, 16.0f);
}

}  // namespace
