// The glyph atlas and string drawing, through the recorded OpenGL calls.
#include "kit/texture_font.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "support/gl_recorder.h"

namespace {

using cinder::DataSource;
using cinder::Font;
using cinder::Vec2f;
using cinder::gl::TextureFont;

std::string fontBytes() {
    std::ifstream in("assets/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each call reads the font file again and names the source "DejaVuSans.ttf", the name the
// damaged-font test expects in the exception.
Font loadFont(float size) { return Font(std::make_shared<DataSource>("DejaVuSans.ttf", fontBytes()), size); }

// Rounds log2(n) and checks that 2 raised to it gives n back: 64 gives 6 and 64, but 96 gives 7
// and 128. The n >= 1 test excludes zero and fractions.
bool isPowerOfTwo(double n) { return n >= 1 && std::exp2(std::round(std::log2(n))) == n; }

// Texture name to its size, from the calls that built the atlas.
std::map<double, std::pair<double, double>> textureSizes() {
    std::map<double, std::pair<double, double>> sizes;
    double bound = 0;
    for (const glrec::Call& call : glrec::calls()) {
        if (call.name == "glBindTexture") bound = call.args[1];
        if (call.name == "glTexImage2D") sizes[bound] = {call.args[3], call.args[4]};
    }
    return sizes;
}

// The top-left and bottom-right screen corners of a drawn quad, the texture bound while it was
// drawn, and the texture coordinates at those two corners.
struct Quad {
    float x0, y0, x1, y1;
    double texture;
    float s0, t0, s1, t1;
};

// Every textured quad drawn, with the texture bound for it.
std::vector<Quad> drawnQuads() {
    std::vector<Quad> quads;
    std::vector<float> corners;
    double bound = 0;
    for (const glrec::Call& call : glrec::calls()) {
        if (call.name == "glBindTexture") bound = call.args[1];
        // Each corner records glTexCoord2f then glVertex2f, two values each, so 16 values make one
        // quad. Indices 0 to 3 are the top-left s, t, x and y, and 8 to 11 the bottom-right.
        if (call.name == "glTexCoord2f" || call.name == "glVertex2f") {
            corners.push_back(float(call.args[0]));
            corners.push_back(float(call.args[1]));
        }
        // Per corner: s, t, x, y; corners in the order top-left, top-right, bottom-right, bottom-left.
        if (corners.size() == 16) {
            quads.push_back({corners[2], corners[3], corners[10], corners[11], bound, corners[0], corners[1],
                             corners[8], corners[9]});
            corners.clear();
        }
    }
    return quads;
}

class TextureFontTest : public ::testing::Test {
protected:
    // Clears the record before each test, so counts include only that test's calls.
    void SetUp() override { glrec::reset(); }
};

TEST_F(TextureFontTest, AtlasTexturesArePowerOfTwoAlphaTextures) {
    const struct {
        float size;
        TextureFont::Format format;
    } cases[] = {{16, {}}, {64, {}}, {64, {64, 64}}};
    for (const auto& c : cases) {
        glrec::reset();
        const auto font = TextureFont::create(loadFont(c.size), c.format);
        const auto images = glrec::named("glTexImage2D");
        ASSERT_FALSE(images.empty());
        // Every uploaded image must have its own generated texture name.
        EXPECT_EQ(glrec::count("glGenTextures"), images.size());
        for (const glrec::Call& image : images) {
            EXPECT_EQ(image.args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_ALPHA, image.args[3], image.args[4], 0,
                                                       GL_ALPHA, GL_UNSIGNED_BYTE}));
            EXPECT_TRUE(isPowerOfTwo(image.args[3]) && isPowerOfTwo(image.args[4]))
                << image.args[3] << " x " << image.args[4];
        }
        // Without mipmaps a texture is only complete with a non-mipmap minifying filter.
        std::size_t minFilters = 0;
        for (const glrec::Call& p : glrec::named("glTexParameteri")) {
            if (p.args[1] == GL_TEXTURE_MIN_FILTER && p.args[2] == GL_LINEAR) ++minFilters;
        }
        // There must be one GL_LINEAR minifying filter per texture.
        EXPECT_EQ(minFilters, images.size());
        // Creation ends by binding texture 0, so no atlas texture is left bound.
        EXPECT_EQ(glrec::calls().back().name, "glBindTexture");
        EXPECT_EQ(glrec::calls().back().args[1], 0);
    }
}

TEST_F(TextureFontTest, SmallTexturesSpreadTheAtlasOverSeveral) {
    const auto font = TextureFont::create(loadFont(64), {128, 128});
    // Glyphs at 64 px do not all fit one 128 × 128 texture, so more than one upload is expected.
    EXPECT_GT(glrec::count("glTexImage2D"), 1u);
}

TEST_F(TextureFontTest, DrawsOneSnappedQuadPerVisibleGlyph) {
    const Font font = loadFont(16);
    const auto textureFont = TextureFont::create(font, {64, 64});
    // The sizes are read before the reset, which discards the calls made while building the atlas.
    const auto sizes = textureSizes();
    glrec::reset();

    // The space has no pixels, so these six characters give five quads.
    const std::string text = "AV b.é";
    textureFont->drawString(text, Vec2f(100.4f, 200.6f));

    const std::vector<Quad> quads = drawnQuads();
    ASSERT_EQ(quads.size(), 5u);
    float pen = 100.4f;
    std::size_t q = 0;
    for (char32_t c : {U'A', U'V', U' ', U'b', U'.', U'é'}) {
        const cinder::GlyphBitmap glyph = font.renderGlyph(c);
        if (glyph.width > 0) {
            const Quad& quad = quads[q++];
            // The pen advances by the unrounded advance, and each quad's left edge rounds pen +
            // left, so rounding never accumulates. The baseline 200.6 rounds to 201, from which
            // the glyph's top is subtracted.
            EXPECT_EQ(quad.x0, std::round(pen + static_cast<float>(glyph.left)));
            EXPECT_EQ(quad.y0, 201.0f - static_cast<float>(glyph.top));
            EXPECT_EQ(quad.x1, quad.x0 + static_cast<float>(glyph.width));
            EXPECT_EQ(quad.y1, quad.y0 + static_cast<float>(glyph.height));
            // One texel per pixel.
            const auto [width, height] = sizes.at(quad.texture);
            // The texture extent times the texture's size equals the glyph's size in pixels, so
            // each pixel maps to exactly one texel.
            EXPECT_FLOAT_EQ((quad.s1 - quad.s0) * float(width), float(glyph.width));
            EXPECT_FLOAT_EQ((quad.t1 - quad.t0) * float(height), float(glyph.height));
        }
        pen += glyph.advance;
    }
}

TEST_F(TextureFontTest, DrawingTogglesOnlyTexturingAndKeepsTheColour) {
    const auto font = TextureFont::create(loadFont(32), {64, 64});
    glrec::reset();
    // 17 characters, two of them spaces, give the 15 quads checked at the end.
    font->drawString("TOWARD THE ZENITH", Vec2f(120, 240));

    const auto& calls = glrec::calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().name, "glEnable");
    EXPECT_EQ(calls.front().args[0], GL_TEXTURE_2D);
    EXPECT_EQ(calls.back().name, "glDisable");
    EXPECT_EQ(calls.back().args[0], GL_TEXTURE_2D);
    EXPECT_EQ(glrec::count("glEnable"), 1u);
    EXPECT_EQ(glrec::count("glDisable"), 1u);
    // Drawing sets no colour and no blend function, so whatever the caller set stays in effect.
    EXPECT_EQ(glrec::count("glColor3f") + glrec::count("glColor4f") + glrec::count("glBlendFunc"), 0u);
    EXPECT_EQ(glrec::named("glBindTexture").back().args[1], 0);
    // Several textures, yet no bind inside a glBegin/glEnd pair, where OpenGL ignores it.
    EXPECT_GT(glrec::count("glBindTexture"), 2u);
    bool inside = false;
    for (const glrec::Call& call : calls) {
        if (call.name == "glBegin") inside = true;
        if (call.name == "glEnd") inside = false;
        // A bind is only valid outside glBegin/glEnd, so any texture switch must come between
        // quads.
        EXPECT_FALSE(inside && call.name == "glBindTexture");
    }
    EXPECT_EQ(drawnQuads().size(), 15u);
}

