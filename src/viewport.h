// The window size in pixels that the world maps onto.
#pragma once

#include "kit/math.h"

class Viewport {
public:
    explicit Viewport(cinder::Vec2i size) : size_(size) {}

    void setSize(cinder::Vec2i size) { size_ = size; }
    int width() const { return size_.x; }
    int height() const { return size_.y; }

private:
    cinder::Vec2i size_;  // (width, height) in pixels
};
