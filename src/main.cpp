// The program's entry point: launches the game, and is the one place that reports a failure.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "kit/app.h"
#include "kit/exception.h"
#include "vornapp.h"

namespace {

// One line on stderr, "vornapp: <asset>: <key>: <message>" (asset and key where known), so a
// failure reads the same whichever part of the game raised it; messages that span lines (a
// JSON parser's) are joined.
void report(const std::string& assetName, const std::string& key, std::string message) {
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::cerr << "vornapp: ";
    if (!assetName.empty()) std::cerr << assetName << ": ";
    if (!key.empty()) std::cerr << key << ": ";
    std::cerr << message << std::endl;
}

}  // namespace

int main() {
    try {
        VornApp* app = new VornApp;
        auto ren = std::make_shared<cinder::app::RendererGl>(5);
        cinder::app::AppBasic::executeLauncher(app, ren, "VornApp");
        return 0;
    } catch (const cinder::Exception& e) {
        report(e.assetName(), e.key(), e.what());
    } catch (const std::exception& e) {
        report("", "", e.what());
    }
    return 1;
}
