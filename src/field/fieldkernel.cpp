// Compiled once per instruction set (Highway's foreach_target re-includes this file).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "field/fieldkernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "field/contribution.h"
#include "field/fieldkernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace zorvane::field {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;

// A cell whose final x or y is below 2^-20 of the largest contribution any object
// makes in its block is redone in long double. Elsewhere each step of the double
// path is a few double ulps (2^-51 of the contribution) from the definition, too
// little to move a float32 rounding except by rare chance.
constexpr double kCancellation = 0x1p-20;

static_assert(sizeof(Twektor) == 3 * sizeof(float), "a column of cells is its floats x, y, z in turn");

// Rows between row y and the nearest row of the block [b, b + kBlockRows).
inline std::int64_t rowsToBlock(std::int64_t y, std::int64_t b)
{
    if (y < b)
        return b - y;
    if (y >= b + kBlockRows)
        return y - (b + kBlockRows - 1);
    return 0;
}

// Adds one object to the sums, a block of rows at a time: contribution(b, j) gives
// the x and y contributions of the vector of rows from j in the block from row b,
// largest(b) a bound on their magnitudes in that block.
// upcoming, when not null, is the row of inverse cubes the next object will read, indexed as
// contribution reads its own.
template <class Contribution, class Largest>
HWY_INLINE void addObject(ColumnScratch& s, int rows, Contribution contribution, Largest largest,
                          const double* upcoming = nullptr)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    constexpr int kLineDoubles = 64 / sizeof(double);
    for (int b = 0; b < rows; b += kBlockRows) {
        // Each object jumps to another row of inverse cubes, which their size keeps out of
        // the near caches; fetching the next one's now hides that wait behind this work.
        if (upcoming != nullptr) {
            for (int r = b; r < b + kBlockRows + kLineDoubles; r += kLineDoubles)
                hwy::Prefetch(upcoming + r);
        }
#pragma GCC unroll 2
        for (int j = b; j < b + kBlockRows; j += n) {
            const auto [qx, qy] = contribution(b, j);
            hn::Store(hn::DemoteTo(df, hn::Add(hn::PromoteTo(d, hn::Load(df, s.x + j)), qx)), df, s.x + j);
            hn::Store(hn::DemoteTo(df, hn::Add(hn::PromoteTo(d, hn::Load(df, s.y + j)), qy)), df, s.y + j);
        }
        double& bound = s.bound[b / kBlockRows];
        bound = std::max(bound, largest(b));
    }
}

// An object on the grid, through the 1 / r^3 table: contribution = (d * c) * (1 / r^3).
void addGridObject(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows,
                    const double* upcoming)
{
    const D d;
    const int n = static_cast<int>(hn::Lanes(d));
    const int dx = o.x - column;
    const int adx = std::abs(dx);
    const double* inverse = job.inverseCubes->row(adx) - o.y; // inverse[j]: 1 / r^3 at row j
    const auto dxc = hn::Set(d, static_cast<double>(dx) * o.cs);
    // (row - first row of the block) * cs; each vector's dy * cs is formed from the
    // block's, so that no vector waits for the one before it.
    alignas(64) double rowCs[kBlockRows];
    const auto cs = hn::Set(d, o.cs);
    for (int r = 0; r < kBlockRows; r += n)
        hn::Store(hn::Mul(hn::Add(hn::Iota(d, 0.0), hn::Set(d, static_cast<double>(r))), cs), d, rowCs + r);
    const double absCs = std::fabs(o.cs);
    // Copies, so that the stores to the sums need not be assumed to change them.
    const double csValue = o.cs;
    const int y = o.y;
    addObject(
        s, rows,
        [&](int b, int j) {
            const auto inv = hn::LoadU(d, inverse + j);
            const auto dyc = hn::Sub(hn::Set(d, static_cast<double>(y - b) * csValue), hn::Load(d, rowCs + (j - b)));
            return std::pair{hn::Mul(dxc, inv), hn::Mul(dyc, inv)};
        },
        [&](int b) {
            // |contribution| <= |cs| / r^2 <= |cs| (|dx| + |dy|) / r^3 at the block's nearest
            // cell; every other cell of the block is at least 1 away from the object.
            const int ady = static_cast<int>(rowsToBlock(o.y, b));
            return (adx == 0 && ady == 0) ? absCs : absCs * (adx + ady) * job.inverseCubes->at(adx, ady);
        },
        upcoming);
}

// Any other object, with the formula in double: d * c / (sqrt(r2) * r2). Such
// an object is never at a cell, so r2 > 0.
void addDirectObject(ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows)
{
    const D d;
    const double dx = static_cast<double>(std::int64_t{o.x} - column);
    const auto dx2 = hn::Set(d, dx * dx);
    const auto dxc = hn::Set(d, dx * o.cs);
    const auto cs = hn::Set(d, o.cs);
    const auto rowsFromY = hn::Sub(hn::Set(d, static_cast<double>(o.y)), hn::Iota(d, 0.0));
    const double absCs = std::fabs(o.cs);
    addObject(
        s, rows,
        [&](int, int j) {
            const auto dy = hn::Sub(rowsFromY, hn::Set(d, static_cast<double>(j))); // exact: |dy| < 2^53
            const auto r2 = hn::Add(dx2, hn::Mul(dy, dy));
            const auto r3 = hn::Mul(hn::Sqrt(r2), r2);
            return std::pair{hn::Div(dxc, r3), hn::Div(hn::Mul(dy, cs), r3)};
        },
        [&](int b) {
            // Twice |cs| / r^2 at the block's nearest cell, for the rounding of r2 here.
            const double ady = static_cast<double>(rowsToBlock(o.y, b));
            return 2 * absCs / (dx * dx + ady * ady);
        });
}

