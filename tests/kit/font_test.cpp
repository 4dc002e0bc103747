// Fonts from a file's bytes: sizes, glyph bitmaps, and the data and sizes that must be refused.
#include "kit/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using cinder::DataSource;
using cinder::Font;
using cinder::FontInvalidNameExc;

// Staged beside the test programs, which run from the programs' folder.
std::string fontBytes() {
    // Reads the whole file as bytes; if the asset is missing, the result is an empty string, which
    // LoadsAtAPixelSize asserts against before anything else.
    std::ifstream in("assets/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Font loadFont(const std::string& bytes, float size) {
    // The name given to the DataSource is the one that error messages and assetName() report, so
    // the refusal tests below expect "DejaVuSans.ttf".
    return Font(std::make_shared<DataSource>("DejaVuSans.ttf", bytes), size);
}

// A whole font whose outlines are overwritten: FreeType opens it and fails only at a glyph.
std::string withDamagedOutlines(std::string bytes) {
    // TrueType stores its integers big-endian, so the high byte comes first; u32 joins two such
    // 16-bit reads.
    const auto u16 = [&](std::size_t at) { return (unsigned char)bytes[at] << 8 | (unsigned char)bytes[at + 1]; };
    const auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) << 16 | u16(at + 2); };
    // The table count sits at byte 4 of the font header, and the table records start at byte 12,
    // 16 bytes each: tag, checksum, offset at +8 and length at +12.
    const std::size_t tables = u16(4);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        // Only the bytes of the glyf table are overwritten with 0xFF, so every other table still
        // reads as before.
        if (bytes.compare(record, 4, "glyf") == 0) std::memset(&bytes[u32(record + 8)], 0xFF, u32(record + 12));
    }
    return bytes;
}

TEST(Font, LoadsAtAPixelSize) {
    const std::string bytes = fontBytes();
    ASSERT_FALSE(bytes.empty());
    // Capitals stand 0.73 em, so at 16 px the top lands near 11.68 and at 64 px near 46.72, which
    // is why 12 and 47 are expected within 1.
    const Font small = loadFont(bytes, 16);
    const Font large = loadFont(bytes, 64);
    EXPECT_EQ(small.getSize(), 16.0f);
    EXPECT_EQ(large.getSize(), 64.0f);
    EXPECT_FALSE(small.empty());
    EXPECT_TRUE(Font().empty());

    // DejaVu Sans capitals stand 0.73 em tall.
    const cinder::GlyphBitmap h16 = small.renderGlyph(U'H');
    const cinder::GlyphBitmap h64 = large.renderGlyph(U'H');
    EXPECT_NEAR(h16.top, 12, 1);
    EXPECT_NEAR(h64.top, 47, 1);
    EXPECT_NEAR(h64.height, 47, 1);
    // The bitmap holds one byte per pixel with no padding, so its size is exactly width × height.
    EXPECT_EQ(h64.pixels.size(), std::size_t(h64.width * h64.height));
    // The advance grows in proportion to the size, 64 / 16 = 4 times, and the tolerance of 4
    // pixels absorbs each size's own rounding.
    EXPECT_NEAR(h64.advance, 4 * h16.advance, 4);
}

TEST(Font, SpaceHasAnAdvanceAndNoPixels) {
    const cinder::GlyphBitmap space = loadFont(fontBytes(), 16).renderGlyph(U' ');
    EXPECT_TRUE(space.pixels.empty());
    EXPECT_GT(space.advance, 0.0f);
}

TEST(Font, AccentedLetterReachesAboveItsBaseLetter) {
    const Font font = loadFont(fontBytes(), 32);
    // The top is measured upward from the baseline, so an accent that rises above the plain letter
    // gives the larger value.
    EXPECT_GT(font.renderGlyph(U'é').top, font.renderGlyph(U'e').top);
}

TEST(Font, CopiesShareTheFace) {
    Font copy;
    {
        const Font original = loadFont(fontBytes(), 20);
        // The original is destroyed at the end of this block, so the copy can still render only if
        // it shares the loaded face.
        copy = original;
    }
    EXPECT_EQ(copy.getSize(), 20.0f);
    EXPECT_GT(copy.renderGlyph(U'A').width, 0);
}

TEST(Font, SizeLimitsAreInclusive) {
    const std::string bytes = fontBytes();
    EXPECT_EQ(loadFont(bytes, 1).getSize(), 1.0f);
    // Sizes 1 and 1024 are both accepted; at 1024 px a W is wider than 512 pixels, which shows the
    // face really was set to that size.
    EXPECT_GT(loadFont(bytes, 1024).renderGlyph(U'W').width, 512);
}

TEST(Font, RefusesUnusableDataAndSizes) {
    const std::string bytes = fontBytes();
    const struct {
        const char* what;
        std::string data;
        float size;
    } cases[] = {
        {"empty file", "", 16},
        {"JSON renamed", R"({"fontSize": 16, "fontName": "DejaVuSans.ttf"})", 16},
        {"truncated to 2 KiB", bytes.substr(0, 2048), 16},
        {"cut in half", bytes.substr(0, bytes.size() / 2), 16},
        {"size 0", bytes, 0},
        {"size -1", bytes, -1},
        {"size below one pixel", bytes, 0.5f},
        {"size 100000", bytes, 100000},
        {"size NaN", bytes, std::nanf("")},
        {"size infinite", bytes, std::numeric_limits<float>::infinity()},
    };
    // Each case must throw FontInvalidNameExc; any other exception escapes the loop and fails the
    // test, and returning normally is reported as "loaded".
    for (const auto& c : cases) {
        try {
            loadFont(c.data, c.size);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const FontInvalidNameExc& e) {
            // rfind with position 0 matches only at the start, so this checks that the message
            // begins with the prefix and names the asset.
            EXPECT_EQ(std::string(e.what()).rfind("Unable to load font: DejaVuSans.ttf (", 0), 0u) << e.what();
            EXPECT_EQ(e.assetName(), "DejaVuSans.ttf") << c.what;
        }
    }
}

TEST(Font, DamagedGlyphIsReportedWhenRendered) {
    // Loading the damaged font succeeds, because the outlines are read only when a glyph is
    // rendered.
    const Font font = loadFont(withDamagedOutlines(fontBytes()), 16);
    try {
        font.renderGlyph(U'A');
        ADD_FAILURE() << "rendered a damaged glyph";
    } catch (const FontInvalidNameExc& e) {
        EXPECT_EQ(e.assetName(), "DejaVuSans.ttf");
        // The message names the failing character by its code point in U+ hex form, here 0x41 for
        // 'A'.
        EXPECT_NE(std::string(e.what()).find("U+0041"), std::string::npos) << e.what();
    }
}

}  // namespace
