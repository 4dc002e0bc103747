// Glyph atlases in OpenGL 1.1 alpha textures, and single-line string drawing from them.
#include "kit/texture_font.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace cinder::gl {
namespace {

// Empty pixels around every glyph, so filtering never blends in a neighbour.
constexpr int padding = 1;
// At least 4 pixels across keeps every one-byte-per-pixel row on OpenGL's default 4-byte
// unpack alignment, so uploading needs no pixel-store change.
constexpr int minTextureSize = 4;

// Malformed bytes are dropped.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (valid) out.push_back(codePoint);
        i += valid ? length : 1;
    }
    return out;
}

int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Packs boxes left to right in shelves, each as tall as its tallest box; a new shelf when a
// row is full and a new page when a page is full. Pixels, y down.
class ShelfPacker {
public:
    struct Spot {
        std::size_t page;
        int x, y;  // top-left of the box in its page
    };

    ShelfPacker(int maxWidth, int maxHeight) : maxWidth_(maxWidth), maxHeight_(maxHeight) { newPage(); }

    Spot place(int width, int height) {
        if (x_ + width + padding > maxWidth_ && x_ > padding) newShelf();
        if (shelfY_ + height + padding > maxHeight_ && shelfY_ > padding) newPage();
        const Spot spot{extents_.size() - 1, x_, shelfY_};
        x_ += width + padding;
        shelfHeight_ = std::max(shelfHeight_, height);
        Vec2i& extent = extents_.back();
        extent.x = std::max(extent.x, x_);
        extent.y = std::max(extent.y, shelfY_ + shelfHeight_ + padding);
        return spot;
    }

    // Pixels used on each page, padding included.
    const std::vector<Vec2i>& extents() const { return extents_; }

private:
    void newShelf() {
        shelfY_ += shelfHeight_ + padding;
        x_ = padding;
        shelfHeight_ = 0;
    }
    void newPage() {
        extents_.emplace_back(0, 0);
        x_ = padding;
        shelfY_ = padding;
        shelfHeight_ = 0;
    }

    int maxWidth_;
    int maxHeight_;
    int x_ = padding;
    int shelfY_ = padding;
    int shelfHeight_ = 0;
    std::vector<Vec2i> extents_;
};

GLuint uploadAlphaTexture(const Vec2i& size, const std::vector<unsigned char>& pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter wants mipmaps, which the atlas has none of.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size.x, size.y, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}

// Copies a glyph's coverage into a page (one byte per pixel, rows pageWidth long) at (x, y).
void blit(const GlyphBitmap& bitmap, std::vector<unsigned char>& page, int pageWidth, int x, int y) {
    for (int row = 0; row < bitmap.height; ++row) {
        std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                    page.begin() + static_cast<std::ptrdiff_t>(y + row) * pageWidth + x);
    }
}

// Every character rendered once, in the order of first appearance.
std::vector<std::pair<char32_t, GlyphBitmap>> renderGlyphs(const Font& font, const std::string& chars) {
    std::vector<std::pair<char32_t, GlyphBitmap>> rendered;
    for (char32_t c : decodeUtf8(chars)) {
        const bool seen = std::any_of(rendered.begin(), rendered.end(), [c](const auto& r) { return r.first == c; });
        if (!seen) rendered.emplace_back(c, font.renderGlyph(c));
    }
    return rendered;
}

}  // namespace

struct TextureFont::Atlas {
    struct Glyph {
        std::size_t texture = 0;               // index into textures
        int left = 0, top = 0;                 // as GlyphBitmap: pixels from the pen, top counted up
        int width = 0, height = 0;             // pixels; 0 for a glyph with nothing to draw
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // texture coordinates of the bitmap's corners
        float advance = 0;                     // pixels
    };

