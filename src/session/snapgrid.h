#pragma once

#include "session/readout.h"

#include <algorithm>
#include <array>
#include <cstdint>

// "Przyciągaj do siatki": a grid of lines every `step` cells from the picture's
// corner (0, 0), to which drags, key moves and new objects are pulled. A step of 0
// is no grid: every cell stays as it is.
namespace zorvane::session {

// The steps offered, in cells.
inline constexpr std::array<std::int32_t, 3> kGridSteps{5, 10, 25};

// The grid line nearest to `value` (halfway: the higher one).
std::int32_t snapped(std::int32_t value, std::int32_t step);
Cell snapped(Cell cell, std::int32_t step);

// A key's move from `value` by at least `cells` (its sign the direction): to the
// nearest grid line that far or farther on, so a press never stays in place nor
// leaves the grid.
std::int32_t steppedOnGrid(std::int32_t value, std::int32_t cells, std::int32_t step);

} // namespace zorvane::session
