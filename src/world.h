// The flight world read from the world file: its size, gravity, air density, ground, sky
// bands and colours, and the mapping from world units (y up) to window pixels (y down).
#pragma once

#include <vector>

#include "kit/json_tree.h"
#include "kit/math.h"
#include "viewport.h"

class World {
public:
    // Reads the world file's keys in a fixed order; the first failing key is the one reported.
    explicit World(const cinder::JsonTree& json);

    void setViewport(Viewport* viewport) { viewport_ = viewport; }
    // Recomputes the world units per pixel from the viewport's current size; dt is unused.
    void update(float dt);
    // World point to pixel; truncated toward zero, saturating at the int range (NaN gives 0).
    cinder::Vec2i toScreen(cinder::Vec2d p) const;
    // Sky, grid and ground; leaves additive blending on for what the frame draws next.
    void draw();

    // Linear in altitude from the ground density at 0 to the sky density at the top, unclamped.
    double density(double altitude) const;
    cinder::Vec2d gravity() const { return gravity_; }
    cinder::Rectd bounds() const { return {origin_.x, origin_.y, size_.x, size_.y}; }
    cinder::Vec2d size() const { return size_; }
    double width() const { return size_.x; }
    double height() const { return size_.y; }
    double groundHeight() const { return groundHeight_; }
    const std::vector<cinder::Color>& skyColours() const { return skyColours_; }

private:
    void drawGrid() const;
    void drawGround() const;

    Viewport* viewport_ = nullptr;  // not owned
    cinder::Vec2d scale_{0, 0};     // world units per pixel
    cinder::Vec2d origin_{0, 0};
    cinder::Vec2d size_{0, 0};
    cinder::Vec2d gravity_{0, 0};
    double atmosphericDensityGround_ = 0;
    double atmosphericDensitySky_ = 0;
    double groundHeight_ = 0;
    double skyBand1_ = 0;  // where the upper sky gradient meets the middle one
    double skyBand2_ = 0;  // where the middle sky gradient meets the lower one
    std::vector<cinder::Color> skyColours_;
};
