#pragma once

#include "render/fieldimage.h"
#include "render/surface.h"

#include <cstdint>

namespace zorvane::render {

// The two 80 x 80 colour legends. Both visit columns and rows 0..80 (column and row
// 80 fall outside the image) and skip the centre (40, 40), which stays as it was
// (white on a new image). With d the distance to the centre, stored as float32:
//   leg1: trunc(((40 - i) / d + 1) * silatla) * waga_x + trunc(((40 - j) / d + 1) * silatla) * waga_y
//   leg2: the same + trunc(max(0, min(lux, 100000 / d^2))) * waga_nat
// in double precision from the float32 d, summed in int32 arithmetic.
void leg1r(Surface& leg1, const Weights& weights, std::int32_t silatla);
void leg2r(Surface& leg2, const Weights& weights, std::int32_t silatla, std::int32_t lux);

// What changed, and so which legends are redrawn (in this order): a chosen scheme
// or a new silatla redraws leg1 then leg2; a new lux redraws leg2 only.
enum class LegendChange { Scheme, Silatla, Lux };

void redrawLegends(LegendChange change, Surface& leg1, Surface& leg2, const Weights& weights, std::int32_t silatla,
                   std::int32_t lux);

// "Kolor 1 / 2" clicked (and once when the configuration window is created):
// chooses the scheme and redraws both legends with it.
Weights kolor_bClick(bool kolor_b, Surface& leg1, Surface& leg2, std::int32_t silatla, std::int32_t lux);

} // namespace zorvane::render
