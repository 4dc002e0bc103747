// Game tests link this in place of the real glyph-atlas font: a string "drawn" is logged with
// its baseline, the current colour and the size of the font it was drawn with, so a test can
// check text, place, colour and font exactly.
#include "kit/texture_font.h"
#include "support/gl_recorder.h"

namespace cinder::gl {

// All the stand-in keeps of its font.
struct TextureFont::Atlas {
    float fontSize;
};

const std::string& TextureFont::defaultChars() {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .:-";
    return chars;
}

TextureFontRef TextureFont::create(const Font& font, const Format&, const std::string&) {
    TextureFontRef textureFont(new TextureFont());
    textureFont->atlas_ = std::make_unique<Atlas>(Atlas{font.getSize()});
    return textureFont;
}

void TextureFont::drawString(const std::string& text, const Vec2f& baseline, const DrawOptions&) {
    const glrec::Rgba c = glrec::currentColor();
    glrec::calls().push_back({"drawString", {baseline.x, baseline.y, c.r, c.g, c.b, c.a, atlas_->fontSize}, text});
}

TextureFont::~TextureFont() = default;

}  // namespace cinder::gl
