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

// v rounded to float32 and back: the float32 sum, held in a double.
template <class V>
HWY_INLINE V roundToFloat(V v)
{
    const hn::DFromV<V> d;
    const hn::Rebind<float, decltype(d)> df;
    return hn::PromoteTo(d, hn::DemoteTo(df, v));
}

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
            hn::Store(roundToFloat(hn::Add(hn::Load(d, s.x + j), qx)), d, s.x + j);
            hn::Store(roundToFloat(hn::Add(hn::Load(d, s.y + j), qy)), d, s.y + j);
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

MagnitudeRange ComputeColumnImpl(const ColumnJob& job, ColumnScratch& s, std::int32_t column, Twektor* cells)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const int rows = (job.lastRow + kBlockRows) / kBlockRows * kBlockRows;

    std::fill(s.x, s.x + rows, 0.0);
    std::fill(s.y, s.y + rows, 0.0);
    std::fill(s.z, s.z + rows, 0.0f);
    std::fill(std::begin(s.bound), std::end(s.bound), 0.0);
    const auto count = static_cast<std::int32_t>(job.objects.size());
    for (std::int32_t k = 0; k < count; ++k) {
        const KernelObject& o = job.objects[static_cast<std::size_t>(k)];
        // c = 0 adds a signed zero, which leaves every sum as it is.
        if (o.cs != 0) {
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
        if (o.x == column && o.y >= 0 && o.y <= job.lastRow)
            s.z[o.y] = o.absC; // the last object at a point wins
    }

    // Where contributions cancelled, what is left is the float32 rounding residue of
    // a contribution, which depends on its bits beyond double: such cells are redone.
    for (int b = 0; b < rows; b += kBlockRows) {
        const double threshold = s.bound[b / kBlockRows] * kCancellation;
        for (int j = b; j < b + kBlockRows && j <= job.lastRow; ++j) {
            if (std::min(std::fabs(s.x[j]), std::fabs(s.y[j])) < threshold) {
                redoCell(job, column, j, s.x + j, s.y + j);
                ++s.redoneCells;
            }
        }
    }
    for (int j = 0; j < rows; j += n) {
        const auto x = hn::Load(d, s.x + j);
        const auto y = hn::Load(d, s.y + j);
        hn::Store(hn::DemoteTo(df, hn::Sqrt(hn::Add(hn::Mul(x, x), hn::Mul(y, y)))), df, s.magnitude + j);
    }
    MagnitudeRange extremes{s.z[0] != 0 ? s.z[0] : s.magnitude[0], 0};
    extremes.smallest = extremes.largest;
    for (int j = 0; j <= job.lastRow; ++j) {
        const float z = s.z[j] != 0 ? s.z[j] : s.magnitude[j];
        cells[j] = {static_cast<float>(s.x[j]), static_cast<float>(s.y[j]), z};
        extremes.largest = std::max(extremes.largest, z);
        extremes.smallest = std::min(extremes.smallest, z);
    }
    return extremes;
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

void redoCell(const ColumnJob& job, std::int32_t column, std::int32_t row, double* x, double* y)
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
