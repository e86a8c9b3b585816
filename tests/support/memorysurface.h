#pragma once

#include "render/surface.h"

#include <vector>

namespace zorvane::render {

// A surface in memory, for tests and benchmarks. It keeps each pixel's colour value
// exactly as set (raw), so carries beyond 24 bits can be checked; pixel() gives what
// a screen would show.
//
// Text is modelled with a fixed cell per character (UTF-8 code point): the box is
// kGlyphWidth per character by kGlyphHeight, and each character's glyph is its cell
// without a one-pixel margin left and right and two pixels top and bottom.
class MemorySurface final : public Surface {
public:
    static constexpr int kGlyphWidth = 6;
    static constexpr int kGlyphHeight = 13;

    // A new surface is white, as a picture layer is when first drawn.
    MemorySurface(int width, int height);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void fillRect(int left, int top, int right, int bottom, ColourValue colour) override;
    void setPixel(int x, int y, ColourValue colour) override;
    ColourValue pixel(int x, int y) const override;
    void textOut(int x, int y, std::string_view utf8) override;
    void repaintNow() override { ++m_repaints; }

    ColourValue raw(int x, int y) const;
    // Calls that may change pixels (fills, pixels, text), counted also when clipped.
    int writes() const { return m_writes; }
    int repaints() const { return m_repaints; }

private:
    int m_width;
    int m_height;
    std::vector<ColourValue> m_pixels; // row by row
    int m_writes = 0;
    int m_repaints = 0;
};

} // namespace zorvane::render
