/*
 * Keeps the picture as one array, row after row, and drops whatever falls outside it. Each drawing
 * call raises the write count by one, clipped or not; text is drawn with fillRect and corrects the
 * count afterwards.
 */
#include "memorysurface.h"

#include <algorithm>

namespace zorvane::render {

MemorySurface::MemorySurface(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite)
{
}

// The right and bottom edges are not filled, so equal edges give an empty area.
void MemorySurface::fillRect(int left, int top, int right, int bottom, ColourValue colour)
{
    ++m_writes;
    const Area a = clipped(left, top, right, bottom, m_width, m_height);
    for (int y = a.top; y < a.bottom; ++y)
        std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + a.left, a.right - a.left, colour);
}

void MemorySurface::setPixel(int x, int y, ColourValue colour)
{
    ++m_writes;
    if (inside(x, y, m_width, m_height))
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = colour;
}

ColourValue MemorySurface::raw(int x, int y) const
{
    return inside(x, y, m_width, m_height) ? m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                   static_cast<std::size_t>(x)]
                        : kWhite;
}

ColourValue MemorySurface::pixel(int x, int y) const
{
    return shown(raw(x, y));
}

void MemorySurface::textOut(int x, int y, std::string_view utf8)
{
    // Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. A
    // two-byte letter thus counts once.
    const auto characters = std::count_if(utf8.begin(), utf8.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; });
    // The limit keeps the width small: 10000 * 6 = 60000 pixels.
    const int n = static_cast<int>(std::min<std::ptrdiff_t>(characters, 10000));
    const int writesBefore = m_writes;
    fillRect(x, y, x + n * kGlyphWidth, y + kGlyphHeight, kWhite);
    for (int k = 0; k < n; ++k) {
        const int cx = x + k * kGlyphWidth;
        // Of a cell of 6 by 13 this fills 4 by 9.
        fillRect(cx + 1, y + 2, cx + kGlyphWidth - 1, y + kGlyphHeight - 2, fontColour());
    }
    // The fills above counted n + 1 writes; the whole text is to count as one.
    m_writes = writesBefore + 1;
}

} // namespace zorvane::render
