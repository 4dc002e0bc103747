// A font face loaded from a font file's bytes at a pixel size, and the glyph bitmaps it renders.
#pragma once

#include <memory>
#include <vector>

#include "kit/data_source.h"
#include "kit/exception.h"

namespace cinder {

class FontInvalidNameExc : public Exception {
public:
    using Exception::Exception;
};

// One rendered glyph: an 8-bit coverage bitmap and where it sits against the pen position.
// Pixels, y down, except `top`, which counts up from the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;        // from the pen to the bitmap's left edge
    int top = 0;         // from the baseline up to the bitmap's top edge
    float advance = 0;   // how far the pen moves after this glyph
    std::vector<unsigned char> pixels;  // width * height, rows top to bottom, 0 = empty, 255 = full
};

// A value handle: copies share the loaded face. An empty Font has no face.
class Font {
public:
    Font() = default;
    // Raises FontInvalidNameExc naming the data's asset when the bytes hold no usable font,
    // or when the size is not one isValidSize accepts.
    Font(const DataSourceRef& data, float sizePixels);

    // Finite and within 1..1024 pixels.
    static bool isValidSize(float sizePixels);

    float getSize() const;
    bool empty() const { return !face_; }
    // Unicode code point to bitmap; a character the face lacks gives its missing-glyph box.
    // Raises FontInvalidNameExc when the font's data fails only here (a damaged glyph table).
    GlyphBitmap renderGlyph(char32_t codePoint) const;

private:
    struct Face;
    std::shared_ptr<Face> face_;
};

}  // namespace cinder
