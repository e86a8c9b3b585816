#pragma once

#include "render/surface.h"

#include <cstdint>
#include <span>

namespace zorvane::render {

// A picture layer in memory: pixels 0xFFRRGGBB, row by row (the layout of Qt's
// RGB32 images and the PNG encoder's input), white when made. Everything but text
// is drawn here; text is the kind of surface's own (textOut).
class PixelSurface : public Surface {
public:
    // On `pixels` (width * height, owned by the caller), which it makes white.
    PixelSurface(int width, int height, std::uint32_t* pixels);

    int width() const final { return m_width; }
    int height() const final { return m_height; }
    void fillRect(int left, int top, int right, int bottom, ColourValue colour) final;
    void setPixel(int x, int y, ColourValue colour) final;
    ColourValue pixel(int x, int y) const final;
    // As setPixel() and pixel() pixel by pixel, without a call for each: the field
    // image and the composing go through these for every pixel of the picture.
    void setColumn(int x, int top, std::span<const ColourValue> colours) final;
    void setRow(int y, std::span<const ColourValue> colours) final;
    void readRow(int y, std::span<ColourValue> out) const final;

    std::uint32_t* pixels() { return m_pixels; }
    const std::uint32_t* pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::uint32_t* m_pixels;
};

} // namespace zorvane::render
