// The game application: window settings, set-up, level loading, the game states and their
// keys, the per-frame update and draw, the title screen and the heads-up display.
#include "vornapp.h"

#include <boost/filesystem/path.hpp>
#include <boost/lexical_cast.hpp>

#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine.h"
#include "kit/assets.h"
#include "kit/gl_draw.h"
#include "ship.h"
#include "thrust_hooks.h"
#include "viewport.h"
#include "world.h"

using cinder::Color;
using cinder::ColorA;
using cinder::JsonTree;
using cinder::Vec2f;
using cinder::Vec2i;

namespace {

const char* const kDefaultsFile = "defaults.json";
const char* const kWorldFile = "world1.json";
const char* const kShipFile = "ship2.json";
const char* const kEngineFile = "engine2.json";

// Runs one step of reading a file, naming the file on any kit exception that passes through,
// so the report at the top can say which file was wrong. Nothing is swallowed.
template <typename Step>
auto readingAsset(const char* name, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (cinder::Exception& e) {
        if (e.assetName().empty()) e.setAssetName(name);
        throw;
    }
}

// Runs one step of building a font, charging any kit exception to the display settings' key
// that chose what failed: a modder mends defaults.json, not the font file it names.
template <typename Step>
auto chargedToKey(const char* key, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (cinder::Exception& e) {
        e.setAssetName(kDefaultsFile);
        e.setKey(key);
        throw;
    }
}

// The font file that "fontName" names, at a size that "fontSize" gave.
cinder::Font loadFont(const std::string& fontName, int sizePixels) {
    const cinder::DataSourceRef data =
        chargedToKey("fontName", [&] { return cinder::app::loadAsset(boost::filesystem::path(fontName)); });
    const float size = static_cast<float>(sizePixels);
    return chargedToKey(cinder::Font::isValidSize(size) ? "fontName" : "fontSize",
                        [&] { return cinder::Font(data, size); });
}

// The glyph atlas renders every glyph: a damaged glyph table shows only here.
cinder::gl::TextureFontRef createTextureFont(const cinder::Font& font) {
    return chargedToKey("fontName", [&] { return cinder::gl::TextureFont::create(font); });
}

// The loader and the parser name the file in what they raise.
JsonTree loadJson(const char* name) { return JsonTree(cinder::app::loadAsset(boost::filesystem::path(name))); }

}  // namespace

VornApp::VornApp()
    : bestHeight(0.0),
      maxHeight(0.0),
      keyHeld(false),
      state(0),
      hooks(nullptr),
      world(nullptr),
      view(nullptr),
      ship(nullptr),
      engine(nullptr),
      titleColour(Color(0, 0, 0)),
      subtitleColour(Color(0, 0, 0)),
      titlePosition(Vec2f(0, 0)),
      overlayLevel(0.0),
      overlayFactor(1.0f),
      windowSize(0, 0),
      frameStep(0.0),
      lastUpdateTime(0.0),
      fontSize(0) {}

// The level objects, the viewport and the hooks live until the process ends. The timeline is
// the kit's and outlives the members: its tweens point at the animated values and its finish
// callbacks at this object, so it lets go of them before they go.
VornApp::~VornApp() { timeline().clear(); }

void VornApp::initSettings(Settings* settings) {
    windowSize = Vec2i(960, 640);
    settings->setWindowSize(windowSize.x, windowSize.y);
    settings->setFrameRate(60.0f);
    settings->setFullScreen(false);
    bestHeight = 0.0;
    world = nullptr;
    view = nullptr;
    ship = nullptr;
    engine = nullptr;
}

void VornApp::setup() {
    defaults = loadJson(kDefaultsFile);
    fontSize = defaultInt("fontSize");
    const std::string fontName = defaultString("fontName");
    const int size = defaultInt("fontSize");

    hudFont = loadFont(fontName, size);
    hudTextureFont = createTextureFont(hudFont);
    // The HUD font above has already refused any size outside 1..1024, so this cannot overflow.
    titleFont = loadFont(fontName, size * 4);
    titleTextureFont = createTextureFont(titleFont);

    titlePosition = Vec2f(defaultVec2i("titleTextStartPosition"));
    titleColour = Color(0, 0, 0);
    subtitleColour = Color(0, 0, 0);
    const float titleFadeTime = static_cast<float>(defaultDouble("titleTextFadeTime"));
    timeline()
        .apply(&titleColour, Color(0, 0, 0), Color(0.9f, 0.9f, 0.9f), titleFadeTime, cinder::EaseInOutSine())
        .finishFn([this] {
            // The second line fades in once the title line has.
            const float fadeTime = static_cast<float>(defaultDouble("titleTextFadeTime"));
            timeline().apply(&subtitleColour, Color(0, 0, 0), Color(0.7f, 0.2f, 0.25f), fadeTime,
                             cinder::EaseInOutSine());
        });

    view = new Viewport(windowSize);
    assert(view);
    loadLevel();
    hooks = new ThrustHooks();
    state = kTitle;
    pulseTitleOverlay();
    keyHeld = false;
}

