// The drawing helpers over OpenGL 1.1 immediate mode.
#include "kit/gl_draw.h"

#include <GL/gl.h>

namespace cinder::gl {

// Each pixel becomes source × alpha + destination × (1 − alpha): at alpha 0.25, three quarters of
// the background shows through.
void enableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The destination is kept whole and source × alpha is added, so overlapping draws only brighten.
void enableAdditiveBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void color(const Color& c) { glColor4f(c.r, c.g, c.b, 1.0f); }

void color(const ColorA& c) { glColor4f(c.r, c.g, c.b, c.a); }


void clear(const ColorA& c, bool clearDepth) {
    glClearColor(c.r, c.g, c.b, c.a);
    // With clearDepth false the depth buffer keeps its values from earlier drawing.
    glClear(clearDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void drawSolidRect(const Rectf& r) {
    glBegin(GL_QUADS);
    glVertex2f(r.x1, r.y1);
    glVertex2f(r.x2, r.y1);
    glVertex2f(r.x2, r.y2);
    glVertex2f(r.x1, r.y2);
    glEnd();
}

}  // namespace cinder::gl
