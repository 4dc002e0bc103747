// Tweens on the timeline: easing, starting and appending, finish callbacks, and the endless
// up-hold-down pulse the title overlay runs.
#include "kit/timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "kit/math.h"

namespace {

using cinder::Anim;
using cinder::Color;
using cinder::Timeline;
using cinder::Vec2f;

TEST(EaseInOutSine, FollowsTheHalfCosineInSinglePrecision) {
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        const float expected = -0.5f * (std::cos(3.1415927f * f) - 1.0f);
        EXPECT_EQ(cinder::easeInOutSine(f), expected) << f;
        EXPECT_EQ(cinder::EaseInOutSine()(f), expected) << f;
    }
    EXPECT_EQ(cinder::easeInOutSine(0.0f), 0.0f);
    EXPECT_EQ(cinder::easeInOutSine(1.0f), 1.0f);
}

TEST(Timeline, TitleFadeReachesHalfAtHalfTimeAndItsEndFromTheEndOn) {
    Timeline timeline;
    Anim<Color> title(Color(0, 0, 0));
    Anim<Color> subtitle(Color(0, 0, 0));
    int finished = 0;
    timeline.apply(&title, Color(0, 0, 0), Color(0.9f, 0.9f, 0.9f), 2.0f).finishFn([&] {
        ++finished;
        timeline.apply(&subtitle, Color(0, 0, 0), Color(0.7f, 0.2f, 0.25f), 2.0f);
    });

    timeline.stepTo(1.0);
    EXPECT_FLOAT_EQ(title().r, 0.45f);
    EXPECT_FLOAT_EQ(title().g, 0.45f);
    EXPECT_FLOAT_EQ(title().b, 0.45f);
    EXPECT_EQ(finished, 0);

    timeline.stepTo(2.0);
    EXPECT_EQ(title(), Color(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(finished, 1);
    // Made during that step, so first stepped in the next one.
    EXPECT_EQ(subtitle(), Color(0, 0, 0));

    timeline.stepTo(3.0);
    EXPECT_EQ(title(), Color(0.9f, 0.9f, 0.9f));
    EXPECT_FLOAT_EQ(subtitle().r, 0.35f);
    timeline.stepTo(10.0);
    EXPECT_EQ(subtitle(), Color(0.7f, 0.2f, 0.25f));
    EXPECT_EQ(finished, 1);
}

TEST(Timeline, InterpolatesVectorsAndDoublesPerComponent) {
    Timeline timeline;
    Anim<Vec2f> position;
    Anim<double> level;
    timeline.apply(&position, Vec2f(0, 10), Vec2f(10, 30), 2.0f);
    timeline.apply(&level, 1.0, 3.0, 2.0f);
    timeline.stepTo(1.0);
    EXPECT_FLOAT_EQ(position().x, 5.0f);
    EXPECT_FLOAT_EQ(position().y, 20.0f);
    EXPECT_NEAR(level(), 2.0, 1e-6);
}

TEST(Timeline, StartingATweenEndsTheValuesEarlierTweens) {
    Timeline timeline;
    Anim<double> value;
    Anim<double> other;
    bool firstFinished = false;
    timeline.apply(&value, 0.0, 10.0, 10.0f).finishFn([&] { firstFinished = true; });
    timeline.appendTo(&value, 20.0, 1.0f);
    timeline.apply(&other, 0.0, 1.0, 10.0f);
    timeline.stepTo(1.0);

    timeline.apply(&value, 100.0, 200.0, 1.0f);
    timeline.stepTo(1.5);
    EXPECT_NEAR(value(), 150.0, 1e-5);
    timeline.stepTo(20.0);
    EXPECT_EQ(value(), 200.0);
    EXPECT_FALSE(firstFinished);
    EXPECT_EQ(other(), 1.0);
}

TEST(Timeline, AppendedTweenStartsFromTheValueWhenItBegins) {
    Timeline timeline;
    Anim<double> value(7.0);
    timeline.apply(&value, 0.0, 1.0, 1.0f);
    timeline.appendTo(&value, 3.0, 1.0f);

    // Before its start the appended tween writes nothing.
    timeline.stepTo(0.5);
    EXPECT_NEAR(value(), 0.5, 1e-6);
    // The first tween ends inside this step; the second begins from its end value 1.
    timeline.stepTo(1.5);
    EXPECT_NEAR(value(), 2.0, 1e-6);
}

TEST(Timeline, AppendingToAnIdleValueBeginsNowFromItsValue) {
    Timeline timeline;
    timeline.stepTo(4.0);
    Anim<double> value(2.0);
    timeline.appendTo(&value, 4.0, 2.0f);
    timeline.stepTo(5.0);
    EXPECT_NEAR(value(), 3.0, 1e-6);
}

TEST(Timeline, NegativeDurationCountsAsZero) {
    Timeline timeline;
    Anim<double> value;
    int finished = 0;
    timeline.apply(&value, 0.0, 5.0, -1.0f).finishFn([&] { ++finished; });
    timeline.stepTo(0.0);
    EXPECT_EQ(value(), 5.0);
    EXPECT_EQ(finished, 1);
}

TEST(Timeline, ClearDropsEveryTweenUnfinishedWithItsCallback) {
    Timeline timeline;
    Anim<double> level(0.0);
    const auto captured = std::make_shared<int>(0);
    int finished = 0;
    timeline.apply(&level, 0.0, 1.0, 1.0f).finishFn([&finished, captured] { ++finished; });
    timeline.appendTo(&level, 0.5, 1.0f).finishFn([&finished, captured] { ++finished; });
    timeline.stepTo(0.5);
    ASSERT_GT(level(), 0.0);

    timeline.clear();
    EXPECT_EQ(captured.use_count(), 1) << "the finish callbacks are let go of";
    const double held = level();
    timeline.stepTo(5.0);
    EXPECT_EQ(level(), held);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(timeline.getCurrentTime(), 5.0);

    // The timeline runs new tweens as before.
    timeline.apply(&level, 0.0, 1.0, 1.0f);
    timeline.stepTo(6.0);
    EXPECT_EQ(level(), 1.0);
}

TEST(Timeline, StepIsUsableAfterAFinishCallbackThrows) {
    Timeline timeline;
    Anim<double> value;
    timeline.apply(&value, 0.0, 1.0, 1.0f).finishFn([&] {
        timeline.apply(&value, 1.0, 2.0, 1.0f);
        throw std::runtime_error("callback failed");
    });
    EXPECT_THROW(timeline.stepTo(1.0), std::runtime_error);
    timeline.stepTo(1.5);
    EXPECT_NEAR(value(), 1.5, 1e-6);
}

// The title overlay's cycle: up over F, hold 1 over S (a tween of its own), down over F; the
// last tween's finish callback starts the next cycle from the time of that step.
class Pulse : public ::testing::Test {
protected:
    void start(float fade, float stay) {
        fade_ = fade;
        stay_ = stay;
        pulse();
    }

    void pulse() {
        cycleStart_ = timeline_.getCurrentTime();
        ++cycles_;
        timeline_.apply(&level_, 0.0, 1.0, fade_);
        timeline_.appendTo(&level_, 1.0, stay_);
        timeline_.appendTo(&level_, 0.0, fade_).finishFn([this] { pulse(); });
    }

    // The level u seconds into a cycle.
    double expectedAt(double u) const {
        const double f = fade_;
        const double s = stay_;
        const auto eased = [](double part) { return double(cinder::easeInOutSine(float(part))); };
        if (u < f) return eased(u / f);
        if (u <= f + s) return 1.0;
        if (u < 2 * f + s) return 1.0 - eased((u - f - s) / f);
        return 0.0;
    }

    // Steps to t and checks the level against the cycle that was running before the step.
    void stepAndCheck(double t) {
        const double runningSince = cycleStart_;
        const int cyclesBefore = cycles_;
        timeline_.stepTo(t);
        // A cycle that ended in this step left the level at 0; the next one starts stepping later.
        const double expected = cycles_ > cyclesBefore ? 0.0 : expectedAt(t - runningSince);
        EXPECT_NEAR(level_(), expected, 1e-5) << "t = " << t;
    }

    Timeline timeline_;
    Anim<double> level_;
    float fade_ = 0;
    float stay_ = 0;
    double cycleStart_ = 0;
    int cycles_ = 0;
};

TEST_F(Pulse, ClimbsHoldsFallsAndRepeats) {
    start(1.0f, 1.0f);
    for (double t : {0.5, 1.5, 2.5, 3.2, 3.7, 4.9}) stepAndCheck(t);
    EXPECT_EQ(cycleStart_, 3.2);
    // Steps of many irregular sizes, several of them crossing a phase boundary mid-step.
    const double gaps[] = {0.013, 0.31, 0.07, 0.5, 0.9, 0.0, 0.27, 1.3, 0.041};
    double t = 4.9;
    for (int i = 0; i < 300; ++i) {
        t += gaps[i % 9];
        stepAndCheck(t);
    }
    EXPECT_GT(cycles_, 20);
}

TEST_F(Pulse, StepOverAWholeCycleRestartsAtThatStep) {
    start(1.0f, 1.0f);
    stepAndCheck(0.5);
    stepAndCheck(10.0);
    EXPECT_EQ(cycles_, 2);
    EXPECT_EQ(cycleStart_, 10.0);
    stepAndCheck(10.5);
    EXPECT_NEAR(level_(), 0.5, 1e-6);
}

TEST_F(Pulse, CycleOfNoLengthAdvancesOnceAStep) {
    for (float length : {0.0f, -1.0f}) {
        start(length, length);
        const int before = cycles_;
        const double base = timeline_.getCurrentTime();
        for (int step = 1; step <= 5; ++step) {
            // Some steps to the same time as the one before: each still runs exactly one cycle.
            timeline_.stepTo(base + step / 2);
            EXPECT_EQ(cycles_, before + step);
            EXPECT_EQ(level_(), 0.0);
        }
    }
}

}  // namespace
