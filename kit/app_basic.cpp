// The application frame without a window: the order in which the app's hooks run, its clock,
// window size, frame-rate sampling and quit flag, and the mapping of GLFW's key codes.
#include "kit/app.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

// Only GLFW's key constants are used here; nothing of GLFW is linked into this file's library.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace cinder::app {

int RendererGl::samplesForLevel(int level) {
    static constexpr std::array<int, kMaxAntiAliasing + 1> kSamples = {0, 2, 4, 6, 8, 16, 32};
    return kSamples[static_cast<std::size_t>(std::clamp(level, 0, kMaxAntiAliasing))];
}

double AppBasic::getElapsedSeconds() const {
    return clock_ ? clock_() : 0.0;
}

Rectf AppBasic::getWindowBounds() const {
    return Rectf(0.0f, 0.0f, static_cast<float>(windowSize_.x), static_cast<float>(windowSize_.y));
}

AppDriver::AppDriver(AppBasic& app, std::function<double()> clock) : app_(app) {
    assert(clock);
    app_.clock_ = std::move(clock);
}

AppBasic::Settings AppDriver::prepareSettings(const std::string& title) {
    AppBasic::Settings settings;
    settings.setTitle(title);
    app_.initSettings(&settings);
    return settings;
}

void AppDriver::setWindowSize(Vec2i size) {
    app_.windowSize_ = size;
}

void AppDriver::setup() {
    app_.timeline().stepTo(app_.getElapsedSeconds());
    app_.setup();
    // Set-up may take long (fonts, files); the frame rate counts only frames.
    fpsSampleTime_ = app_.getElapsedSeconds();
    framesSinceSample_ = 0;
}

void AppDriver::frame() {
    app_.update();
    app_.timeline().stepTo(app_.getElapsedSeconds());
    app_.draw();

    ++framesSinceSample_;
    const double now = app_.getElapsedSeconds();
    const double sinceSample = now - fpsSampleTime_;
    if (sinceSample <= 1.0) return;
    app_.averageFps_ = static_cast<float>(framesSinceSample_ / sinceSample);
    fpsSampleTime_ = now;
    framesSinceSample_ = 0;
}

void AppDriver::keyDown(int kitCode) {
    app_.keyDown(KeyEvent(kitCode));
}

void AppDriver::keyUp(int kitCode) {
    app_.keyUp(KeyEvent(kitCode));
}

bool AppDriver::quitRequested() const {
    return app_.quitRequested_;
}

int kitKeyCode(int glfwKey) {
    if (glfwKey == GLFW_KEY_BACKSPACE) return KeyEvent::KEY_BACKSPACE;
    if (glfwKey == GLFW_KEY_ESCAPE) return KeyEvent::KEY_ESCAPE;
    // No GLFW key has either code today; should one ever, it must not pass for Backspace or Escape.
    if (glfwKey == KeyEvent::KEY_BACKSPACE || glfwKey == KeyEvent::KEY_ESCAPE) return GLFW_KEY_UNKNOWN;
    return glfwKey;
}

}  // namespace cinder::app
