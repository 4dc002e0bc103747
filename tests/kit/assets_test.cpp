// The asset loader: where the assets folder is looked for, and which names it refuses.
#include "kit/assets.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = boost::filesystem;
using cinder::app::AssetLoadExc;

namespace {

// A fresh folder under the system's temporary folder, removed with its contents afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Each % in the pattern becomes a random hex digit, so repeated runs get separate folders.
        root_ = fs::temp_directory_path() / fs::unique_path("vorn-assets-test-%%%%-%%%%-%%%%");
        fs::create_directories(root_);
        // Resolved to its real path so that paths the finder returns, built from the real folders,
        // compare equal to paths built from root_, even where the temporary folder is reached
        // through a link.
        root_ = fs::canonical(root_);
    }
    // remove_all deletes the whole tree, including the links the tests make.
    void TearDown() override { fs::remove_all(root_); }

    // Creates any missing parent folders first, then writes in binary mode so embedded NUL bytes
    // pass through unchanged; the stream closes when the temporary is destroyed at the end of the
    // statement.
    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file.c_str(), std::ios::binary) << bytes;
    }

    fs::path root_;
};

using FindAssetsFolder = TempFolder;

TEST_F(FindAssetsFolder, FirstAssetsFolderFromTheProgramsFolderUpward) {
    // The program lives in root/1/2/3/4/bin; level 0 is bin itself, level 5 is root.
    struct Case {
        std::vector<int> levelsWithAssets;
        std::optional<int> found;
    };
    // Each case lists the levels holding an assets folder, then the level expected to be found. In
    // {3, 1} the nearer level 1 wins over 3. An assets folder at level 5, the per-case base
    // folder, is out of reach, so the search throws.
    const Case cases[] = {
        {{0}, 0}, {{1}, 1}, {{4}, 4}, {{0, 2}, 0}, {{3, 1}, 1}, {{5}, std::nullopt}, {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh base per case, so folders made by one case cannot satisfy the next.
        const fs::path base = root_ / fs::unique_path();
        const fs::path exeDir = base / "1/2/3/4/bin";
        fs::create_directories(exeDir);
        // Level n is bin's nth parent: level 4 is the folder named 1, and level 5 is base.
        auto levelFolder = [&](int level) {
            fs::path dir = exeDir;
            for (int i = 0; i < level; ++i) dir = dir.parent_path();
            return dir;
        };
        for (int level : c.levelsWithAssets) fs::create_directory(levelFolder(level) / "assets");

        // Labels any failure with the case's level list, since the loop runs every case in one
        // test.
        SCOPED_TRACE(::testing::PrintToString(c.levelsWithAssets));
        if (c.found) {
            EXPECT_EQ(cinder::app::findAssetsFolder(exeDir), levelFolder(*c.found) / "assets");
        } else {
            EXPECT_THROW(cinder::app::findAssetsFolder(exeDir), AssetLoadExc);
        }
    }
}

// Only a folder counts: the file named assets beside bin is skipped, and the search goes on to
// a/assets one level up.
TEST_F(FindAssetsFolder, AFileNamedAssetsIsPassedOver) {
    const fs::path exeDir = root_ / "a/bin";
    write(exeDir / "assets", "not a folder");
    fs::create_directories(root_ / "a/assets");
    EXPECT_EQ(cinder::app::findAssetsFolder(exeDir), root_ / "a/assets");
}

class LoadAsset : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        assets_ = root_ / "assets";
        write(assets_ / "world1.json", "{}");
        write(assets_ / "levels/two.json", "[2]");
        // secret.txt lies beside the assets folder, not in it, and is the target of the escape
        // attempts below.
        write(root_ / "secret.txt", "outside");
    }

    // The message of the AssetLoadExc that loading `name` raises; its asset name must be `name`.
    std::string failure(const fs::path& name) const {
        // A successful load records a failure and returns an empty string; any exception other
        // than AssetLoadExc passes through and fails the test.
        try {
            cinder::app::loadAssetFrom(assets_, name);
        } catch (const AssetLoadExc& e) {
            EXPECT_EQ(e.assetName(), name.string());
            return e.what();
        }
        ADD_FAILURE() << "loaded " << name;
        return {};
    }

    fs::path assets_;
};

TEST_F(LoadAsset, ReadsTheBytesAfreshUnderTheAssetsName) {
    const cinder::DataSourceRef first = cinder::app::loadAssetFrom(assets_, "world1.json");
    EXPECT_EQ(first->name(), "world1.json");
    EXPECT_EQ(first->bytes(), "{}");
    // The string is built with its length of 7, so the NUL in the middle is kept. The second read
    // must see these new bytes rather than the earlier ones.
    write(assets_ / "world1.json", std::string("{\"a\":\0}", 7));
    EXPECT_EQ(cinder::app::loadAssetFrom(assets_, "world1.json")->bytes(), std::string("{\"a\":\0}", 7));
    EXPECT_EQ(cinder::app::loadAssetFrom(assets_, "levels/two.json")->bytes(), "[2]");
    // The name is kept as spelled, with its leading ./ included.
    EXPECT_EQ(cinder::app::loadAssetFrom(assets_, "./world1.json")->name(), "./world1.json");
}

