// Records the OpenGL 1.1 calls the game and the kit make; see gl_recorder.h.
#include "support/gl_recorder.h"

#include <GL/gl.h>

namespace glrec {
namespace {

// One log in call order shared by every function in this file; the text recorder appends to it
// through calls().
std::vector<Call> log;
// The colour set by the last glColor call, kept apart from the log so currentColor need not scan
// it.
Rgba colour;

// GL calls leave the text field empty; only drawString entries fill it.
void record(const char* name, std::vector<double> args) { log.push_back({name, std::move(args), {}}); }

}  // namespace

// A reference is returned so that callers can append entries, such as drawString, to the same log.
std::vector<Call>& calls() { return log; }

// The colour goes back to the Rgba defaults, opaque white; the texture name counter in
// glGenTextures is not reset, so names keep rising across tests.
void reset() {
    log.clear();
    colour = Rgba{};
}

std::vector<Call> named(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : log) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

std::size_t count(const std::string& name) { return named(name).size(); }

Rgba currentColor() { return colour; }

std::vector<Text> texts() {
    std::vector<Text> out;
    for (const Call& c : log) {
        if (c.name != "drawString") continue;
        // The argument positions follow the order in which drawString pushes them: baseline x, y,
        // then r, g, b, a, then font size.
        out.push_back({c.text, float(c.args[0]), float(c.args[1]),
                       {float(c.args[2]), float(c.args[3]), float(c.args[4]), float(c.args[5])}, float(c.args[6])});
    }
    return out;
}

std::vector<std::vector<Vertex>> batches(unsigned primitive) {
    std::vector<std::vector<Vertex>> out;
    bool inside = false;
    // The colour is tracked across the whole log, starting at opaque white, so a colour set before
    // glBegin applies to the vertices that follow.
    Rgba c;
    for (const Call& call : log) {
        if (call.name == "glBegin") {
            // A glBegin for another primitive clears the flag, so its vertices are skipped, though
            // colour calls inside it still update c.
            inside = static_cast<unsigned>(call.args[0]) == primitive;
            if (inside) out.emplace_back();
        } else if (call.name == "glEnd") {
            inside = false;
        } else if (call.name == "glColor3f") {
            c = {float(call.args[0]), float(call.args[1]), float(call.args[2]), 1.0f};
        } else if (call.name == "glColor4f") {
            c = {float(call.args[0]), float(call.args[1]), float(call.args[2]), float(call.args[3])};
        } else if (inside && call.name == "glVertex2f") {
            out.back().push_back({float(call.args[0]), float(call.args[1]), c});
        }
    }
    return out;
}

}  // namespace glrec

using glrec::record;

extern "C" {

// C linkage gives these definitions the names the GL headers declare, so the game's calls resolve
// here; every argument is widened to double, which holds a GLfloat or a GLenum exactly.
void glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void glEnd() { record("glEnd", {}); }
void glVertex2f(GLfloat x, GLfloat y) { record("glVertex2f", {x, y}); }
void glTexCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {s, t}); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    // glColor3f sets alpha to 1, matching what batches assumes.
    glrec::colour = {r, g, b, 1.0f};
    record("glColor3f", {r, g, b});
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glrec::colour = {r, g, b, a};
    record("glColor4f", {r, g, b, a});
}
void glPointSize(GLfloat size) { record("glPointSize", {size}); }
void glLineWidth(GLfloat width) { record("glLineWidth", {width}); }
void glEnable(GLenum cap) { record("glEnable", {double(cap)}); }
void glDisable(GLenum cap) { record("glDisable", {double(cap)}); }
void glBlendFunc(GLenum sfactor, GLenum dfactor) { record("glBlendFunc", {double(sfactor), double(dfactor)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { record("glClearColor", {r, g, b, a}); }
void glClear(GLbitfield mask) { record("glClear", {double(mask)}); }
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) { record("glRectf", {x1, y1, x2, y2}); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { record("glViewport", {double(x), double(y), double(w), double(h)}); }
void glMatrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { record("glLoadIdentity", {}); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) { record("glOrtho", {l, r, b, t, n, f}); }

// Textures: names are handed out in order from 1 so a test can follow them.
void glGenTextures(GLsizei n, GLuint* textures) {
    // The counter is static and starts at 1, so each name handed out in the process is new.
    static GLuint next = 1;
    for (GLsizei i = 0; i < n; ++i) textures[i] = next++;
    record("glGenTextures", {double(n)});
}
void glDeleteTextures(GLsizei n, const GLuint* textures) {
    std::vector<double> args{double(n)};
    // The count is logged first, then each deleted name, in the order given.
    for (GLsizei i = 0; i < n; ++i) args.push_back(textures[i]);
    record("glDeleteTextures", std::move(args));
}
void glBindTexture(GLenum target, GLuint texture) { record("glBindTexture", {double(target), double(texture)}); }
void glTexParameteri(GLenum target, GLenum pname, GLint param) { record("glTexParameteri", {double(target), double(pname), double(param)}); }
void glTexEnvi(GLenum target, GLenum pname, GLint param) { record("glTexEnvi", {double(target), double(pname), double(param)}); }
void glPixelStorei(GLenum pname, GLint param) { record("glPixelStorei", {double(pname), double(param)}); }
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid*) {
    // The pixel pointer is not recorded, only the dimensions and formats.
    record("glTexImage2D", {double(target), double(level), double(internalFormat), double(width), double(height),
                            double(border), double(format), double(type)});
}
void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const GLvoid*) {
    record("glTexSubImage2D", {double(target), double(level), double(x), double(y), double(width), double(height),
                               double(format), double(type)});
}

}  // extern "C"
