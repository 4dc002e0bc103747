// The few drawing helpers the game uses on top of OpenGL 1.1.
#pragma once

#include "kit/math.h"

namespace cinder::gl {

// Blending on with (source alpha, one minus source alpha).
void enableAlphaBlending();
// Blending on with (source alpha, one): colours add to what lies beneath.
void enableAdditiveBlending();
// The current colour; a colour without alpha is issued with alpha 1.
void color(const Color& c);
void color(const ColorA& c);
// Clears the colour buffer to c, and the depth buffer too when asked.
void clear(const ColorA& c, bool clearDepth = true);
// One quad in the current colour, corners (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void drawSolidRect(const Rectf& r);

}  // namespace cinder::gl
