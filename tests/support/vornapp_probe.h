// Runs the real VornApp without a window: a clock the test moves, synthetic keys, and a
// look at the application's members. Optionally on an edited copy of the shipped assets.
#pragma once

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "engine.h"
#include "kit/app.h"
#include "kit/assets.h"
#include "ship.h"
#include "thrust_hooks.h"
#include "viewport.h"
#include "vornapp.h"
#include "world.h"

// A private copy of the staged assets that a test may edit; the game reads from it while it lives.
class AssetCopy {
public:
    AssetCopy() : folder(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("vorn-assets-%%%%%%%%")) {
        const boost::filesystem::path shipped = cinder::app::findAssetsFolder(programFolder());
        boost::filesystem::create_directories(folder);
        for (const auto& entry : boost::filesystem::directory_iterator(shipped)) {
            boost::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        }
        cinder::app::setAssetsFolder(folder);
    }
    ~AssetCopy() {
        cinder::app::setAssetsFolder({});
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
    }

    const boost::filesystem::path folder;

private:
    static boost::filesystem::path programFolder() {
        return boost::filesystem::read_symlink("/proc/self/exe").parent_path();
    }
};

class VornAppProbe {
public:
    VornAppProbe() : app(new VornApp), driver(*app, [this] { return now; }) {
        settings = driver.prepareSettings("VornApp");
        driver.setWindowSize(settings.getWindowSize());
    }
    ~VornAppProbe() {
        // The application leaves these to the end of the process; a test cleans up after itself.
        delete app->world;
        delete app->ship;
        delete app->engine;
        delete app->view;
        delete app->hooks;
        delete app;
    }
    VornAppProbe(const VornAppProbe&) = delete;
    VornAppProbe& operator=(const VornAppProbe&) = delete;

    void setup() { driver.setup(); }
    // Moves the clock on by dt seconds and runs one frame: update, timeline, draw.
    void frame(double dt) {
        now += dt;
        driver.frame();
    }
    void press(int code) { driver.keyDown(code); }
    void release(int code) { driver.keyUp(code); }
    void tap(int code) {
        press(code);
        release(code);
    }
    bool quitRequested() const { return driver.quitRequested(); }
    // The live window's size, as the application reads it from now on.
    void resizeWindow(cinder::Vec2i size) { driver.setWindowSize(size); }

    int state() const { return app->state; }
    void setState(int s) { app->state = s; }
    const std::string& stateName() const { return app->stateName; }
    double bestHeight() const { return app->bestHeight; }
    void setBestHeight(double h) { app->bestHeight = h; }
    double maxHeight() const { return app->maxHeight; }
    void setMaxHeight(double h) { app->maxHeight = h; }
    bool keyHeld() const { return app->keyHeld; }
    double frameStep() const { return app->frameStep; }
    int fontSize() const { return app->fontSize; }
    World* world() const { return app->world; }
    Ship* ship() const { return app->ship; }
    Engine* engine() const { return app->engine; }
    Viewport* view() const { return app->view; }
    ThrustHooks* hooks() const { return app->hooks; }
    cinder::Color titleColour() const { return app->titleColour(); }
    cinder::Color subtitleColour() const { return app->subtitleColour(); }
    cinder::Vec2f titlePosition() const { return app->titlePosition(); }
    double overlayLevel() const { return app->overlayLevel(); }
    // Holds until the timeline next steps the overlay.
    void setOverlayLevel(double level) { app->overlayLevel = level; }
    const cinder::Font& hudFont() const { return app->hudFont; }
    const cinder::Font& titleFont() const { return app->titleFont; }
    cinder::app::AppBasic::Settings settingsSeen() const { return settings; }
    void loadLevel() { app->loadLevel(); }
    void drawHud() { app->drawHud(); }
    void drawTitle() { app->drawTitle(); }
    void drawLabelValue(const std::string& label, cinder::Vec2i labelPos, double value, cinder::Vec2i valuePos) {
        app->drawLabelValue(label, labelPos, value, valuePos);
    }
    void drawDigits(const std::string& text, cinder::Vec2f pos, int pitch) { app->drawDigits(text, pos, pitch); }

    VornApp* const app;
    double now = 0.0;

private:
    cinder::app::AppDriver driver;
    cinder::app::AppBasic::Settings settings;
};
