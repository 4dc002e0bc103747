// The windowed launcher on GLFW: opens the window the app's settings ask for, paces frames,
// hands key and size events to the app between frames, and tears the window and GLFW down
// on every way out, exceptions included.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <string>
#include <utility>
#include <vector>
// The standard headers above define __GLIBC__ where glibc is the C library.
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kit/app.h"
#include "kit/exception.h"
#include "kit/frame_pacer.h"

namespace cinder::app {
namespace {

using Clock = std::chrono::steady_clock;

// GLFW reports failures through a callback; the last description goes into our exceptions.
std::string& lastGlfwError() {
    static std::string description;
    return description;
}

void recordGlfwError(int, const char* description) {
    lastGlfwError() = description ? description : "unknown error";
}

class GlfwLibrary {
public:
    GlfwLibrary() {
        glfwSetErrorCallback(recordGlfwError);
        lastGlfwError().clear();
        if (glfwInit() != GLFW_TRUE) throw Exception("no display: " + lastGlfwError());
    }
    ~GlfwLibrary() { glfwTerminate(); }
    GlfwLibrary(const GlfwLibrary&) = delete;
    GlfwLibrary& operator=(const GlfwLibrary&) = delete;
};

class Window {
public:
    // Asks for the renderer's samples and steps down a level at a time while no window
    // can be made with that many.
    Window(const AppBasic::Settings& settings, const RendererGl& renderer) {
        GLFWmonitor* monitor = settings.isFullScreen() ? glfwGetPrimaryMonitor() : nullptr;
        Vec2i size = settings.getWindowSize();
        // Full screen takes the monitor's current mode, so the display is not switched.
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (mode) size = Vec2i(mode->width, mode->height);
        for (int level = std::clamp(renderer.antiAliasing(), 0, RendererGl::kMaxAntiAliasing); level >= 0; --level) {
            glfwDefaultWindowHints();
            glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
            glfwWindowHint(GLFW_SAMPLES, RendererGl::samplesForLevel(level));
            handle_ = glfwCreateWindow(size.x, size.y, settings.getTitle().c_str(), monitor, nullptr);
            if (handle_) {
                samples_ = RendererGl::samplesForLevel(level);
                return;
            }
        }
        throw Exception("could not open a window: " + lastGlfwError());
    }
    ~Window() { glfwDestroyWindow(handle_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GLFWwindow* handle() const { return handle_; }
    int samples() const { return samples_; }

private:
    GLFWwindow* handle_ = nullptr;
    int samples_ = 0;
};

// What GLFW's callbacks saw during one poll. The app hears of it only after the poll has
// returned, so an exception from a hook never unwinds through GLFW's C code.
struct PendingEvents {
    struct Key {
        bool down;
        int kitCode;
    };
    std::vector<Key> keys;
    bool resized = false;
    Vec2i framebufferSize;  // pixels
};

PendingEvents& pendingEvents(GLFWwindow* window) {
    return *static_cast<PendingEvents*>(glfwGetWindowUserPointer(window));
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
    pendingEvents(window).keys.push_back({action != GLFW_RELEASE, kitKeyCode(key)});
}

void onFramebufferSize(GLFWwindow* window, int width, int height) {
    PendingEvents& events = pendingEvents(window);
    events.resized = true;
    events.framebufferSize = Vec2i(width, height);
}

// One unit per pixel, origin at the top-left corner, y down; depth 0 lies inside the clip range.
void applyWindowMatrices(Vec2i size) {
    glViewport(0, 0, size.x, size.y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, size.x, size.y, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A minimised window reports a zero size; the app keeps the last real one.
void takeWindowSize(AppDriver& driver, Vec2i size) {
    if (size.x <= 0 || size.y <= 0) return;
    applyWindowMatrices(size);
    driver.setWindowSize(size);
}

void deliverEvents(PendingEvents& events, AppDriver& driver) {
    if (events.resized) takeWindowSize(driver, events.framebufferSize);
    events.resized = false;
    for (const PendingEvents::Key& key : events.keys) {
        if (driver.quitRequested()) break;
        if (key.down) {
            driver.keyDown(key.kitCode);
        } else {
            driver.keyUp(key.kitCode);
        }
    }
    events.keys.clear();
}

void runFrames(AppDriver& driver, const Window& window, float frameRate) {
    GLFWwindow* handle = window.handle();
    glfwMakeContextCurrent(handle);
    // Frames are paced by the pacer below alone; a swap that also waited for the display
    // would halve the rate whenever the two drifted apart.
    glfwSwapInterval(0);
    if (window.samples() > 0) glEnable(GL_MULTISAMPLE);

    PendingEvents events;
    glfwSetWindowUserPointer(handle, &events);
    glfwSetKeyCallback(handle, onKey);
    glfwSetFramebufferSizeCallback(handle, onFramebufferSize);
    Vec2i size;
    glfwGetFramebufferSize(handle, &size.x, &size.y);
    takeWindowSize(driver, size);

    driver.setup();
    FramePacer pacer(frameRate);
    while (!glfwWindowShouldClose(handle) && !driver.quitRequested()) {
        driver.frame();
        glfwSwapBuffers(handle);
        pacer.waitForNextFrame();
        glfwPollEvents();
        deliverEvents(events, driver);
    }
}

}  // namespace

void AppBasic::executeLauncher(AppBasic* app, RendererRef renderer, const char* title) {
    assert(app && renderer && title);
    std::unique_ptr<AppBasic> owned(app);
#ifdef __GLIBC__
    // Mesa's software renderer allocates a 64 KiB block for each draw call and frees them
    // all at each buffer swap; by default glibc then hands the top of the heap back to the
    // kernel, and the next frame faults every page in again. Keeping up to this much free
    // heap makes the blocks reusable from frame to frame. mallopt is glibc's own.
    constexpr int kRetainedFreeHeap = 64 << 20;  // bytes
    mallopt(M_TRIM_THRESHOLD, kRetainedFreeHeap);
#endif
    const Clock::time_point start = Clock::now();
    AppDriver driver(*app, [start] { return std::chrono::duration<double>(Clock::now() - start).count(); });

    const GlfwLibrary library;
    const Settings settings = driver.prepareSettings(title);
    const Window window(settings, *renderer);
    // Declared after the window, so the app goes first, while its GL context is still current,
    // and its destructor may free GL objects.
    const std::unique_ptr<AppBasic> live = std::move(owned);
    runFrames(driver, window, settings.getFrameRate());
}

}  // namespace cinder::app
