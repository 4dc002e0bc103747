// The drawing helpers, checked call for call against the recorded OpenGL stream.
#include "kit/gl_draw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/gl_recorder.h"

namespace {

namespace gl = cinder::gl;
using cinder::Color;
using cinder::ColorA;
using cinder::Rectf;

// One expected OpenGL call, with its arguments widened to doubles, which is how the recorder
// stores them.
struct Expected {
    const char* name;
    std::vector<double> args;
};

// Each case resets the recorder, runs one helper and compares the whole recorded stream with the
// list. No calls may be added or dropped, and the order must match.
TEST(GlDraw, IssuesExactlyTheseCalls) {
    const struct {
        const char* what;
        std::function<void()> draw;
        std::vector<Expected> calls;
    } cases[] = {
        {"alpha blending", gl::enableAlphaBlending,
         {{"glEnable", {GL_BLEND}}, {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}}},
        {"additive blending", gl::enableAdditiveBlending,
         {{"glEnable", {GL_BLEND}}, {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE}}}},
        {"colour", [] { gl::color(Color(0.25f, 0.5f, 0.75f)); }, {{"glColor4f", {0.25, 0.5, 0.75, 1}}}},
        {"colour with alpha", [] { gl::color(ColorA(0.25f, 0.5f, 0.75f, 0.125f)); },
         {{"glColor4f", {0.25, 0.5, 0.75, 0.125}}}},
        {"clear with depth", [] { gl::clear(ColorA(0, 0, 0, 1), true); },
         {{"glClearColor", {0, 0, 0, 1}}, {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}}}},
        {"clear colour only", [] { gl::clear(ColorA(0.5f, 0.25f, 1, 0)); },
         {{"glClearColor", {0.5, 0.25, 1, 0}}, {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}}}},
        {"clear without depth", [] { gl::clear(ColorA(0, 0, 0, 1), false); },
         {{"glClearColor", {0, 0, 0, 1}}, {"glClear", {GL_COLOR_BUFFER_BIT}}}},
        // Corners kept as given, even when x1 > x2.
        {"solid rectangle", [] { gl::drawSolidRect(Rectf(960, 0, 0, 640)); },
         {{"glBegin", {GL_QUADS}},
          {"glVertex2f", {960, 0}},
          {"glVertex2f", {0, 0}},
          {"glVertex2f", {0, 640}},
          {"glVertex2f", {960, 640}},
          {"glEnd", {}}}},
    };
    // The colour values are binary fractions such as 0.25 and 0.125, so widening them from float
    // to double is exact and plain equality holds.
    for (const auto& c : cases) {
        glrec::reset();
        c.draw();
        const auto& calls = glrec::calls();
        // Stops the test when the counts differ, before the loop can index past the end of either
        // list.
        ASSERT_EQ(calls.size(), c.calls.size()) << c.what;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].name, c.calls[i].name) << c.what;
            EXPECT_EQ(calls[i].args, c.calls[i].args) << c.what << ", " << calls[i].name;
        }
    }
}

}  // namespace
