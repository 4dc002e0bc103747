// Opens files from the game's assets folder. Only plain relative names below that folder
// are accepted; symbolic links in the folder are followed wherever they lead.
#pragma once

#include <boost/filesystem/path.hpp>

#include "kit/data_source.h"
#include "kit/exception.h"

namespace cinder::app {

class AssetLoadExc : public Exception {
public:
    using Exception::Exception;
};

// Reads the asset afresh on every call, from the folder findAssetsFolder finds from the
// program's own folder (or the one setAssetsFolder gave).
// Raises AssetLoadExc (naming the asset) when the name is empty, absolute, has a ".."
// component or a NUL byte, or when it (or the target of a symbolic link) is not a regular file.
DataSourceRef loadAsset(const boost::filesystem::path& relativeName);
// The same, from the given assets folder.
DataSourceRef loadAssetFrom(const boost::filesystem::path& assetsFolder, const boost::filesystem::path& relativeName);

// Serves every later loadAsset from this folder instead of the one found beside the program;
// an empty path goes back to that. Lets a test run the game on edited copies of its assets.
void setAssetsFolder(const boost::filesystem::path& folder);

// The assets folder: the first existing of "<exeDir>/assets" and "assets" in each of the
// four folders above exeDir. Raises AssetLoadExc when there is none.
boost::filesystem::path findAssetsFolder(const boost::filesystem::path& exeDir);

}  // namespace cinder::app