TEST_F(LoadAsset, UnsafeOrMissingNamesAreRefused) {
    // up links to root_, device.json to a device, and dangling.json to a file that does not exist.
    // Each of them meets a different refusal below.
    fs::create_symlink(root_, assets_ / "up");
    fs::create_symlink("/dev/null", assets_ / "device.json");
    fs::create_symlink(assets_ / "gone.json", assets_ / "dangling.json");
    struct Case {
        fs::path name;
        std::string expected;
    };
    const std::string plain = " (not a plain name inside the assets folder)";
    // The message gives the asset name, then the reason. levels/../world1.json is refused even
    // though it would end inside the folder, so the name is judged as written, not by where it
    // resolves.
    const Case cases[] = {
        {"", "Unable to load asset: (an empty name)"},
        {"../secret.txt", "Unable to load asset: ../secret.txt" + plain},
        {"levels/../../secret.txt", "Unable to load asset: levels/../../secret.txt" + plain},
        {"levels/../world1.json", "Unable to load asset: levels/../world1.json" + plain},
        {root_ / "secret.txt", "Unable to load asset: " + (root_ / "secret.txt").string() + plain},
        {"/etc/passwd", "Unable to load asset: /etc/passwd" + plain},
        {"missing.json", "Unable to load asset: missing.json (no such file)"},
        {"dangling.json", "Unable to load asset: dangling.json (no such file)"},
        {"levels", "Unable to load asset: levels (not a regular file)"},
        {".", "Unable to load asset: . (not a regular file)"},
        // A link is judged by what it leads to.
        {"up", "Unable to load asset: up (not a regular file)"},
        {"device.json", "Unable to load asset: device.json (not a regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.string());
        EXPECT_EQ(failure(c.name), c.expected);
    }
    // The operating system would read the name only up to the NUL; the message shows it whole.
    try {
        // 11 name bytes, the NUL and /x make 14. The expected message shows the NUL as a backslash
        // and a zero.
        cinder::app::loadAssetFrom(assets_, std::string("world1.json\0/x", 14));
        ADD_FAILURE() << "loaded a name with a NUL byte";
    } catch (const AssetLoadExc& e) {
        EXPECT_STREQ(e.what(), "Unable to load asset: world1.json\\0/x (not a plain name inside the assets folder)");
        EXPECT_EQ(e.assetName(), "world1.json\\0/x");
    }
}

// A packager may link a bundled file to the system's copy, outside the folder.
TEST_F(LoadAsset, LinksAreFollowedWhereverTheyLead) {
    // Relative link targets resolve from the link's own folder: current.json reaches
    // levels/two.json, and relative-outside.txt reaches root_/secret.txt.
    fs::create_symlink("levels/two.json", assets_ / "current.json");
    fs::create_symlink(root_ / "secret.txt", assets_ / "outside.txt");
    fs::create_symlink("../secret.txt", assets_ / "relative-outside.txt");
    fs::create_symlink(root_, assets_ / "up");
    const std::pair<fs::path, std::string> cases[] = {
        {"current.json", "[2]"}, {"outside.txt", "outside"}, {"relative-outside.txt", "outside"},
        {"up/secret.txt", "outside"}};
    // The data keeps the name as asked for, not the link's target.
    for (const auto& [name, bytes] : cases) {
        const cinder::DataSourceRef data = cinder::app::loadAssetFrom(assets_, name);
        EXPECT_EQ(data->bytes(), bytes) << name;
        EXPECT_EQ(data->name(), name.string());
    }

    // The folder itself may be reached through a link.
    fs::create_symlink(assets_, root_ / "linked-assets");
    // An assets folder given as a link is followed as well.
    EXPECT_EQ(cinder::app::loadAssetFrom(root_ / "linked-assets", "world1.json")->bytes(), "{}");
}

// The test programs sit beside the staged assets, as the game does.
TEST(LoadAssetBesideTheProgram, ReadsTheStagedAssets) {
    // Found through the folder search from the test program's own location, so this passes only
    // where world1.json has been staged there. The skyColours search checks only that the world
    // file's bytes were read.
    const cinder::DataSourceRef world = cinder::app::loadAsset("world1.json");
    EXPECT_EQ(world->name(), "world1.json");
    EXPECT_NE(world->bytes().find("skyColours"), std::string::npos);
}

TEST(LoadAssetBesideTheProgram, RefusesNamesOutsideIt) {
    try {
        // The same refusal message as loadAssetFrom gives, with the name kept unchanged.
        cinder::app::loadAsset("../x.ttf");
        FAIL() << "loaded ../x.ttf";
    } catch (const AssetLoadExc& e) {
        EXPECT_STREQ(e.what(), "Unable to load asset: ../x.ttf (not a plain name inside the assets folder)");
        EXPECT_EQ(e.assetName(), "../x.ttf");
    }
    // A plain but missing name throws the same exception type.
    EXPECT_THROW(cinder::app::loadAsset("no-such-asset.json"), AssetLoadExc);
}

}  // namespace
