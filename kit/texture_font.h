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

// Atlas layout choices; the game always takes the defaults.
struct TextureFontFormat {
    int textureWidth = 1024;
    int textureHeight = 1024;
};

// Drawing choices; the game always takes the defaults.
struct TextureFontDrawOptions {
    bool clipHorizontal = true;
    bool clipVertical = true;
    bool pixelSnap = true;
    bool ligate = false;
    float scale = 1.0f;
};

class TextureFont {
public:
    using Format = TextureFontFormat;
    using DrawOptions = TextureFontDrawOptions;

    // Latin capital and small letters, digits, common punctuation, a few accented small
    // letters and the space.
    static const std::string& defaultChars();

    static TextureFontRef create(const Font& font, const Format& format = Format(),
                                 const std::string& supportedChars = defaultChars());

    // Draws one line with the first glyph's origin at baseline.x, in the current colour and
    // under the current blending. Texturing is on only during the call.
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
