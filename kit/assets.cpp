// Finds the assets folder near the program and reads files from it, refusing any name that
// could climb out of it.
#include "kit/assets.h"

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace cinder::app {

namespace fs = boost::filesystem;

namespace {

// How many folders above the program's own folder may hold the assets folder.
constexpr int kFoldersAbove = 4;

// A NUL byte is written out as "\0": raw, it would cut the message short where it is shown.
std::string printable(const fs::path& name) {
    std::string out;
    for (const char c : name.string()) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

[[noreturn]] void fail(const fs::path& name, const std::string& reason) {
    // An empty name would leave a gap where the name stands; the reason says it instead.
    const std::string shown = name.empty() ? "" : printable(name) + " ";
    AssetLoadExc e("Unable to load asset: " + shown + "(" + reason + ")");
    e.setAssetName(printable(name));
    throw e;
}

// A relative name that cannot climb out of the folder it is joined to. A NUL byte would cut
// the name short where the operating system reads it.
bool isPlainName(const fs::path& name) {
    if (name.has_root_path()) return false;
    if (name.string().find('\0') != std::string::npos) return false;
    for (const fs::path& part : name) {
        if (part == "..") return false;
    }
    return true;
}

void refuseUnplainName(const fs::path& name) {
    if (name.empty()) fail(name, "an empty name");
    if (!isPlainName(name)) fail(name, "not a plain name inside the assets folder");
}

fs::path executableFolder(const fs::path& name) {
    boost::system::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) fail(name, "the program's own folder is unknown: " + error.message());
    return exe.parent_path();
}

// The first "assets" folder from exeDir upward; empty when there is none.
fs::path searchAssetsFolder(const fs::path& exeDir) {
    fs::path dir = exeDir;
    for (int up = 0; up <= kFoldersAbove && !dir.empty(); ++up) {
        fs::path candidate = dir / "assets";
        boost::system::error_code error;
        if (fs::is_directory(candidate, error)) return candidate;
        dir = dir.parent_path();
    }
    return {};
}

std::string noFolderReason(const fs::path& exeDir) {
    return "no folder \"assets\" in " + exeDir.string() + " or the " + std::to_string(kFoldersAbove) +
           " folders above it";
}

fs::path& folderOverride() {
    static fs::path folder;
    return folder;
}

}  // namespace

void setAssetsFolder(const fs::path& folder) { folderOverride() = folder; }

fs::path findAssetsFolder(const fs::path& exeDir) {
    fs::path folder = searchAssetsFolder(exeDir);
    if (folder.empty()) throw AssetLoadExc("Unable to find the assets folder: " + noFolderReason(exeDir));
    return folder;
}

DataSourceRef loadAsset(const fs::path& relativeName) {
    refuseUnplainName(relativeName);
    if (!folderOverride().empty()) return loadAssetFrom(folderOverride(), relativeName);
    const fs::path exeDir = executableFolder(relativeName);
    const fs::path folder = searchAssetsFolder(exeDir);
    if (folder.empty()) fail(relativeName, noFolderReason(exeDir));
    return loadAssetFrom(folder, relativeName);
}

DataSourceRef loadAssetFrom(const fs::path& assetsFolder, const fs::path& relativeName) {
    refuseUnplainName(relativeName);

    // Symbolic links are followed wherever they lead: whoever can put a link in the folder can
    // put the file there too, and a packaged game may link its bundled font to the system's copy.
    // A dangling link is no file at all.
    const fs::path file = assetsFolder / relativeName;
    boost::system::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) fail(relativeName, "no such file");
    if (!fs::is_regular_file(status)) fail(relativeName, "not a regular file");

    std::ifstream in(file.c_str(), std::ios::binary);
    if (!in) fail(relativeName, "could not be opened");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) fail(relativeName, "could not be read");
    return std::make_shared<DataSource>(relativeName.string(), std::move(bytes));
}

}  // namespace cinder::app
