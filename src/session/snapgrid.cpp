#include "session/snapgrid.h"

namespace zorvane::session {

namespace {

// floor(a / b) for b > 0, also for negative a.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int32_t narrow(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

std::int32_t snapped(std::int32_t value, std::int32_t step)
{
    if (step <= 0)
        return value;
    return narrow(floorDiv(std::int64_t{value} + step / 2, step) * step);
}

Cell snapped(Cell cell, std::int32_t step)
{
    return {snapped(cell.x, step), snapped(cell.y, step)};
}

std::int32_t steppedOnGrid(std::int32_t value, std::int32_t cells, std::int32_t step)
{
    if (step <= 0 || cells == 0)
        return narrow(std::int64_t{value} + cells);
    const std::int64_t target = std::int64_t{value} + cells;
    // The first grid line at or beyond the target, in the move's direction.
    const std::int64_t line = cells > 0 ? -floorDiv(-target, step) * step : floorDiv(target, step) * step;
    return narrow(line);
}

} // namespace zorvane::session
