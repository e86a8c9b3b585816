#pragma once

#include "field/fieldstate.h"
#include "platform/controls.h"
#include "render/surface.h"

#include <cstdint>
#include <vector>

namespace zorvane::render {

// Read from the controls by the command handler.
struct ThreadSettings {
    std::int32_t bndx = 500; // window sliders, 1..500
    std::int32_t bndy = 500;
    std::int32_t skok_nitek = 8; // lattice step s, 5..50; below 5 (mid-edit) counts as 5
    bool positiveTestCharge = false; // along -F (x and y negated) instead of F
};

// One thread: a solid one-pixel yellow line from (x0, y0) toward (x1, y1), that
// end point itself left out, and an aqua tip pixel at (x1, y1).
struct ThreadStroke {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// The threads the last thread drawing drew, in drawing order: the lattice i = 0, s,
// 2s, ... < zakres_x and j = 0, s, 2s, ... < zakres_y (s below 5 counts as 5), as
// drawThreads() left zakres_x and zakres_y. One source of geometry for the layer and
// the SVG picture.
std::vector<ThreadStroke> threadStrokes(const field::FieldState& field, std::int32_t skok_nitek,
                                        bool positiveTestCharge = false);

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
