// The game application: window settings, set-up, level loading, game states, keyboard,
// the per-frame update, the title screen and the heads-up display.
#pragma once

#include <string>

#include "kit/app.h"
#include "kit/font.h"
#include "kit/json_tree.h"
#include "kit/math.h"
#include "kit/texture_font.h"
#include "kit/timeline.h"

// Declared but not defined here: the class reaches these types only through the pointer fields
// below, so including this header does not pull in their headers.
class Engine;
class Ship;
class ThrustHooks;
class Viewport;
class World;

// The kit's driver calls initSettings first, then setup, then update and draw once each frame,
// with key events arriving between frames, as the kit's driver tests show.
class VornApp : public cinder::app::AppBasic {
public:
    // Four distinct codes of the same int type as the state field below; nothing in the type ties
    // that field to them.
    static constexpr int kTitle = 1;
    static constexpr int kReady = 2;
    static constexpr int kFlying = 3;
    static constexpr int kFalling = 4;

    VornApp();
    ~VornApp() override;

    void initSettings(Settings* settings) override;
    void setup() override;
    void update() override;
    void draw() override;
    void keyDown(cinder::app::KeyEvent event) override;
    void keyUp(cinder::app::KeyEvent event) override;

    void loadLevel();

private:
    // Tests drive and inspect the application through this.
    friend class VornAppProbe;

    void checkFlight();
    void land();
    void hitCeiling();
    void trackMaxHeight();
    void thrustOn();
    void thrustOff();
    void stepState();

    void pulseTitleOverlay();
    void drawTitle();
    void drawHud();
    // Label and value are drawn at positions of their own, the value given as a double.
    void drawLabelValue(std::string label, cinder::Vec2i labelPos, double value, cinder::Vec2i valuePos);
    void drawDigits(std::string text, cinder::Vec2f pos, int pitch);

    // Four typed lookups by key, all const, each returning its value by copy.
    double defaultDouble(std::string key) const;
    int defaultInt(std::string key) const;
    std::string defaultString(std::string key) const;
    cinder::Vec2i defaultVec2i(std::string key) const;

    cinder::JsonTree defaults;
    std::string stateName;
    double bestHeight;
    double maxHeight;
    bool keyHeld;
    int state;
    ThrustHooks* hooks;
    World* world;
    Viewport* view;
    Ship* ship;
    Engine* engine;
    cinder::JsonTree worldJson;
    cinder::JsonTree shipJson;
    cinder::JsonTree engineJson;
    cinder::Font hudFont;
    cinder::Font titleFont;
    cinder::gl::TextureFontRef hudTextureFont;
    cinder::gl::TextureFontRef titleTextureFont;
    cinder::Anim<cinder::Color> titleColour;
    cinder::Anim<cinder::Color> subtitleColour;
    cinder::Anim<cinder::Vec2f> titlePosition;
    cinder::Anim<double> overlayLevel;
    float overlayFactor;
    cinder::Vec2i windowSize;
    double frameStep;
    double lastUpdateTime;
    int fontSize;
};
