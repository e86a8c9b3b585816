#pragma once

#include "field/fieldstate.h"
#include "objects/objecttable.h"
#include "platform/controls.h"

namespace zorvane::field {

// Read from the controls by the command handler and passed in as plain values.
struct ComputeSettings {
    std::int32_t bndx = 500;      // window sliders, 1..500: the last column and row
    std::int32_t bndy = 500;
    std::int32_t kolornamin = 20; // 1..90: brightness at the weakest point
};

// The computation ("Licz"). Over columns 0..bndx and rows 0..bndy, in this order:
// hides the threads layer; captions "Licz" with the window; zeroes the window's
// cells and adds each object's contribution, storing every sum as float32 after each
// object (products and quotient in double); sets z at object cells to |c|, elsewhere
// to |(x, y)|; derives nat_max, nat_min, skala and the maxima of the sliders
// poziom_step (round(1 / (nat_min * skala)), skipped while skala is 0) and mnoz
// (round(kolornamin / nat_min)); captions size_m; hides the progress bars; focuses
// "Rysuj". Cells outside the window keep their values. Allocates nothing.
void compute(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
             platform::Controls& controls);

// The same steps with every contribution formed in long double, written as plainly
// as the definition: the oracle that compute() is tested against.
void computeReference(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
                      platform::Controls& controls);

} // namespace zorvane::field
