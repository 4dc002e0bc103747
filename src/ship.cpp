// The rocket: loading, the flight step and the outline drawing.
#include "ship.h"

#include <GL/gl.h>

#include <cmath>

#include "engine.h"
#include "kit/gl_draw.h"
#include "vertex.h"
#include "world.h"

Ship::Ship(World* world, const cinder::JsonTree& json) : world_(world) {
    size_.x = json.getValueForKey<double>("width");
    size_.y = json.getValueForKey<double>("height");
    dryMass_ = json.getValueForKey<double>("mass");
    totalMass_ = dryMass_;
    dragCoefficient_ = json.getValueForKey<double>("Cd");
    scale_.x = json.getValueForKey<double>("xScale");
    scale_.y = json.getValueForKey<double>("yScale");
    for (const cinder::JsonTree& point : json.getChild("mesh")) {
        const double y = point.getChild(1).getValue<double>();
        const double x = point.getChild(0).getValue<double>();
        mesh_.emplace_back(x, y);
    }
}

void Ship::addEngine(Engine* engine) {
    engines_.push_back(engine);
    engine->attachTo(this);
}

void Ship::update(float dt) {
    acceleration_ = world_->gravity();
    for (Engine* engine : engines_) {
        // Stepped first, so the thrust and the mass already reflect this step's burn.
        engine->update(dt);
        totalMass_ = enginesMass() + dryMass_;
        // A massless ship gets no thrust: 0/0 would make the flight NaN for good.
        if (totalMass_ != 0) acceleration_ += engine->thrust() / totalMass_;
    }
    // Per component, from the velocity before this step; with k > 0 it points along the
    // motion, so subtracting it opposes the motion. Not divided by the mass.
    const double k = world_->density(position_.y) * dragCoefficient_;
    drag_ = {(k * velocity_.x) * std::fabs(velocity_.x), (k * velocity_.y) * std::fabs(velocity_.y)};
    acceleration_ -= drag_;
    // (1 - Cd) scales every change of the vertical velocity; the horizontal one never changes.
    velocity_.y = ((1 - dragCoefficient_) * acceleration_.y) * static_cast<double>(dt) + velocity_.y;
    position_ += velocity_;
}

bool Ship::setThrusting(bool on) {
    if (engines_.empty()) return false;
    Engine* last = engines_.back();
    last->setThrusting(on);
    return last->thrusting() == on;
}

double Ship::enginesMass() const {
    double sum = 0;
    for (const Engine* engine : engines_) sum += engine->fuel() + engine->mass();
    return sum;
}

double Ship::fuel() const {
    double sum = 0;
    for (const Engine* engine : engines_) sum += engine->fuel();
    return sum;
}

void Ship::draw() {
    glBegin(GL_LINES);
    cinder::gl::color(cinder::ColorA(0.99f, 0.99f, 0.99f, 1.0f));
    // An open line through the points in order; fewer than two points draw nothing.
    for (std::size_t i = 0; i + 1 < mesh_.size(); ++i) {
        vertex(toScreenPoint(mesh_[i]));
        vertex(toScreenPoint(mesh_[i + 1]));
    }
    glEnd();
    for (Engine* engine : engines_) engine->draw();
}

cinder::Vec2f Ship::toScreenPoint(cinder::Vec2d meshPoint) const {
    // The mesh point (0, -0.5) stands on the ship's position.
    const cinder::Vec2d worldPoint = (meshPoint + cinder::Vec2d(0.0, 0.5)) * scale_ + position_;
    return cinder::Vec2f(world_->toScreen(worldPoint));
}
