// Game tests link this in place of the real glyph-atlas font: a string "drawn" is logged with
// its baseline and the current colour, so a test can check text, place and colour exactly.
#include "kit/texture_font.h"
#include "support/gl_recorder.h"

namespace cinder::gl {

struct TextureFont::Atlas {};

const std::string& TextureFont::defaultChars() {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .:-";
    return chars;
}

TextureFontRef TextureFont::create(const Font&, const Format&, const std::string&) {
    return TextureFontRef(new TextureFont());
}

void TextureFont::drawString(const std::string& text, const Vec2f& baseline, const DrawOptions&) {
    const glrec::Rgba c = glrec::currentColor();
    glrec::calls().push_back({"drawString", {baseline.x, baseline.y, c.r, c.g, c.b, c.a}, text});
}

TextureFont::~TextureFont() = default;

}  // namespace cinder::gl
