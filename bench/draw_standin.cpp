// A stand-in for the game's flight frame, for measuring what the drawing alone costs: the
// same window, multisampling and frame pacing, and per frame the primitives a flight frame
// draws (sky, grid and ground, rocket outline, 500 exhaust points, the display's glyph
// quads), with none of the game or the kit. Runs for the seconds given (default 20) or until
// Escape, then prints the samples it got and its own frame intervals.
//   usage: draw_standin [seconds]
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 960;   // pixels
constexpr int kHeight = 640;  // pixels
constexpr double kFrameRate = 60.0;
constexpr int kPoints = 500;  // the exhaust's particle limit
// What a flight frame's display draws: 39 label glyphs, about 45 digits and the state name.
constexpr int kGlyphs = 90;
constexpr int kGlyphWidth = 10;   // pixels, a 16-pixel font's digit
constexpr int kGlyphHeight = 12;  // pixels
constexpr int kAtlasSize = 64;    // pixels a side

// The launcher's sample ladder, from the 16 that the game asks for down to none.
constexpr int kSampleLadder[] = {16, 8, 6, 4, 2, 0};

GLFWwindow* openWindow(int& samples) {
    for (int ask : kSampleLadder) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_SAMPLES, ask);
        if (GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "VornStandin", nullptr, nullptr)) {
            samples = ask;
            return window;
        }
    }
    return nullptr;
}

// Glyph-like coverage: a ring per 16-pixel cell, soft at its edges.
GLuint makeAtlas() {
    std::vector<unsigned char> pixels(kAtlasSize * kAtlasSize);
    for (int y = 0; y < kAtlasSize; ++y) {
        for (int x = 0; x < kAtlasSize; ++x) {
            const double dx = x % 16 - 7.5;
            const double dy = y % 16 - 7.5;
            const double ring = std::fabs(std::sqrt(dx * dx + dy * dy) - 5.0);
            pixels[static_cast<std::size_t>(y * kAtlasSize + x)] =
                static_cast<unsigned char>(255 * std::clamp(1.5 - ring, 0.0, 1.0));
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kAtlasSize, kAtlasSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

struct Point {
    float x, y;  // pixels, y down
};

// Three gradients spanning the window, as the sky's bands fall on the shipped world.
void drawSky() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float rows[] = {0, 192, 480, kHeight};
    const float colours[][3] = {{0.02f, 0.02f, 0.08f}, {0.1f, 0.15f, 0.4f}, {0.3f, 0.5f, 0.8f}, {0.7f, 0.8f, 0.95f}};
    glBegin(GL_QUADS);
    for (int band = 0; band < 3; ++band) {
        glColor4f(colours[band][0], colours[band][1], colours[band][2], 1.0f);
        glVertex2f(0, rows[band]);
        glVertex2f(kWidth - 1, rows[band]);
        glColor4f(colours[band + 1][0], colours[band + 1][1], colours[band + 1][2], 1.0f);
        glVertex2f(kWidth - 1, rows[band + 1]);
        glVertex2f(0, rows[band + 1]);
    }
    glEnd();
}

void drawGridAndGround() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_LINES);
    for (int line = 0; line <= 20; ++line) {
        const float grey = line % 4 == 0 && line > 0 ? 0.05f : 0.025f;
        glColor3f(grey, grey, grey);
        glVertex2f(0, 32.0f * static_cast<float>(line));
        glVertex2f(kWidth - 1, 32.0f * static_cast<float>(line));
    }
    glColor3f(0.65f, 0.35f, 0.2f);
    for (float row : {614.0f, 615.0f}) {
        glVertex2f(0, row);
        glVertex2f(kWidth - 1, row);
    }
    glEnd();
}

// The rocket's eight-point open outline, 19 by 44 pixels, standing at (x, bottom).
void drawOutline(float x, float bottom) {
    const Point mesh[] = {{0, -44}, {5, -33}, {5, -9}, {10, 0}, {-10, 0}, {-5, -9}, {-5, -33}, {0, -44}};
    glBegin(GL_LINES);
    glColor4f(0.99f, 0.99f, 0.99f, 1.0f);
    for (std::size_t i = 0; i + 1 < std::size(mesh); ++i) {
        glVertex2f(x + mesh[i].x, bottom + mesh[i].y);
        glVertex2f(x + mesh[i + 1].x, bottom + mesh[i + 1].y);
    }
    glEnd();
}