void VornApp::loadLevel() {
    delete world;
    world = nullptr;
    worldJson = loadJson(kWorldFile);
    world = readingAsset(kWorldFile, [this] { return new World(worldJson); });
    assert(world);
    world->setViewport(view);

    delete ship;
    ship = nullptr;
    shipJson = loadJson(kShipFile);
    ship = readingAsset(kShipFile, [this] { return new Ship(world, shipJson); });
    ship->setPos(cinder::Vec2d(world->size().x / 2, world->groundHeight()));

    delete engine;
    engine = nullptr;
    engineJson = loadJson(kEngineFile);
    engine = readingAsset(kEngineFile, [this] { return new Engine(ship, engineJson); });
    ship->addEngine(engine);
    maxHeight = 0.0;
    engine->setFuel(engine->fuelCapacity());
}

void VornApp::update() {
    const double t = getElapsedSeconds();
    frameStep = t - lastUpdateTime;
    lastUpdateTime = t;
    view->setSize(Vec2i(getWindowWidth(), getWindowHeight()));
    if (state != kTitle) {
        world->update(static_cast<float>(frameStep));
        ship->update(static_cast<float>(frameStep));
    }
    stepState();
}

void VornApp::draw() {
    if (state == kTitle) {
        drawTitle();
        return;
    }
    // The sky need not reach the window's last column (959 of 960 for the shipped world), and
    // exhaust added up there over the frames would stay until the title screen. Colour only:
    // nothing here draws with depth, and a software renderer spends half a core clearing it.
    cinder::gl::clear(ColorA(0, 0, 0, 1), false);
    world->draw();
    ship->draw();
    drawHud();
}

// The name is set before the tests, so a frame whose tests change the state still shows the old one.
void VornApp::stepState() {
    switch (state) {
        case kReady:
            stateName = "Ready";
            checkFlight();
            break;
        case kFlying:
            stateName = "Flying";
            checkFlight();
            trackMaxHeight();
            break;
        case kFalling:
            stateName = "Falling";
            checkFlight();
            break;
        default:
            break;
    }
}

// Each test reads fresh values, so a test after a reload sees the new ship.
void VornApp::checkFlight() {
    if (ship->fuel() <= 0) {
        state = kFalling;
        thrustOff();
    }
    if (world->groundHeight() > ship->altitude()) land();
    if (ship->altitude() > world->size().y) hitCeiling();
}

void VornApp::land() {
    if (maxHeight > bestHeight) bestHeight = maxHeight;
    // The finished flight's greatest altitude stays on the display after the reload.
    const double flightMax = maxHeight;
    loadLevel();
    maxHeight = flightMax;
    state = kReady;
}

// Leaving through the top counts for nothing: the best height stays as it was.
void VornApp::hitCeiling() {
    loadLevel();
    state = kTitle;
}

void VornApp::trackMaxHeight() {
    if (ship->altitude() > maxHeight) maxHeight = ship->altitude();
}

void VornApp::thrustOn() {
    if (state == kReady) {
        maxHeight = world->groundHeight();
        state = kFlying;
    }
    if (state == kFlying && ship->setThrusting(true)) hooks->onThrustStart();
}

void VornApp::thrustOff() {
    ship->setThrusting(false);
    hooks->onThrustStop(0.0f);
}

void VornApp::keyDown(cinder::app::KeyEvent event) {
    switch (event.getCode()) {
        case cinder::app::KeyEvent::KEY_BACKSPACE:
            loadLevel();
            state = kTitle;
            return;
        case cinder::app::KeyEvent::KEY_ESCAPE:
            quit();
            return;
        default:
            break;
    }
    // Ignores the keyboard's auto-repeat, and a second key while one is held.
    if (keyHeld) return;
    keyHeld = true;
    if (state == kTitle) {
        state = kReady;
    } else {
        thrustOn();
    }
}

void VornApp::keyUp(cinder::app::KeyEvent /*event*/) {
    keyHeld = false;
    thrustOff();
}

double VornApp::defaultDouble(std::string key) const {
    return readingAsset(kDefaultsFile, [&] { return defaults.getValueForKey<double>(key); });
}

int VornApp::defaultInt(std::string key) const {
    return readingAsset(kDefaultsFile, [&] { return defaults.getValueForKey<int>(key); });
}

std::string VornApp::defaultString(std::string key) const {
    return readingAsset(kDefaultsFile, [&] { return defaults.getValueForKey<std::string>(key); });
}

cinder::Vec2i VornApp::defaultVec2i(std::string key) const {
    return readingAsset(kDefaultsFile, [&] {
        const int y = defaults.getChild(key).getChild(1).getValue<int>();
        const int x = defaults.getChild(key).getChild(0).getValue<int>();
        return Vec2i(x, y);
    });
}

