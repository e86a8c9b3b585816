/*
 * Turns a pointer position into a picture cell, and a cell's values into the caption, bar position
 * and navigator offset. Both ways of finding a cell go through pixelAt(), and readPoint() works
 * only from the values handed to it, so nothing is kept between calls.
 */
#include "session/readout.h"

#include "field/fieldstate.h"
#include "platform/natformat.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace zorvane::session {

std::optional<Cell> pointerToCell(double x, double y)
{
    constexpr double size = field::kPictureSize;
    // The negated test also turns away NaN, for which every comparison is false.
    if (!(x > 0 && x <= size && y > 0 && y <= size))
        return std::nullopt;
    return Cell{pixelAt(x), pixelAt(y)};
}

int pixelAt(double coordinate)
{
    return static_cast<int>(std::ceil(coordinate)) - 1;
}

Cell heldToPicture(double x, double y)
{
    const auto held = [](double v) {
        const double last = field::kPictureSize - 1;
        // NaN is caught before the conversion to int, which has no defined result for it. A drag
        // to -3 is clamped to 0.5 and gives pixel 0.
        return std::isnan(v) ? 0 : pixelAt(std::clamp(v, 0.5, last + 0.5));
    };
    return {held(x), held(y)};
}

std::int32_t levelBarPosition(std::int32_t wskaznik)
{
    return std::clamp<std::int32_t>(wskaznik, 0, 255);
}

NavOffset navigatorOffset(float z, float x, float y)
{
    if (z == 0) {
        z = 1;
        x = 0;
        y = 0;
    }
    const long double r = kNavigatorRadius;
    return {platform::low32(platform::roundToInt64(r * x / z)), platform::low32(platform::roundToInt64(r * y / z))};
}

Readout readPoint(Cell cell, const CellValues& values, int decimals, std::string_view separator)
{
    Readout r;
    r.caption = "x, y: " + std::to_string(cell.x) + ", " + std::to_string(cell.y) + " " +
                platform::formatNat(values.natezenie, decimals, separator);
    r.poziom = levelBarPosition(values.wskaznik);
    r.nav = navigatorOffset(values.natezenie, values.skladowa_x, values.skladowa_y);
    return r;
}

} // namespace zorvane::session
