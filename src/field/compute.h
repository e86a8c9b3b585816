#pragma once

#include "field/fieldstate.h"
#include "objects/objecttable.h"
#include "platform/controls.h"

// The field library: the grid and its derived numbers (fieldstate.h) and the
// computation that fills them. A computation runs through these layers:
//
//   compute()                   the steps around the sums: captions, bars, nat_max,
//                               nat_min, skala and the slider ranges (compute.cpp)
//   -> ComputeEngine::compute() the window's columns, shared among the threads of the
//                               program's pool; combines the columns' largest and smallest z
//                               (computeengine.h)
//   -> computeColumn()          one column, vectorised: every object added to every
//                               cell, each sum rounded to float32 (fieldkernel.h)
//   -> 1 / r^3                  from InverseCubeTable for an object on the grid, or
//                               the formula in double for any other
//   -> redoCell()               the long-double redo of a cell whose contributions
//                               cancelled, with the definition (contribution.h)
//
// computeReference() is the oracle: the definition in long double, objects outer and
// cells inner. The tests hold compute() to it on every instruction-set path.
namespace zorvane::field {

// Read from the controls by the command handler and passed in as plain values.
struct ComputeSettings {
    std::int32_t bndx = 500;      // window sliders, 1..500: the last column and row
    std::int32_t bndy = 500;
    std::int32_t kolornamin = 20; // 1..90: brightness at the weakest point
};

// The computation ("Licz"). Over columns 0..bndx and rows 0..bndy, in this order:
// hides the threads layer; captions "Licz" with the window; sets every cell of the
// window to the sum of each object's contribution, storing every sum as float32
// after each object; sets z at object cells to |c|, elsewhere to |(x, y)|; derives
// nat_max, nat_min, skala and the maxima of the sliders poziom_step
// (round(1 / (nat_min * skala)), skipped while skala is 0) and mnoz
// (round(kolornamin / nat_min)); captions size_m; hides the progress bars; focuses
// "Rysuj". Cells outside the window keep their values. Allocates nothing.
//
// The sums are bit-identical to computeReference() in all but a very rare cell, and
// always within 4 float ulps of the sum of the contributions' magnitudes. p1 climbs
// to 100 while the contributions are added (only when there are objects), then p2
// from 0 to 100 while the magnitudes are scanned. Shares the columns with the
// program's pool (pool/pool.h); may run on several threads at once.
void compute(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
             platform::Controls& controls);

// Builds the 1 / r^3 table and starts the pool's threads that compute() shares its
// columns with; the program calls it at start so that the first "Licz" does not pay
// for them. Safe to call more than once.
void prepareCompute();

// How many cells the last compute() recomputed in long double (for the benchmarks).
std::uint64_t lastRedoneCells();

// A computation split between processes that share no memory (the page's two Web
// Workers, each with its own module): each computes some of the window's columns
// with computeColumnsAhead for the same objects and window, one hands its columns
// (columnsAhead) to the other (takeColumnsAhead), and that one's next compute() for
// these objects and window takes them instead of computing them. Every column is
// computed alone, so the grid does not depend on the split. The columns kept are
// dropped by that compute() and by any of a different computation.
// Columns first..last (within the window) for the objects and the window.
void computeColumnsAhead(const objects::ObjectTable& table, const ComputeSettings& settings, std::int32_t first,
                         std::int32_t last);
// The columns computed ahead: column i's cells at cells + (i - first) * kGridSize, its
// largest and smallest z at extremes[i - first]; empty when none are kept.
struct ColumnsAhead {
    std::int32_t first = 0;
    std::int32_t last = -1;
    const Twektor* cells = nullptr;
    const float* extremes = nullptr; // largest, smallest for each column
};
ColumnsAhead columnsAhead();
// Another process's columns first..last for the objects and window, laid out as
// columnsAhead gives them.
void takeColumnsAhead(const objects::ObjectTable& table, const ComputeSettings& settings, std::int32_t first,
                      std::int32_t last, const Twektor* cells, const float* extremes);

// The same steps with every contribution formed in long double, written as plainly
// as the definition, objects outer and cells inner, p1 per object and p2 per column:
// the oracle that compute() is tested against. About a second for 500 objects.
void computeReference(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
                      platform::Controls& controls);

} // namespace zorvane::field