// One cycle of the title overlay: up over "fadeTime", held over "stayTime", down over
// "fadeTime"; the end of each cycle starts the next.
void VornApp::pulseTitleOverlay() {
    timeline().apply(&overlayLevel, 0.0, 1.0, static_cast<float>(defaultDouble("fadeTime")), cinder::EaseInOutSine());
    timeline().appendTo(&overlayLevel, 1.0, static_cast<float>(defaultDouble("stayTime")), cinder::EaseInOutSine());
    timeline()
        .appendTo(&overlayLevel, 0.0, static_cast<float>(defaultDouble("fadeTime")), cinder::EaseInOutSine())
        .finishFn([this] {
            overlayFactor = 1.0f;
            pulseTitleOverlay();
        });
}

void VornApp::drawTitle() {
    cinder::gl::enableAlphaBlending();
    cinder::gl::clear(ColorA(0, 0, 0, 1), true);
    const double alpha = 1.0 - static_cast<double>(overlayFactor) * overlayLevel();
    cinder::gl::color(ColorA(0, 0, 0, static_cast<float>(alpha)));
    cinder::gl::drawSolidRect(getWindowBounds());

    cinder::gl::color(titleColour());
    titleTextureFont->drawString("TOWARD THE ZENITH", titlePosition());
    cinder::gl::color(subtitleColour());
    hudTextureFont->drawString("...but no further", titlePosition() + Vec2f(0, static_cast<float>(12 * fontSize)));

    // Placed by the configured window size, not the live one.
    cinder::gl::color(Color(0.375f, 0.0f, 0.5625f));
    const int versionX = static_cast<int>(windowSize.x * 0.95);
    hudTextureFont->drawString("0.03", Vec2f(static_cast<float>(versionX), static_cast<float>(windowSize.y - fontSize)));
}

void VornApp::drawHud() {
    Vec2i p(10, 0);
    Vec2i q(180, 0);
    const Vec2i step(0, fontSize + fontSize / 4);

    cinder::gl::color(Color(0.7f, 0.7f, 0.7f));
    const auto line = [&](const char* label, double value) {
        q += step;
        p += step;
        drawLabelValue(label, p, value, q);
    };
    line("ACCL:", ship->acceleration().y);
    line("DRAG:", ship->drag().y);
    // A displacement per update, shown per second, truncated toward zero. Truncated in double
    // (an int cast is undefined beyond its range); adding 0.0 turns the -0 that trunc gives
    // for small negatives into the 0 a whole number would show.
    line("VELO:", std::trunc(ship->velocity().y * defaultDouble("frameRate")) + 0.0);
    line("FUEL:", ship->fuel());
    line("MASS:", ship->totalMass());
    line("MAXY:", maxHeight);
    line("HIGH:", bestHeight);

    // The rocket's altitude at the right edge, level with the rocket.
    cinder::gl::color(Color(0.9f, 0.9f, 0.9f));
    const float width = static_cast<float>(view->width());
    Vec2i pos = world->toScreen(ship->pos());
    pos.x = static_cast<int>(width * 0.8f);
    const Vec2i valuePos(static_cast<int>(width * 0.2f + static_cast<float>(pos.x)), pos.y);
    drawLabelValue(" ", pos, ship->altitude(), valuePos);

    const int bottom = view->height() - fontSize;
    cinder::gl::color(Color(0.5f, 0.0f, 0.5f));
    hudTextureFont->drawString(stateName, Vec2f(160.0f, static_cast<float>(bottom)));

    cinder::gl::color(Color(0.375f, 0.0f, 0.5625f));
    const double fps = std::floor(static_cast<double>(getAverageFps()) + 0.5);
    drawLabelValue("FPS:", Vec2i(0, bottom), fps, Vec2i(128, bottom));
}

void VornApp::drawLabelValue(std::string label, Vec2i labelPos, double value, Vec2i valuePos) {
    const cinder::gl::TextureFontRef f = hudTextureFont;
    f->drawString(label, Vec2f(labelPos));
    // Room for any double: "%.2f" of the largest is 309 digits, a sign, a point and two decimals.
    char s[320];
    std::snprintf(s, sizeof s, "%.2f", value);
    drawDigits(s, Vec2f(valuePos), fontSize);
}

// Right-aligns the text to pos.x in cells of `pitch` pixels, whatever each glyph's width.
void VornApp::drawDigits(std::string text, Vec2f pos, int pitch) {
    Vec2f target = pos;
    target.x -= static_cast<float>(static_cast<int>(text.size()) * pitch);
    for (const char ch : text) {
        const std::string out = boost::lexical_cast<std::string>(ch);
        const Vec2f offset = out == "." ? Vec2f(static_cast<float>(pitch / 3), 0.0f) : Vec2f(0.0f, 0.0f);
        hudTextureFont->drawString(out, target + offset);
        target.x += static_cast<float>(pitch);
    }
}
