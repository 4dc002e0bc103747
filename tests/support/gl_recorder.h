// A stand-in for the OpenGL 1.1 entry points, linked into tests instead of libGL: every call
// is appended to a log that a test can read back and compare exactly.
#pragma once

#include <string>
#include <vector>

namespace glrec {

struct Call {
    std::string name;          // the GL function, e.g. "glVertex2f"
    std::vector<double> args;  // its numeric arguments in order (enums as their values)
    std::string text;          // the string, for text drawn through the text recorder
};

std::vector<Call>& calls();
void reset();

// The calls named `name`, in order.
std::vector<Call> named(const std::string& name);
// How many calls of that name were made.
std::size_t count(const std::string& name);

// The colour set by the last glColor3f/glColor4f (alpha 1 for glColor3f).
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};
Rgba currentColor();

// The vertices of each glBegin/glEnd batch of the given primitive, in order.
struct Vertex {
    float x, y;
    Rgba color;  // the colour current when the vertex was sent
};
std::vector<std::vector<Vertex>> batches(unsigned primitive);

// A string drawn by a glyph-atlas font, as the text recorder logs it ("drawString" calls,
// args: baseline x, y, the current colour r, g, b, a, and the font's size).
struct Text {
    std::string text;
    float x, y;
    Rgba color;
    float fontSize;  // pixels
};
std::vector<Text> texts();

}  // namespace glrec
