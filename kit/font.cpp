// Fonts over FreeType: one face per loaded file, rendered to 8-bit coverage bitmaps.
#include "kit/font.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace cinder {
namespace {

// FreeType is built without its message strings; its error header can spell them out for us.
const char* freetypeMessage(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown FreeType error";
}

FontInvalidNameExc invalidFont(const std::string& assetName, const std::string& reason) {
    FontInvalidNameExc exc("Unable to load font: " + assetName + " (" + reason + ")");
    exc.setAssetName(assetName);
    return exc;
}

std::string codePointName(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// 8 bits of coverage per pixel, rows top to bottom without padding.
std::vector<unsigned char> coverage(const FT_Bitmap& bitmap) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * rows);
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // A negative pitch means the rows are stored bottom up: buffer is then the lowest address,
    // which holds the bottom row, and the top row lies (rows - 1) steps above it.
    const unsigned char* top = bitmap.buffer;
    if (bitmap.pitch < 0 && rows > 0) top -= static_cast<std::ptrdiff_t>(rows - 1) * bitmap.pitch;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = top + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned char value = mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
            pixels[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
    return pixels;
}

}  // namespace

// Owns a FreeType library of its own, so a face's lifetime needs no global state.
struct Font::Face {
    DataSourceRef data;  // FreeType reads the face from these bytes for as long as it lives
    float size = 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(const DataSourceRef& data, float sizePixels) {
    assert(data);
    const std::string& name = data->name();
    if (!isValidSize(sizePixels)) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "size %g pixels is outside 1..1024", sizePixels);
        throw invalidFont(name, reason);
    }
    auto face = std::make_shared<Face>();
    face->data = data;
    face->size = sizePixels;
    FT_Error error = FT_Init_FreeType(&face->library);
    if (!error) {
        const std::string& bytes = data->bytes();
        error = FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                   static_cast<FT_Long>(bytes.size()), 0, &face->face);
    }
    // 26.6 fixed point at 72 dots per inch: one point is one pixel.
    if (!error) {
        error = FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(sizePixels * 64)), 72, 72);
    }
    if (error) throw invalidFont(name, freetypeMessage(error));
    face_ = std::move(face);
}

bool Font::isValidSize(float sizePixels) {
    return std::isfinite(sizePixels) && sizePixels >= 1.0f && sizePixels <= 1024.0f;
}

float Font::getSize() const {
    assert(face_);
    return face_->size;
}

GlyphBitmap Font::renderGlyph(char32_t codePoint) const {
    assert(face_);
    const FT_Error error = FT_Load_Char(face_->face, codePoint, FT_LOAD_RENDER);
    const std::string& name = face_->data->name();
    if (error) throw invalidFont(name, "glyph " + codePointName(codePoint) + ": " + freetypeMessage(error));
    const FT_GlyphSlot slot = face_->face->glyph;
    const unsigned char mode = slot->bitmap.pixel_mode;
    if (slot->bitmap.rows > 0 && mode != FT_PIXEL_MODE_GRAY && mode != FT_PIXEL_MODE_MONO) {
        throw invalidFont(name, "glyph " + codePointName(codePoint) + " is neither grey nor one-bit");
    }
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // 26.6 fixed point.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.pixels = coverage(slot->bitmap);
    return glyph;
}

}  // namespace cinder