TEST_F(TextureFontTest, CharactersOutsideTheAtlasAreLeftOut) {
    const auto font = TextureFont::create(loadFont(16));
    glrec::reset();
    font->drawString("AB", Vec2f(10, 20));
    const std::vector<Quad> plain = drawnQuads();
    glrec::reset();
    // A character with no glyph in the atlas and a byte that is not valid UTF-8 are both skipped
    // without moving the pen. The A and B quads must therefore match "AB" byte for byte.
    font->drawString("A\u4e2d\xff" "B", Vec2f(10, 20));
    const std::vector<Quad> mixed = drawnQuads();
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(std::memcmp(plain.data(), mixed.data(), sizeof(Quad) * 2), 0);
}

TEST_F(TextureFontTest, DamagedFontFailsBeforeAnyTexture) {
    std::string bytes = fontBytes();
    // Overwrite the outlines; the face still opens.
    const auto u16 = [&](std::size_t at) { return (unsigned char)bytes[at] << 8 | (unsigned char)bytes[at + 1]; };
    const auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) << 16 | u16(at + 2); };
    for (std::size_t i = 0; i < std::size_t(u16(4)); ++i) {
        const std::size_t record = 12 + 16 * i;
        if (bytes.compare(record, 4, "glyf") == 0) std::memset(&bytes[u32(record + 8)], 0xFF, u32(record + 12));
    }
    const Font font(std::make_shared<DataSource>("DejaVuSans.ttf", bytes), 16);
    EXPECT_THROW(TextureFont::create(font), cinder::FontInvalidNameExc);
    // Every glyph is rendered before any texture is made, so a failing glyph leaves no OpenGL
    // calls behind.
    EXPECT_TRUE(glrec::calls().empty());
}

TEST_F(TextureFontTest, DestroyingTheFontDeletesItsTextures) {
    // 64 px glyphs in 128 × 128 textures, so the atlas spans several textures.
    auto font = TextureFont::create(loadFont(64), {128, 128});
    const auto sizes = textureSizes();
    font.reset();
    const auto deleted = glrec::named("glDeleteTextures");
    // All textures are freed in one glDeleteTextures call.
    ASSERT_EQ(deleted.size(), 1u);
    std::vector<double> names;
    for (const auto& entry : sizes) names.push_back(entry.first);
    // After the count, the deleted names must equal every created name, in the ascending order the
    // map keeps them.
    EXPECT_EQ(std::vector<double>(deleted[0].args.begin() + 1, deleted[0].args.end()), names);
}

}  // namespace
