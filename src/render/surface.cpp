#include "render/surface.h"

#include <algorithm>

namespace zorvane::render {

namespace {
__extension__ using Wide = __int128;
}

void Surface::styledTextOut(int x, int y, std::string_view utf8, const TextStyle& style)
{
    setFontColour(style.colour);
    textOut(x, y, utf8);
}

void Surface::setColumn(int x, int top, std::span<const ColourValue> colours)
{
    for (std::size_t k = 0; k < colours.size(); ++k)
        setPixel(x, top + static_cast<int>(k), colours[k]);
}

void Surface::setRow(int y, std::span<const ColourValue> colours)
{
    for (std::size_t k = 0; k < colours.size(); ++k)
        setPixel(static_cast<int>(k), y, colours[k]);
}

void Surface::readRow(int y, std::span<ColourValue> out) const
{
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = pixel(static_cast<int>(k), y);
}

void Surface::line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

    // Name the axes: a runs along the longer one, b along the other.
    const std::int64_t a0 = xMajor ? x0 : y0;
    const std::int64_t b0 = xMajor ? y0 : x0;
    const std::int64_t da = xMajor ? dx : dy;
    const std::int64_t db = xMajor ? dy : dx;
    const std::int64_t steps = da < 0 ? -da : da; // pixels drawn: the end point is left out
    if (steps == 0)
        return;
    const std::int64_t sa = da < 0 ? -1 : 1;
    const std::int64_t sb = db < 0 ? -1 : 1;
    const std::int64_t adb = db < 0 ? -db : db;
    const std::int64_t extent = xMajor ? width() : height();

    // Steps k whose a-coordinate a0 + sa * k lies in 0..extent-1.
    std::int64_t kFirst = 0;
    std::int64_t kLast = steps - 1;
    if (sa > 0) {
        kFirst = std::max(kFirst, -a0);
        kLast = std::min(kLast, extent - 1 - a0);
    } else {
        kFirst = std::max(kFirst, a0 - (extent - 1));
        kLast = std::min(kLast, a0);
    }
    const auto walk = [&]<typename Integer>(Integer) {
        for (std::int64_t k = kFirst; k <= kLast; ++k) {
            // round(k * adb / steps) with halves down: floor((2 k adb + steps - 1) / (2 steps)).
            const Integer num = Integer{2} * k * adb + steps - 1;
            const auto offset = static_cast<std::int64_t>(num / (Integer{2} * steps));
            const std::int64_t a = a0 + sa * k;
            const std::int64_t b = b0 + sb * offset;
            if (b < 0 || b >= (xMajor ? height() : width()))
                continue;
            const int ia = static_cast<int>(a);
            const int ib = static_cast<int>(b);
            if (xMajor)
                setPixel(ia, ib, m_pen);
            else
                setPixel(ib, ia, m_pen);
        }
    };
    // adb <= steps, so below 2^30 steps 2 k adb stays under 2^61: 64 bits hold it, and
    // the 128-bit division (a library call in WebAssembly, a tenth of the threads'
    // time there) is left to lines from far outside the picture.
    if (steps < (std::int64_t{1} << 30))
        walk(std::int64_t{});
    else
        walk(Wide{});
}

} // namespace zorvane::render
