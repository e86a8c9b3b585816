#pragma once

#include "field/fieldstate.h"
#include "platform/controls.h"
#include "render/surface.h"

#include <cstdint>

namespace zorvane::render {

// Read from the controls by the command handler.
struct ThreadSettings {
    std::int32_t bndx = 500; // window sliders, 1..500
    std::int32_t bndy = 500;
    std::int32_t skok_nitek = 8; // lattice step s, 5..50; below 5 (mid-edit) counts as 5
};

// The threads ("Rysuj nitki"): takes zakres_x, zakres_y from the sliders (without
// recomputing; the next field drawing uses them too); shows p2; clears `nitki` to
// white; for the lattice i = 0, s, 2s, ... < zakres_x and j = 0, s, 2s, ... <
// zakres_y, at every cell with z != 0 draws a yellow line from (i, j) to
//     (i + round((s - 2) * x / z), j + round((s - 2) * y / z))
// (product then quotient in double, ties to even) leaving out that end point, and
// sets the end point aqua; hides p2 and shows the layer. zakres_x = 0 reads as done
// (p2 at 100).
void drawThreads(Surface& nitki, field::FieldState& field, const ThreadSettings& settings,
                 platform::Controls& controls);

// "Ukryj nitki".
void hideThreads(platform::Controls& controls);

} // namespace zorvane::render