// One pass over the column's rows 0..rows - 1 after the objects: redoes the cells
// whose contributions cancelled, gives z, writes rows 0..lastRow to cells and leaves
// the scratch rows at 0 for the next column. Returns the extremes of z.
MagnitudeRange finishColumn(const ColumnJob& job, ColumnScratch& s, std::int32_t column, int rows, Twektor* cells)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto zero = hn::Zero(df);
    auto largest = zero; // z >= 0
    auto smallest = hn::Set(df, std::numeric_limits<float>::infinity());
    for (std::int32_t k = job.cellStart[column]; k < job.cellStart[column + 1]; ++k)
        s.z[job.objectCells[k].row] = job.objectCells[k].absC;

    for (int j = 0; j < rows; j += n) {
        const int count = std::clamp(job.lastRow + 1 - j, 0, n); // rows of the window in this vector
        if (count > 0) {
            // Where contributions cancelled, what is left is the float32 rounding residue
            // of a contribution, which depends on its bits beyond double: such cells are
            // redone.
            const double threshold = s.bound[j / kBlockRows] * kCancellation;
            auto x = hn::PromoteTo(d, hn::Load(df, s.x + j));
            auto y = hn::PromoteTo(d, hn::Load(df, s.y + j));
            const auto limit = hn::Set(d, threshold);
            const auto cancelled =
                hn::And(hn::Or(hn::Lt(hn::Abs(x), limit), hn::Lt(hn::Abs(y), limit)), hn::FirstN(d, count));
            if (!hn::AllFalse(d, cancelled)) {
                for (int r = j; r < j + count; ++r) {
                    if (std::min(std::fabs(static_cast<double>(s.x[r])), std::fabs(static_cast<double>(s.y[r]))) <
                        threshold) {
                        redoCell(job, column, r, s.x + r, s.y + r);
                        ++s.redoneCells;
                    }
                }
                x = hn::PromoteTo(d, hn::Load(df, s.x + j));
                y = hn::PromoteTo(d, hn::Load(df, s.y + j));
            }
            const auto magnitude = hn::DemoteTo(df, hn::Sqrt(hn::Add(hn::Mul(x, x), hn::Mul(y, y))));
            const auto objectZ = hn::Load(df, s.z + j);
            const auto z = hn::IfThenElse(hn::Eq(objectZ, zero), magnitude, objectZ);
            const auto inWindow = hn::FirstN(df, count);
            largest = hn::Max(largest, hn::IfThenElseZero(inWindow, z));
            smallest = hn::Min(smallest, hn::IfThenElse(inWindow, z, smallest));
            float* out = &cells[j].x;
            if (count == n) {
                hn::StoreInterleaved3(hn::Load(df, s.x + j), hn::Load(df, s.y + j), z, df, out);
            } else {
                alignas(64) float zRows[HWY_MAX_BYTES / sizeof(double)];
                hn::Store(z, df, zRows);
                for (int r = 0; r < count; ++r)
                    cells[j + r] = {s.x[j + r], s.y[j + r], zRows[r]};
            }
        }
        hn::Store(zero, df, s.x + j);
        hn::Store(zero, df, s.y + j);
        hn::Store(zero, df, s.z + j);
    }
    return {hn::GetLane(hn::MaxOfLanes(df, largest)), hn::GetLane(hn::MinOfLanes(df, smallest))};
}

MagnitudeRange ComputeColumnImpl(const ColumnJob& job, ColumnScratch& s, std::int32_t column, Twektor* cells)
{
    const int rows = (job.lastRow + kBlockRows) / kBlockRows * kBlockRows;
    std::fill(std::begin(s.bound), std::end(s.bound), 0.0);
    const auto count = static_cast<std::int32_t>(job.objects.size());
    for (std::int32_t k = 0; k < count; ++k) {
        const KernelObject& o = job.objects[static_cast<std::size_t>(k)];
        // c = 0 adds a signed zero, which leaves every sum as it is.
        if (o.cs == 0)
            continue;
        if (o.onGrid) {
            const double* upcoming = nullptr;
            if (k + 1 < count && job.objects[static_cast<std::size_t>(k) + 1].onGrid) {
                const KernelObject& next = job.objects[static_cast<std::size_t>(k) + 1];
                upcoming = job.inverseCubes->row(std::abs(next.x - column)) - next.y;
            }
            addGridObject(job, s, o, column, rows, upcoming);
        } else {
            addDirectObject(s, o, column, rows);
        }
    }
    return finishColumn(job, s, column, rows, cells);
}

} // namespace HWY_NAMESPACE
} // namespace zorvane::field
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvane::field {

HWY_EXPORT(ComputeColumnImpl);

MagnitudeRange computeColumn(const ColumnJob& job, ColumnScratch& scratch, std::int32_t column, Twektor* cells)
{
    return HWY_DYNAMIC_DISPATCH(ComputeColumnImpl)(job, scratch, column, cells);
}

void redoCell(const ColumnJob& job, std::int32_t column, std::int32_t row, float* x, float* y)
{
    // z is set with the other z values, from the object table.
    float xf = 0;
    float yf = 0;
    float z = 0;
    for (const objects::Tobiekt& o : job.sources)
        addContribution<long double>(xf, yf, z, o, 1.0f, column, row);
    *x = xf;
    *y = yf;
}

std::vector<std::int64_t> kernelTargets()
{
    return hwy::SupportedAndGeneratedTargets();
}

std::string kernelTargetName(std::int64_t target)
{
    return hwy::TargetName(target);
}

void forceKernelTarget(std::int64_t target)
{
    hwy::SetSupportedTargetsForTest(target);
}

} // namespace zorvane::field
#endif
