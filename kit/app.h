// The application frame: an application class whose hooks the kit calls on one thread,
// its settings, key events, the renderer choice and the launcher.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/math.h"
#include "kit/timeline.h"

namespace cinder::app {

class KeyEvent {
public:
    // The kit's own key codes for the two keys the game names; any other key has a code
    // that is neither of these.
    static constexpr int KEY_BACKSPACE = 8;
    static constexpr int KEY_ESCAPE = 27;

    explicit KeyEvent(int code) : code_(code) {}
    int getCode() const { return code_; }

private:
    int code_;
};

// OpenGL renderer with an anti-aliasing level 0..6: 0, 2, 4, 6, 8, 16 or 32 samples.
class RendererGl {
public:
    static constexpr int kMaxAntiAliasing = 6;

    explicit RendererGl(int antiAliasing = 0) : antiAliasing_(antiAliasing) {}
    int antiAliasing() const { return antiAliasing_; }
    // Samples per pixel asked for at a level; levels outside 0..6 count as the nearest end.
    static int samplesForLevel(int level);

private:
    int antiAliasing_;
};
using RendererRef = std::shared_ptr<RendererGl>;

class AppDriver;

class AppBasic {
public:
    class Settings {
    public:
        void setWindowSize(int width, int height) { windowSize_ = {width, height}; }
        void setFrameRate(float fps) { frameRate_ = fps; }
        void setFullScreen(bool on) { fullScreen_ = on; }
        void setTitle(const std::string& title) { title_ = title; }
        Vec2i getWindowSize() const { return windowSize_; }
        float getFrameRate() const { return frameRate_; }
        bool isFullScreen() const { return fullScreen_; }
        const std::string& getTitle() const { return title_; }

    private:
        Vec2i windowSize_{640, 480};
        float frameRate_ = 60.0f;
        bool fullScreen_ = false;
        std::string title_;
    };

    AppBasic() = default;
    AppBasic(const AppBasic&) = delete;
    AppBasic& operator=(const AppBasic&) = delete;
    virtual ~AppBasic() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void keyDown(KeyEvent) {}
    virtual void keyUp(KeyEvent) {}
    // Called before any window exists.
    virtual void initSettings(Settings*) {}

    // Seconds since the kit's clock started; 0 while no driver runs the app.
    double getElapsedSeconds() const;
    // The live window's size in pixels.
    int getWindowWidth() const { return windowSize_.x; }
    int getWindowHeight() const { return windowSize_.y; }
    // (0, 0) to (width, height), in pixels.
    Rectf getWindowBounds() const;
    // Frames per second, resampled whenever more than a second has passed; 0 before the first sample.
    float getAverageFps() const { return averageFps_; }
    // Leaves the frame loop before the next frame.
    void quit() { quitRequested_ = true; }
    // The base, and with it the timeline, outlives the derived app's members: an app whose
    // tweens target its own values, or whose finish callbacks capture it, clears the timeline
    // in its destructor.
    Timeline& timeline() { return timeline_; }

    // Runs the whole program: settings, window, set-up, frames until quit or close; then deletes
    // app, also when a hook throws (the exception passes on once the window is gone).
    static void executeLauncher(AppBasic* app, RendererRef renderer, const char* title);

private:
    friend class AppDriver;

    std::function<double()> clock_;
    Vec2i windowSize_{0, 0};
    float averageFps_ = 0.0f;
    bool quitRequested_ = false;
    Timeline timeline_;
};

// Drives an application through its life in the order the kit promises: settings, set-up,
// then per frame update, timeline step, draw; key events between frames. The windowed
// launcher uses it, and so can a test with its own clock and no window.
class AppDriver {
public:
    // clock: seconds since the run started; the app reads it as its elapsed time.
    AppDriver(AppBasic& app, std::function<double()> clock);

    // The title goes in first, so initSettings sees it and may change it.
    AppBasic::Settings prepareSettings(const std::string& title);
    // The live window size in pixels, as the app reads it from now on.
    void setWindowSize(Vec2i size);
    // One timeline step at the current time, then setup(). The frame rate is measured from here.
    void setup();
    // update(), the timeline step to the clock's time, draw(); samples the frame rate.
    void frame();
    void keyDown(int kitCode);
    void keyUp(int kitCode);
    bool quitRequested() const;

private:
    AppBasic& app_;
    double fpsSampleTime_ = 0.0;
    int framesSinceSample_ = 0;
};

// The kit's code for a GLFW key code: Backspace is 8 and Escape 27; every other key keeps
// its GLFW code, except that a code which would read as 8 or 27 becomes GLFW's "unknown key".
int kitKeyCode(int glfwKey);

}  // namespace cinder::app