    Atlas(const std::vector<std::pair<char32_t, GlyphBitmap>>& rendered, const Format& format);
    ~Atlas() {
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    std::vector<GLuint> textures;
    std::unordered_map<char32_t, Glyph> glyphs;
};

TextureFont::Atlas::Atlas(const std::vector<std::pair<char32_t, GlyphBitmap>>& rendered, const Format& format) {
    ShelfPacker packer(format.textureWidth, format.textureHeight);
    std::vector<ShelfPacker::Spot> spots;
    for (const auto& [c, bitmap] : rendered) {
        spots.push_back(bitmap.pixels.empty() ? ShelfPacker::Spot{} : packer.place(bitmap.width, bitmap.height));
    }

    std::vector<Vec2i> pageSizes;
    std::vector<std::vector<unsigned char>> pages;
    for (const Vec2i& extent : packer.extents()) {
        pageSizes.emplace_back(nextPowerOfTwo(std::max(extent.x, minTextureSize)),
                               nextPowerOfTwo(std::max(extent.y, minTextureSize)));
        pages.emplace_back(static_cast<std::size_t>(pageSizes.back().x) * pageSizes.back().y, 0);
    }

    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const auto& [c, bitmap] = rendered[i];
        const ShelfPacker::Spot& spot = spots[i];
        const Vec2i& pageSize = pageSizes[spot.page];
        Glyph& glyph = glyphs[c];
        glyph.advance = bitmap.advance;
        if (bitmap.pixels.empty()) continue;
        blit(bitmap, pages[spot.page], pageSize.x, spot.x, spot.y);
        glyph = {spot.page,
                 bitmap.left,
                 bitmap.top,
                 bitmap.width,
                 bitmap.height,
                 static_cast<float>(spot.x) / static_cast<float>(pageSize.x),
                 static_cast<float>(spot.y) / static_cast<float>(pageSize.y),
                 static_cast<float>(spot.x + bitmap.width) / static_cast<float>(pageSize.x),
                 static_cast<float>(spot.y + bitmap.height) / static_cast<float>(pageSize.y),
                 bitmap.advance};
    }

    for (std::size_t page = 0; page < pages.size(); ++page) {
        textures.push_back(uploadAlphaTexture(pageSizes[page], pages[page]));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

const std::string& TextureFont::defaultChars() {
    static const std::string chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        " .,:;!?'\"()[]{}<>+-*/=%&#@$_^~|\\`"
        "éèàüöäñç";
    return chars;
}

TextureFontRef TextureFont::create(const Font& font, const Format& format, const std::string& supportedChars) {
    assert(!font.empty());
    // Everything is rendered before any OpenGL call, so a font that fails leaves no texture behind.
    const auto rendered = renderGlyphs(font, supportedChars);
    TextureFontRef result(new TextureFont());
    result->atlas_ = std::make_unique<Atlas>(rendered, format);
    return result;
}

void TextureFont::drawString(const std::string& text, const Vec2f& baseline, const DrawOptions& options) {
    const auto place = [&options](float v) { return options.pixelSnap ? std::round(v) : v; };
    const float scale = options.scale;
    float penX = baseline.x;
    // The texture bound for the open GL_QUADS batch; 0 while none is open.
    GLuint batchTexture = 0;

    // Under OpenGL's default texture environment (modulate) an alpha texture keeps the current
    // colour and scales its alpha by the glyph's coverage.
    glEnable(GL_TEXTURE_2D);
    for (char32_t c : decodeUtf8(text)) {
        const auto found = atlas_->glyphs.find(c);
        if (found == atlas_->glyphs.end()) continue;
        const Atlas::Glyph& g = found->second;
        if (g.width > 0) {
            const GLuint texture = atlas_->textures[g.texture];
            if (texture != batchTexture) {
                if (batchTexture) glEnd();
                glBindTexture(GL_TEXTURE_2D, texture);
                glBegin(GL_QUADS);
                batchTexture = texture;
            }
            const float x0 = place(penX + static_cast<float>(g.left) * scale);
            const float y0 = place(baseline.y - static_cast<float>(g.top) * scale);
            const float x1 = x0 + static_cast<float>(g.width) * scale;
            const float y1 = y0 + static_cast<float>(g.height) * scale;
            glTexCoord2f(g.s0, g.t0);
            glVertex2f(x0, y0);
            glTexCoord2f(g.s1, g.t0);
            glVertex2f(x1, y0);
            glTexCoord2f(g.s1, g.t1);
            glVertex2f(x1, y1);
            glTexCoord2f(g.s0, g.t1);
            glVertex2f(x0, y1);
        }
        penX += g.advance * scale;
    }
    if (batchTexture) {
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_TEXTURE_2D);
}

TextureFont::~TextureFont() = default;

}  // namespace cinder::gl