void drawPoints(const std::vector<Point>& points) {
    glPointSize(5);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    for (const Point& p : points) {
        glColor3f(0.9f, 0.04f, 0.55f);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

// Glyph-sized quads in rows at the display's places, each sampling a cell of the atlas.
void drawGlyphs(GLuint atlas) {
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBegin(GL_QUADS);
    for (int i = 0; i < kGlyphs; ++i) {
        const float x = 10.0f + 16.0f * static_cast<float>(i % 11);
        const float y = 8.0f + 20.0f * static_cast<float>(i / 11);
        const float s0 = static_cast<float>(16 * (i % 4)) / kAtlasSize;
        const float t0 = static_cast<float>(16 * (i / 4 % 4)) / kAtlasSize;
        const float s1 = s0 + static_cast<float>(kGlyphWidth) / kAtlasSize;
        const float t1 = t0 + static_cast<float>(kGlyphHeight) / kAtlasSize;
        glTexCoord2f(s0, t0);
        glVertex2f(x, y);
        glTexCoord2f(s1, t0);
        glVertex2f(x + kGlyphWidth, y);
        glTexCoord2f(s1, t1);
        glVertex2f(x + kGlyphWidth, y + kGlyphHeight);
        glTexCoord2f(s0, t1);
        glVertex2f(x, y + kGlyphHeight);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// The exhaust spreads along the ground either side of the rocket and drifts every frame.
void stirPoints(std::vector<Point>& points, std::mt19937& random) {
    std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
    std::uniform_real_distribution<float> lift(0.0f, 40.0f);
    std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
    for (Point& p : points) {
        if (p.x < 0) {
            p = {480.0f + spread(random), 614.0f - lift(random)};
        } else {
            p.x += jitter(random);
            p.y += jitter(random);
            if (std::fabs(p.x - 480.0f) > 300.0f) p.x = -1;
        }
    }
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void waitUntil(Clock::time_point deadline) {
    constexpr auto kSpin = std::chrono::milliseconds(2);
    std::this_thread::sleep_until(deadline - kSpin);
    while (Clock::now() < deadline) std::this_thread::yield();
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void reportIntervals(const std::vector<Clock::time_point>& swaps, Clock::time_point start) {
    if (swaps.size() < 2) return;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < swaps.size(); ++i) intervals.push_back(millisecondsBetween(swaps[i - 1], swaps[i]));
    double sum = 0;
    for (double v : intervals) sum += v;
    const double mean = sum / static_cast<double>(intervals.size());
    double squares = 0;
    for (double v : intervals) squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(intervals.size()));
    const auto [low, high] = std::minmax_element(intervals.begin(), intervals.end());
    std::printf("first frame %.1f ms after start; %zu frames; interval mean %.2f ms, sd %.2f, min %.2f, max %.2f\n",
                millisecondsBetween(start, swaps.front()), swaps.size(), mean, deviation, *low, *high);
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: draw_standin [seconds above 0]\n");
        return 2;
    }
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "draw_standin: no display\n");
        return 1;
    }
    int samples = 0;
    GLFWwindow* window = openWindow(samples);
    if (!window) {
        std::fprintf(stderr, "draw_standin: could not open a window\n");
        glfwTerminate();
        return 1;
    }
    glfwSetKeyCallback(window, onKey);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    if (samples > 0) glEnable(GL_MULTISAMPLE);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kWidth, kHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLint granted = 0;
    glGetIntegerv(GL_SAMPLES, &granted);
    std::printf("asked for %d samples, got %d; renderer %s\n", samples, granted,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const GLuint atlas = makeAtlas();
    std::mt19937 random(310);
    std::vector<Point> points(kPoints, Point{-1, 0});
    std::vector<Clock::time_point> swaps;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFrameRate));
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point deadline = Clock::now();
    while (!glfwWindowShouldClose(window) && Clock::now() < end) {
        stirPoints(points, random);
        drawSky();
        drawGridAndGround();
        drawOutline(480.0f, 614.0f);
        drawPoints(points);
        drawGlyphs(atlas);
        glfwSwapBuffers(window);
        swaps.push_back(Clock::now());
        deadline = std::max(deadline + period, Clock::now());
        waitUntil(deadline);
        glfwPollEvents();
    }
    reportIntervals(swaps, start);
    glDeleteTextures(1, &atlas);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
