// Sends one 2D vertex, in window pixels, to OpenGL.
#pragma once

#include <GL/gl.h>

#include "kit/math.h"

inline void vertex(const cinder::Vec2f& v) { glVertex2f(v.x, v.y); }
