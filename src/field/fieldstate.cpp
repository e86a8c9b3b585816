/*
 * Reads single cells of the computed grid for display, giving 0 outside it, scales a cell's
 * magnitude to a bar level, and builds a caption from compile-time sizes.
 */
#include "field/fieldstate.h"

#include "objects/objecttable.h"
#include "platform/rounding.h"

namespace zorvane::field {

namespace {
bool inGrid(int x, int y)
{
    // The accessors test this before casting to size_t, where -1 would become a huge index.
    return x >= 0 && x <= kLastCell && y >= 0 && y <= kLastCell;
}
} // namespace

float FieldState::natezenie(int x, int y) const
{
    return inGrid(x, y) ? pole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].z : 0.0f;
}

float FieldState::skladowa_x(int x, int y) const
{
    return inGrid(x, y) ? pole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].x : 0.0f;
}

float FieldState::skladowa_y(int x, int y) const
{
    return inGrid(x, y) ? pole[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].y : 0.0f;
}

std::int32_t FieldState::wskaznik(int x, int y, std::int32_t poziomStep) const
{
    // Casting the first factor keeps both multiplications in long double; as float, a poziomStep
    // above 2^24 could already be rounded.
    const long double level = static_cast<long double>(poziomStep) * natezenie(x, y) * skala;
    return platform::low32(platform::roundToInt64(level));
}

std::string sizeCaption()
{
    constexpr std::size_t grid = sizeof(Pole);
    // sizeof leaves its operand unevaluated, so no ObjectTable has to exist here.
    constexpr std::size_t table = sizeof(objects::ObjectTable::obiekty);
    return "Main: " + std::to_string(grid) + "  Obiekty: " + std::to_string(table) + "  Suma: " +
           std::to_string(grid + table);
}

} // namespace zorvane::field
