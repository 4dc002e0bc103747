// The flight world: loading, the world-to-pixel mapping, air density, and the background drawing.
#include "world.h"

#include <GL/gl.h>

#include <cassert>
#include <cmath>
#include <limits>

#include "kit/gl_draw.h"
#include "vertex.h"

namespace {

// Truncation toward zero, kept defined for points far off the window.
int toPixel(double v) {
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

void requirePositive(double value, const char* key) {
    if (!(value > 0)) {
        throw cinder::Exception(std::string("Invalid value for node: ") + key + " (must be a number above 0)");
    }
}


}  // namespace

World::World(const cinder::JsonTree& json) {
    size_.x = json.getValueForKey<double>("width");
    size_.y = json.getValueForKey<double>("height");
    gravity_.y = json.getValueForKey<double>("defaultGravity");
    gravity_.x = 0;
    atmosphericDensityGround_ = json.getValueForKey<double>("atmosphericDensityGround");
    atmosphericDensitySky_ = json.getValueForKey<double>("atmosphericDensitySky");
    groundHeight_ = json.getValueForKey<double>("groundHeight");
    skyBand1_ = json.getValueForKey<double>("skyBand1");
    skyBand2_ = json.getValueForKey<double>("skyBand2");
    for (const cinder::JsonTree& colour : json.getChild("skyColours")) {
        const float b = colour.getValueForKey<float>("b");
        const float g = colour.getValueForKey<float>("g");
        const float r = colour.getValueForKey<float>("r");
        skyColours_.emplace_back(r, g, b);
    }
    // Checked only after every key is read, so a missing key is still reported first. The
    // scale divides by the size, the grid steps down the height, and the sky needs four colours.
    requirePositive(size_.x, "width");
    requirePositive(size_.y, "height");
    if (skyColours_.size() < 4) {
        throw cinder::Exception("Invalid value for node: skyColours (needs at least 4 colours, found " +
                                std::to_string(skyColours_.size()) + ")");
    }
}

void World::update(float /*dt*/) {
    assert(viewport_);
    scale_.x = size_.x / static_cast<double>(viewport_->width());
    scale_.y = size_.y / static_cast<double>(viewport_->height());
}

cinder::Vec2i World::toScreen(cinder::Vec2d p) const {
    assert(viewport_);
    const double x = p.x / scale_.x;
    const double y = static_cast<double>(viewport_->height()) - p.y / scale_.y;
    return {toPixel(x), toPixel(y)};
}

double World::density(double altitude) const {
    return (atmosphericDensityGround_ - atmosphericDensitySky_) * (1 - altitude / size_.y) + atmosphericDensitySky_;
}

void World::draw() {
    update(1.0f / 60.0f);

    // The sky's four edges, top to bottom: the top of the world, band 1, band 2, the bottom.
    const double edges[4] = {size_.y, skyBand1_, skyBand2_, 0.0};
    cinder::Vec2f left[4];
    cinder::Vec2f right[4];
    for (int i = 0; i < 4; ++i) {
        left[i] = cinder::Vec2f(toScreen({0, edges[i]}));
        right[i] = cinder::Vec2f(toScreen({size_.x, edges[i]}));
    }

    cinder::gl::enableAlphaBlending();
    // Each quad fades from its colour along its top edge to the next colour along its bottom.
    glBegin(GL_QUADS);
    for (int i = 0; i < 3; ++i) {
        cinder::gl::color(skyColours_[i]);
        vertex(left[i]);
        vertex(right[i]);
        cinder::gl::color(skyColours_[i + 1]);
        vertex(right[i + 1]);
        vertex(left[i + 1]);
    }
    glEnd();

    // Left on for the rest of the frame: the outline, exhaust and display add onto the sky.
    cinder::gl::enableAdditiveBlending();
    glBegin(GL_LINES);
    drawGrid();
    drawGround();
    glEnd();
}

void World::drawGrid() const {
    const double worldStep = size_.y / 20;
    // A height too small to divide into twentieths would never step the loop down.
    if (!(worldStep > 0) || !std::isfinite(worldStep)) return;

    cinder::Vec2d left(toScreen({0, size_.y}));
    cinder::Vec2d right(toScreen({size_.x, size_.y}));
    const double pixelStep = worldStep / scale_.y;
    int counter = 0;
    // Rows accumulate by repeated addition, and the height by repeated subtraction: the last
    // subtraction can land just below zero, and then the bottom line is not drawn.
    for (double remaining = size_.y; remaining >= 0; remaining -= worldStep) {
        if (counter == 4) {
            glColor3f(0.05f, 0.05f, 0.05f);
            counter = 0;
        } else {
            glColor3f(0.025f, 0.025f, 0.025f);
        }
        vertex(cinder::Vec2f(left));
        vertex(cinder::Vec2f(right));
        left.y += pixelStep;
        right.y += pixelStep;
        ++counter;
    }
}

void World::drawGround() const {
    cinder::Vec2d left(toScreen({0, groundHeight_}));
    cinder::Vec2d right(toScreen({size_.x, groundHeight_}));
    glColor3f(0.65f, 0.35f, 0.2f);
    vertex(cinder::Vec2f(left));
    vertex(cinder::Vec2f(right));
    left.y += 1.0;
    right.y += 1.0;
    vertex(cinder::Vec2f(left));
    vertex(cinder::Vec2f(right));
}
