// Opens files from the game's assets folder. Only plain relative names below that folder
// are accepted: nothing outside it is ever opened.
#pragma once

#include <boost/filesystem/path.hpp>

#include "kit/data_source.h"
#include "kit/exception.h"

namespace cinder::app {

class AssetLoadExc : public Exception {
public:
    using Exception::Exception;
};

// Reads the asset afresh on every call. Raises AssetLoadExc (naming the asset) when the name
// is empty, absolute or has a ".." component, or when it is not a regular file in the folder.
DataSourceRef loadAsset(const boost::filesystem::path& relativeName);

// The assets folder: the first existing of "<exeDir>/assets" and "assets" in each of the
// four folders above exeDir. Raises AssetLoadExc when there is none.
boost::filesystem::path findAssetsFolder(const boost::filesystem::path& exeDir);

}  // namespace cinder::app
