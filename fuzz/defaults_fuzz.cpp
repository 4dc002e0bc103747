// Fuzzes the display settings file: the real application set up from any bytes as
// "defaults.json" (the level files and the font as shipped), then a few frames of the title
// screen, a flight with its heads-up display, a stall, and Backspace back to the title. The
// settings are read at their first use, so a refusal may come from any of these frames; only
// the kit's own exceptions count as one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/gl_recorder.h"
#include "support/vornapp_probe.h"

namespace {

constexpr int kSpace = 32;

void frame(VornAppProbe& probe, double dt) {
    probe.frame(dt);
    // The recorder keeps every call; one frame's worth is plenty.
    glrec::reset();
}

void playBriefly(VornAppProbe& probe) {
    probe.setup();
    frame(probe, 1.0 / 60);
    probe.tap(kSpace);
    frame(probe, 1.0 / 60);
    probe.press(kSpace);
    frame(probe, 1.0 / 60);
    frame(probe, 0.0);
    frame(probe, 3.0);
    probe.release(kSpace);
    frame(probe, 1.0 / 60);
    probe.tap(cinder::app::KeyEvent::KEY_BACKSPACE);
    frame(probe, 1.0 / 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One private copy of the shipped assets for the whole run; each input replaces its settings.
    static const AssetCopy assets;
    assets.write("defaults.json", std::string(reinterpret_cast<const char*>(data), size));
    VornAppProbe probe;
    try {
        playBriefly(probe);
    } catch (const cinder::Exception&) {
        // A file the game refuses with its own report is the expected way to fail.
    }
    glrec::reset();
    return 0;
}
