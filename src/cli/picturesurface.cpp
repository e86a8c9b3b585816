#include "cli/picturesurface.h"

#include "cli/textpainter.h"

#include <algorithm>

namespace zorvane::cli {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t argb(render::ColourValue v)
{
    const render::Rgb c = render::toRgb(v);
    return kOpaque | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
}

render::ColourValue value(std::uint32_t p)
{
    return static_cast<render::ColourValue>((p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu));
}

const std::uint32_t kWhitePixel = argb(render::kWhite);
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
    const std::uint32_t p = argb(colour);
    for (int y = t; y < b; ++y)
        std::fill_n(m_pixels + static_cast<std::ptrdiff_t>(y) * m_width + l, std::max(r - l, 0), p);
}

void PictureSurface::setPixel(int x, int y, render::ColourValue colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = argb(colour);
}

render::ColourValue PictureSurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return render::kWhite;
    return value(m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)]);
}

void PictureSurface::textOut(int x, int y, std::string_view utf8)
{
    if (TextPainter* painter = textPainter(m_textError))
        painter->textOut(m_pixels, m_width, m_height, x, y, utf8, fontColour());
}

void compose(std::span<const PictureSurface* const> visibleLayersBottomUp, render::ColourValue background,
             PictureSurface& out)
{
    const std::uint32_t under = argb(background);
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
