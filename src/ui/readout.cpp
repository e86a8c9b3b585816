/*
 * Maps a pointer position to a grid cell and a cell's field values to what is displayed for it.
 * The two pointer functions scale alike and differ only outside the picture, where one gives
 * nothing and the other the nearest edge cell. readPoint passes its cell to the field unchecked,
 * so a cell should come from one of them or be bounded by the caller.
 */
#include "ui/readout.h"

#include "platform/natformat.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace zorvane::ui {

std::optional<Cell> pointerToCell(double px, double py, double width, double height)
{
    // Negated comparisons, so that a NaN size is turned away as well as zero or a negative one.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    // Floor, not a bare cast: -0.5 becomes -1 and is rejected, where truncation would make it
    // column 0.
    const double column = std::floor(px * field::kPictureSize / width);
    const double row = std::floor(py * field::kPictureSize / height);
    if (!(column >= 0 && column < field::kPictureSize && row >= 0 && row < field::kPictureSize))
        return std::nullopt;
    return Cell{static_cast<int>(column), static_cast<int>(row)};
}

Cell clampedCell(double px, double py, double width, double height)
{
    const auto held = [](double v, double size) {
        // NaN has to go before the clamp, which would pass it on to an int conversion that is
        // undefined for it.
        const double pixel = size > 0 && !std::isnan(v) ? std::floor(v * field::kPictureSize / size) : 0;
        return static_cast<int>(std::clamp(pixel, 0.0, static_cast<double>(field::kPictureSize - 1)));
    };
    return {held(px, width), held(py, height)};
}

std::int32_t levelBarPosition(std::int32_t wskaznik)
{
    return std::clamp<std::int32_t>(wskaznik, 0, 255);
}

NavOffset navigatorOffset(float z, float x, float y)
{
    // Swapping in (0, 0) / 1 avoids the division by zero and yields offset 0, 0. Otherwise z = 5,
    // x = 3, y = -4 gives 40 * 3 / 5 = 24 and -32.
    if (z == 0) {
        z = 1;
        x = 0;
        y = 0;
    }
    const long double r = kNavigatorRadius;
    return {platform::low32(platform::roundToInt64(r * x / z)), platform::low32(platform::roundToInt64(r * y / z))};
}

Readout readPoint(const field::FieldState& field, Cell cell, std::int32_t poziomStep, int decimals,
                  std::string_view separator)
{
    Readout r;
    r.caption = "x, y: " + std::to_string(cell.x) + ", " + std::to_string(cell.y) + " " +
                platform::formatNat(field.natezenie(cell.x, cell.y), decimals, separator);
    r.poziom = levelBarPosition(field.wskaznik(cell.x, cell.y, poziomStep));
    r.nav = navigatorOffset(field.natezenie(cell.x, cell.y), field.skladowa_x(cell.x, cell.y),
                            field.skladowa_y(cell.x, cell.y));
    return r;
}

} // namespace zorvane::ui
