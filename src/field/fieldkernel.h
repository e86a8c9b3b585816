#pragma once

#include "field/fieldstate.h"
#include "field/inversecubetable.h"
#include "objects/objecttable.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The inner work of the computation, one grid column at a time, vectorised for the
// best instruction set the processor has (chosen at run time). Per column:
//
// 1. Each cell adds the objects in table order and rounds its sums to float32 after
//    each object, so its numbers do not depend on the loop order around it.
// 2. An object on the grid contributes (d * c) * (1 / r^3), 1 / r^3 read from
//    InverseCubeTable; any other object d * c / (sqrt(r2) * r2), in double. Both are
//    within a few double ulps of the long-double definition, which moves a float32
//    rounding only by rare chance.
// 3. Where contributions cancel (as on a symmetry line), the float32 sum is the
//    rounding residue of a contribution, and its bits beyond double decide it: a cell
//    whose final x or y is tiny against what the objects add near it is recomputed
//    with the definition in long double (redoCell). A residue that a later object's
//    contribution swamps no longer matters.
// 4. z is |c| of the last object at the cell, else the magnitude of (x, y); the
//    column reports its largest and smallest z.
namespace zorvane::field {

// stala is 1 in every computation, so it is left out: multiplying by 1 is exact.
struct KernelObject {
    double cs = 0;    // c, exact
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool onGrid = false; // 0 <= x, y <= 500: within the 1 / r^3 table's reach
};

// An object's own cell inside the window, where z takes |c| (the last object at a
// cell wins, so the cells of a column are listed in object order).
struct ObjectCell {
    std::int32_t row = 0;
    float absC = 0;
};

// What every column of one computation shares.
struct ColumnJob {
    std::span<const KernelObject> objects;
    std::span<const objects::Tobiekt> sources; // the same objects as given, for the long-double redo
    const InverseCubeTable* inverseCubes = nullptr;
    std::int32_t lastRow = 0; // 0..500
    // Column i's object cells are objectCells[cellStart[i] .. cellStart[i + 1]).
    const ObjectCell* objectCells = nullptr;
    const std::int32_t* cellStart = nullptr;
    // When every object with c != 0 lies on one column, each contribution to x there
    // is exactly 0 and so is the sum: nothing cancelled, nothing to redo. The same for
    // y on one row. -1 when the objects lie on more than one (or there are none).
    std::int32_t zeroXColumn = -1;
    std::int32_t zeroYRow = -1;
};

inline constexpr int kBlockRows = 64;
inline constexpr int kPaddedRows = 512;

// Per-thread working rows of one column. Between columns x, y and z are all 0.
struct ColumnScratch {
    // The running sums, float32 as the definition rounds them. Kept as floats, not as
    // doubles rounded in place by an exponent-scaled add: a promotion folded into the
    // load is the cheapest conversion there is (conversion_bench), and the doubles
    // made W1 a third to a half slower.
    alignas(64) float x[kPaddedRows];
    alignas(64) float y[kPaddedRows];
    // |c| at the column's object cells, else 0.
    alignas(64) float z[kPaddedRows];
    // Per block of rows, the largest contribution any object can make there.
    alignas(64) double bound[kPaddedRows / kBlockRows];
    std::uint64_t redoneCells = 0; // cells recomputed in long double, for the benchmarks
};

// The largest and smallest z of a column or of a window.
struct MagnitudeRange {
    float largest = 0;
    float smallest = 0;
};

// Fills cells[0..lastRow] (one column of pole) with x, y and z: the objects' sums,
// then z = |c| of the last object at a cell or the magnitude of (x, y).
MagnitudeRange computeColumn(const ColumnJob& job, ColumnScratch& scratch, std::int32_t column, Twektor* cells);

// Recomputes one cell's x and y with the definition in long double, all objects in
// table order.
void redoCell(const ColumnJob& job, std::int32_t column, std::int32_t row, float* x, float* y);

// The instruction-set paths this build has and this processor runs, best first; for
// the tests, which run each of them.
std::vector<std::int64_t> kernelTargets();
std::string kernelTargetName(std::int64_t target);
// Makes computeColumn use one path (0: the best again). Not for use while a
// computation runs.
void forceKernelTarget(std::int64_t target);

} // namespace zorvane::field
