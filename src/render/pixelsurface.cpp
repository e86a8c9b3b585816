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

void PixelSurface::setColumn(int x, int top, std::span<const ColourValue> colours)
{
    if (x < 0 || x >= m_width)
        return;
    const auto first = std::max<std::ptrdiff_t>(top, 0);
    const auto last = std::min<std::ptrdiff_t>(std::ptrdiff_t{top} + static_cast<std::ptrdiff_t>(colours.size()), m_height);
    for (std::ptrdiff_t y = first; y < last; ++y)
        m_pixels[y * m_width + x] = toArgb32(colours[static_cast<std::size_t>(y - top)]);
}

void PixelSurface::setRow(int y, std::span<const ColourValue> colours)
{
    if (y < 0 || y >= m_height)
        return;
    std::uint32_t* line = m_pixels + static_cast<std::ptrdiff_t>(y) * m_width;
    const std::size_t n = std::min(colours.size(), static_cast<std::size_t>(m_width));
    for (std::size_t x = 0; x < n; ++x)
        line[x] = toArgb32(colours[x]);
}

void PixelSurface::readRow(int y, std::span<ColourValue> out) const
{
    const std::size_t n = y < 0 || y >= m_height ? 0 : std::min(out.size(), static_cast<std::size_t>(m_width));
    const std::uint32_t* line = m_pixels + static_cast<std::ptrdiff_t>(y < 0 || y >= m_height ? 0 : y) * m_width;
    for (std::size_t x = 0; x < n; ++x)
        out[x] = fromArgb32(line[x]);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), kWhite);
}

} // namespace zorvane::render
