/*
 * Keeps a surface's pixels in the caller's buffer as opaque 32-bit words, converting colour values
 * at each access. The buffer must hold width * height words and outlive the surface.
 */
#include "render/pixelsurface.h"

#include <algorithm>

namespace zorvane::render {

PixelSurface::PixelSurface(int width, int height, std::uint32_t* pixels)
    : m_width(width), m_height(height), m_pixels(pixels)
{
    std::fill_n(m_pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), toArgb32(kWhite));
}

void PixelSurface::fillRect(int left, int top, int right, int bottom, ColourValue colour)
{
    // An empty part comes back with right == left or bottom == top, so the count given to fill_n
    // is never negative.
    const Area a = clipped(left, top, right, bottom, m_width, m_height);
    const std::uint32_t p = toArgb32(colour);
    for (int y = a.top; y < a.bottom; ++y)
        std::fill_n(m_pixels + static_cast<std::ptrdiff_t>(y) * m_width + a.left, a.right - a.left, p);
}

void PixelSurface::setPixel(int x, int y, ColourValue colour)
{
    if (!inside(x, y, m_width, m_height))
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = toArgb32(colour);
}

ColourValue PixelSurface::pixel(int x, int y) const
{
    if (!inside(x, y, m_width, m_height))
        return kWhite;
    // Only 24 bits were stored, so a value set with higher bits reads back without them.
    return fromArgb32(m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)]);
}

} // namespace zorvane::render
