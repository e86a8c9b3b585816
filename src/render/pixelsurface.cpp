#include "cli/picturesurface.h"

#include "cli/textpainter.h"

#include <algorithm>

namespace zorvane::cli {

namespace {
using render::fromArgb32;
using render::toArgb32;

constexpr std::uint32_t kWhitePixel = toArgb32(render::kWhite);
} // namespace

PictureSurface::PictureSurface(int width, int height, std::uint32_t* pixels)
    : m_width(width), m_height(height), m_pixels(pixels)
{
    std::fill_n(m_pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhitePixel);
}

void PictureSurface::fillRect(int left, int top, int right, int bottom, render::ColourValue colour)
{
    const int l = std::max(left, 0);
    const int t = std::max(top, 0);
    const int r = std::min(right, m_width);
    const int b = std::min(bottom, m_height);
    const std::uint32_t p = toArgb32(colour);
    for (int y = t; y < b; ++y)
        std::fill_n(m_pixels + static_cast<std::ptrdiff_t>(y) * m_width + l, std::max(r - l, 0), p);
}

void PictureSurface::setPixel(int x, int y, render::ColourValue colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = toArgb32(colour);
}

render::ColourValue PictureSurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return render::kWhite;
    return fromArgb32(m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)]);
}

void PictureSurface::textOut(int x, int y, std::string_view utf8)
{
    if (TextPainter* painter = textPainter(m_textError))
        painter->textOut(m_pixels, m_width, m_height, x, y, utf8, fontColour());
}

void compose(std::span<const PictureSurface* const> visibleLayersBottomUp, render::ColourValue background,
             PictureSurface& out)
{
    const std::uint32_t under = toArgb32(background);
    std::uint32_t* target = out.pixels();
    const std::size_t count = static_cast<std::size_t>(out.width()) * static_cast<std::size_t>(out.height());
    std::fill_n(target, count, under);
    for (const PictureSurface* layer : visibleLayersBottomUp) {
        const std::uint32_t* source = layer->pixels();
        for (std::size_t i = 0; i < count; ++i) {
            if (source[i] != kWhitePixel)
                target[i] = source[i];
        }
    }
}

} // namespace zorvane::cli
