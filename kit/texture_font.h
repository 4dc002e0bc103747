// A glyph-atlas font: the glyphs of a character set packed into OpenGL 1.1 textures, and
// single-line string drawing from a baseline point in the current colour.
#pragma once

#include <memory>
#include <string>

#include "kit/font.h"
#include "kit/math.h"

namespace cinder::gl {

class TextureFont;
using TextureFontRef = std::shared_ptr<TextureFont>;

// Atlas layout: the most pixels a texture may be across and down. Each texture is the smallest
// power of two that holds its glyphs (a glyph larger than the limit gets a texture of its own).
struct TextureFontFormat {
    int textureWidth = 1024;
    int textureHeight = 1024;
};

// Drawing choices; the game always takes the defaults.
struct TextureFontDrawOptions {
    bool pixelSnap = true;  // glyph quads on whole pixels
    float scale = 1.0f;     // of glyph sizes and advances
};

class TextureFont {
public:
    using Format = TextureFontFormat;
    using DrawOptions = TextureFontDrawOptions;

    // Latin capital and small letters, digits, common punctuation, a few accented small
    // letters and the space, in UTF-8.
    static const std::string& defaultChars();

    // Renders every character of supportedChars (UTF-8) into the atlas. Needs a current
    // OpenGL context. Raises FontInvalidNameExc when the font fails to render one of them.
    static TextureFontRef create(const Font& font, const Format& format = Format(),
                                 const std::string& supportedChars = defaultChars());

    // Draws one line of UTF-8 text with the first glyph's origin at the baseline point (window
    // pixels, y down), in the current colour and under the current blending. Characters
    // outside the atlas are left out. Texturing is on only during the call.
    void drawString(const std::string& text, const Vec2f& baseline,
                    const DrawOptions& options = DrawOptions());

    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

private:
    TextureFont() = default;
    struct Atlas;
    std::unique_ptr<Atlas> atlas_;
};

}  // namespace cinder::gl
