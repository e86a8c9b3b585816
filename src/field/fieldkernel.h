#pragma once

#include "field/fieldstate.h"
#include "field/inversecubetable.h"
#include "objects/objecttable.h"

#include <cstdint>
#include <string>
#include <vector>

// The inner work of the computation, one grid column at a time, vectorised for the
// best instruction set the processor has (chosen at run time).
//
// Every cell adds the objects in table order and rounds its sums to float32 after
// each object, so its numbers do not depend on the loop order around it. A
// contribution is (dx * stala * c) * (1 / r^3) with 1 / r^3 from InverseCubeTable for
// objects inside the picture, or dx * stala * c / (sqrt(r2) * r2) in double for any
// other object; both are within a few double ulps of the long-double definition. A
// lane where the new sum is tiny against what this object can add (a contribution
// cancelling the sum, as on a symmetry line) is redone with the definition in long
// double, since only there do those last double bits decide the float32 result.
namespace zorvane::field {

struct KernelObject {
    const objects::Tobiekt* source = nullptr;
    double cs = 0;    // stala * c, exact
    float absC = 0;   // |stala * c| as float32: z at the object's own point
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool inTable = false; // 0 <= x, y <= 500
};

struct ColumnJob {
    const KernelObject* objects = nullptr;
    std::int32_t count = 0;
    float stala = 0;
    const InverseCubeTable* table = nullptr;
    std::int32_t lastRow = 0; // 0..500
};

inline constexpr int kBlockRows = 64;
inline constexpr int kPaddedRows = 512;

// Per-thread working rows of one column.
struct ColumnScratch {
    // The running sums, each a float32 value held in a double; an object reads one
    // pair and writes the other, so a block can be redone from the sums before it.
    alignas(64) double x[2][kPaddedRows];
    alignas(64) double y[2][kPaddedRows];
    alignas(64) float z[kPaddedRows];
    alignas(64) float magnitude[kPaddedRows];
    std::uint64_t redoneLanes = 0; // lanes recomputed in long double, for the benchmarks
};

struct ColumnExtremes {
    float largest = 0;  // of z over the column's rows 0..lastRow
    float smallest = 0;
};

// Fills cells[0..lastRow] (one column of pole) with x, y and z: the objects' sums,
// then z = |stala * c| of the last object at a cell or the magnitude of (x, y).
ColumnExtremes computeColumn(const ColumnJob& job, ColumnScratch& scratch, std::int32_t column, Twektor* cells);

// Redoes one object's step in long double for n rows from row0, starting from the
// sums before it (xOld, yOld), into x and y.
void redoExactly(const KernelObject& o, float stala, std::int32_t column, std::int32_t row0, int n,
                 const double* xOld, const double* yOld, double* x, double* y);

// The instruction-set paths this build has and this processor runs, best first; for
// the tests, which run each of them.
std::vector<std::int64_t> kernelTargets();
std::string kernelTargetName(std::int64_t target);
// Makes computeColumn use one path (0: the best again). Not for use while a
// computation runs.
void forceKernelTarget(std::int64_t target);

} // namespace zorvane::field
