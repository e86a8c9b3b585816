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
#include <span>
#include <type_traits>

#ifndef ZORVANE_FIELD_KERNEL_ONCE
#define ZORVANE_FIELD_KERNEL_ONCE
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
namespace zorvane::field {
namespace {
// 0, 1, 2, ...: the rows of a column as doubles.
struct RowNumbers {
    constexpr RowNumbers()
    {
        for (int j = 0; j < kPaddedRows; ++j)
            value[j] = j;
    }
    alignas(64) double value[kPaddedRows]{};
};
constexpr RowNumbers kRowNumbers;
} // namespace
} // namespace zorvane::field
#endif

HWY_BEFORE_NAMESPACE();
namespace zorvane::field {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;

// A cell whose final x or y is below 2^-20 of a bound on the largest contribution any
// object makes in its block is redone in long double. Elsewhere each step of the double
// path is a few double ulps (2^-51 of the contribution) from the definition, too
// little to move a float32 rounding except by rare chance.
constexpr double kCancellation = 0x1p-20;

static_assert(sizeof(Twektor) == 3 * sizeof(float), "a column of cells is its floats x, y, z in turn");

constexpr int kLineDoubles = 64 / sizeof(double);
// Vectors of doubles have one size on every target this file is built for, so that
// the loops over a cache line unroll fully.
#if HWY_HAVE_SCALABLE
#error "the field kernel assumes vectors of a fixed size"
#endif
constexpr int kLanes = static_cast<int>(hn::MaxLanes(D()));
static_assert(kLineDoubles % kLanes == 0);
constexpr int kBlocks = kPaddedRows / kBlockRows;
static_assert(kBlocks % kLanes == 0);

// sum + q in double, sum a float32 value. Written as q * 1 + sum: the product is q
// exactly, so the one rounding of the fused form is the sum's rounding, bit for bit;
// where the processor fuses, this runs on the multiply units, leaving the add units
// to the conversions, which share them.
template <class VF, class V>
HWY_INLINE V addTo(VF sum, V q)
{
    const hn::DFromV<V> d;
    return hn::MulAdd(q, hn::Set(d, 1.0), hn::PromoteTo(d, sum));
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

// Raises each block's bound to largest(b), a bound on the object's contributions in
// the block from row b.
template <class Largest>
HWY_INLINE void raiseBounds(ColumnScratch& s, int rows, Largest largest)
{
    for (int b = 0; b < rows; b += kBlockRows) {
        double& bound = s.bound[b / kBlockRows];
        bound = std::max(bound, largest(b));
    }
}

// Raises the bounds of all the column's blocks by an object on the grid: 1.5 |c| / r^2
// at the block's nearest cell (r^2 taken as at least 1). Each contribution there is
// at most |c| (|dx| + |dy|) / r^3 <= sqrt(2) |c| / r^2, every other cell of the block is
// farther away, and at the object's own cell the bound is 1.5 |c|.
HWY_INLINE void raiseGridBounds(ColumnScratch& s, const KernelObject& o, int adx)
{
    const D d;
    const auto scaledC = hn::Set(d, 1.5 * std::fabs(o.cs));
    const auto dx2 = hn::Set(d, static_cast<double>(adx) * adx);
    const auto y = hn::Set(d, static_cast<double>(o.y));
    const auto one = hn::Set(d, 1.0);
    for (int b = 0; b < kBlocks; b += kLanes) {
        // Each block's first and last row; exact, as are dy and r^2.
        const auto first = hn::Mul(hn::Iota(d, static_cast<double>(b)), hn::Set(d, double{kBlockRows}));
        const auto last = hn::Add(first, hn::Set(d, double{kBlockRows - 1}));
        const auto ady = hn::Max(hn::Zero(d), hn::Max(hn::Sub(first, y), hn::Sub(y, last)));
        const auto r2 = hn::Max(one, hn::Add(dx2, hn::Mul(ady, ady)));
        hn::Store(hn::Max(hn::Load(d, s.bound + b), hn::Div(scaledC, r2)), d, s.bound + b);
    }
}

#if HWY_TARGET == HWY_EMU128 && defined(__wasm_simd128__)
// WebAssembly: Highway's WASM target (1.0.3) has no double vectors and its EMU128
// target loops lane by lane, so the two loops over the objects are written here in
// WebAssembly SIMD (f64x2, f32x4). The operations and their order are the loops' below
// with each fused step taken apart, which changes no bit: q * 1 + sum is q + sum, and
// the products in ycs - cs * row are exact. WebAssembly has no fused multiply-add to
// contract them into.

// Four float32 sums: each plus its q (two f64x2), rounded back to float32.
inline v128_t addToSums(v128_t sums, v128_t qLow, v128_t qHigh)
{
    const v128_t low = wasm_f64x2_add(wasm_f64x2_promote_low_f32x4(sums), qLow);
    const v128_t high = wasm_f64x2_add(wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(sums, sums, 2, 3, 2, 3)), qHigh);
    return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(low), wasm_f32x4_demote_f64x2_zero(high), 0, 1, 4, 5);
}

void addGridObject(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows,
                   const double*)
{
    const int dx = o.x - column;
    const int adx = std::abs(dx);
    const double* inverse = job.inverseCubes->row(adx) - o.y;
    const v128_t dxc = wasm_f64x2_splat(static_cast<double>(dx) * o.cs);
    const v128_t cs = wasm_f64x2_splat(o.cs);
    const v128_t ycs = wasm_f64x2_splat(static_cast<double>(o.y) * o.cs);
    float* HWY_RESTRICT x = s.x;
    float* HWY_RESTRICT y = s.y;
    for (int k = 0; k < rows; k += 4) {
        const v128_t inv0 = wasm_v128_load(inverse + k);
        const v128_t inv1 = wasm_v128_load(inverse + k + 2);
        const v128_t dyc0 = wasm_f64x2_sub(ycs, wasm_f64x2_mul(cs, wasm_v128_load(kRowNumbers.value + k)));
        const v128_t dyc1 = wasm_f64x2_sub(ycs, wasm_f64x2_mul(cs, wasm_v128_load(kRowNumbers.value + k + 2)));
        wasm_v128_store(x + k, addToSums(wasm_v128_load(x + k), wasm_f64x2_mul(dxc, inv0), wasm_f64x2_mul(dxc, inv1)));
        wasm_v128_store(y + k, addToSums(wasm_v128_load(y + k), wasm_f64x2_mul(dyc0, inv0), wasm_f64x2_mul(dyc1, inv1)));
    }
    raiseGridBounds(s, o, adx);
}

void addDirectObject(ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows)
{
    const double dx = static_cast<double>(std::int64_t{o.x} - column);
    const v128_t dx2 = wasm_f64x2_splat(dx * dx);
    const v128_t dxc = wasm_f64x2_splat(dx * o.cs);
    const v128_t cs = wasm_f64x2_splat(o.cs);
    const v128_t oy = wasm_f64x2_splat(static_cast<double>(o.y));
    for (int j = 0; j < rows; j += 4) {
        v128_t qx[2];
        v128_t qy[2];
        for (int h = 0; h < 2; ++h) {
            const v128_t dy = wasm_f64x2_sub(oy, wasm_v128_load(kRowNumbers.value + j + 2 * h));
            const v128_t r2 = wasm_f64x2_add(dx2, wasm_f64x2_mul(dy, dy));
            const v128_t r3 = wasm_f64x2_mul(wasm_f64x2_sqrt(r2), r2);
            qx[h] = wasm_f64x2_div(dxc, r3);
            qy[h] = wasm_f64x2_div(wasm_f64x2_mul(dy, cs), r3);
        }
        wasm_v128_store(s.x + j, addToSums(wasm_v128_load(s.x + j), qx[0], qx[1]));
        wasm_v128_store(s.y + j, addToSums(wasm_v128_load(s.y + j), qy[0], qy[1]));
    }
    const double absCs = std::fabs(o.cs);
    raiseBounds(s, rows, [&](int b) {
        const double ady = static_cast<double>(rowsToBlock(o.y, b));
        return 2 * absCs / (dx * dx + ady * ady);
    });
}
#else
// An object on the grid, through the 1 / r^3 table: contribution = (d * c) * (1 / r^3).
// upcoming is the row of inverse cubes the next object will read, indexed as this
// one's: each object jumps to another row, which the table's size keeps out of the
// near caches, so fetching the next one's line by line hides that wait behind this
// work.
void addGridObject(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows,
                   const double* upcoming)
{
    const D d;
    const DF df;
    const int dx = o.x - column;
    const int adx = std::abs(dx);
    const double* inverse = job.inverseCubes->row(adx) - o.y; // inverse[j]: 1 / r^3 at row j
    const auto dxc = hn::Set(d, static_cast<double>(dx) * o.cs);
    const auto cs = hn::Set(d, o.cs);
    const auto ycs = hn::Set(d, static_cast<double>(o.y) * o.cs);
    float* HWY_RESTRICT x = s.x;
    float* HWY_RESTRICT y = s.y;
#pragma GCC unroll 2
    for (int j = 0; j < rows; j += kLineDoubles) {
        hwy::Prefetch(upcoming + j);
#pragma GCC unroll 8
        for (int v = 0; v < kLineDoubles / kLanes; ++v) {
            const int k = j + v * kLanes;
            const auto inv = hn::LoadU(d, inverse + k);
            // y * c - row * c is (y - row) * c exactly (both products are exact), so
            // the fused form, which rounds once, gives the same.
            const auto dyc = hn::NegMulAdd(cs, hn::Load(d, kRowNumbers.value + k), ycs);
            hn::Store(hn::DemoteTo(df, addTo(hn::Load(df, x + k), hn::Mul(dxc, inv))), df, x + k);
            hn::Store(hn::DemoteTo(df, addTo(hn::Load(df, y + k), hn::Mul(dyc, inv))), df, y + k);
        }
    }
    raiseGridBounds(s, o, adx);
}

// Any other object, with the formula in double: d * c / (sqrt(r2) * r2). Such
// an object is never at a cell, so r2 > 0.
void addDirectObject(ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const double dx = static_cast<double>(std::int64_t{o.x} - column);
    const auto dx2 = hn::Set(d, dx * dx);
    const auto dxc = hn::Set(d, dx * o.cs);
    const auto cs = hn::Set(d, o.cs);
    const auto oy = hn::Set(d, static_cast<double>(o.y));
    for (int j = 0; j < rows; j += n) {
        const auto dy = hn::Sub(oy, hn::Load(d, kRowNumbers.value + j)); // exact: |dy| < 2^53
        const auto r2 = hn::Add(dx2, hn::Mul(dy, dy));
        const auto r3 = hn::Mul(hn::Sqrt(r2), r2);
        const auto qx = hn::Div(dxc, r3);
        const auto qy = hn::Div(hn::Mul(dy, cs), r3);
        hn::Store(hn::DemoteTo(df, addTo(hn::Load(df, s.x + j), qx)), df, s.x + j);
        hn::Store(hn::DemoteTo(df, addTo(hn::Load(df, s.y + j), qy)), df, s.y + j);
    }
    // Twice |c| / r^2 at the block's nearest cell, for the rounding of r2 here.
    const double absCs = std::fabs(o.cs);
    raiseBounds(s, rows, [&](int b) {
        const double ady = static_cast<double>(rowsToBlock(o.y, b));
        return 2 * absCs / (dx * dx + ady * ady);
    });
}
#endif

// One pass over the column's rows 0..rows - 1 after the objects: redoes the cells
// whose contributions cancelled, gives z, writes rows 0..lastRow to cells and leaves
// the scratch rows at 0 for the next column. Returns the extremes of z.
MagnitudeRange finishColumn(const ColumnJob& job, ColumnScratch& s, std::int32_t column, int rows, Twektor* cells)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto zero = hn::Zero(df);
    const auto infinity = hn::Set(df, std::numeric_limits<float>::infinity());
    auto largest = zero; // z >= 0
    auto smallest = infinity;
    const std::span<const ObjectCell> objectCells(job.objectCells + job.cellStart[column],
                                                  job.objectCells + job.cellStart[column + 1]);
    for (const ObjectCell& c : objectCells)
        s.z[c.row] = c.absC;

    // Rows j .. j + count - 1 (count <= n; whole: count == n).
    const auto finish = [&](int j, int count, auto whole) {
        // Where contributions cancelled, what is left is the float32 rounding residue of
        // a contribution, which depends on its bits beyond double: such cells are redone.
        // A component that is 0 because every contribution to it is exactly 0 has
        // nothing to redo.
        const double threshold = s.bound[j / kBlockRows] * kCancellation;
        auto x = hn::PromoteTo(d, hn::Load(df, s.x + j));
        auto y = hn::PromoteTo(d, hn::Load(df, s.y + j));
        const auto limit = hn::Set(d, threshold);
        auto small = hn::Or(hn::Lt(hn::Abs(x), limit), hn::Lt(hn::Abs(y), limit));
        if constexpr (!whole)
            small = hn::And(small, hn::FirstN(d, static_cast<std::size_t>(count)));
        if (!hn::AllFalse(d, small)) {
            bool redone = false;
            for (int r = j; r < j + count; ++r) {
                const bool xSmall = column != job.zeroXColumn && std::fabs(static_cast<double>(s.x[r])) < threshold;
                const bool ySmall = r != job.zeroYRow && std::fabs(static_cast<double>(s.y[r])) < threshold;
                if (xSmall || ySmall) {
                    redoCell(job, column, r, s.x + r, s.y + r);
                    ++s.redoneCells;
                    redone = true;
                }
            }
            if (redone) {
                x = hn::PromoteTo(d, hn::Load(df, s.x + j));
                y = hn::PromoteTo(d, hn::Load(df, s.y + j));
            }
        }
        const auto magnitude = hn::DemoteTo(df, hn::Sqrt(hn::Add(hn::Mul(x, x), hn::Mul(y, y))));
        const auto objectZ = hn::Load(df, s.z + j);
        const auto z = hn::IfThenElse(hn::Eq(objectZ, zero), magnitude, objectZ);
        if constexpr (whole) {
            largest = hn::Max(largest, z);
            smallest = hn::Min(smallest, z);
            hn::StoreInterleaved3(hn::Load(df, s.x + j), hn::Load(df, s.y + j), z, df, &cells[j].x);
        } else {
            const auto inWindow = hn::FirstN(df, static_cast<std::size_t>(count));
            largest = hn::Max(largest, hn::IfThenElseZero(inWindow, z));
            smallest = hn::Min(smallest, hn::IfThenElse(inWindow, z, infinity));
            alignas(64) float zRows[HWY_MAX_BYTES / sizeof(double)];
            hn::Store(z, df, zRows);
            for (int r = 0; r < count; ++r)
                cells[j + r] = {s.x[j + r], s.y[j + r], zRows[r]};
        }
        hn::Store(zero, df, s.x + j);
        hn::Store(zero, df, s.y + j);
    };
    const int windowRows = job.lastRow + 1;
    int j = 0;
#if HWY_TARGET == HWY_EMU128 && defined(__wasm_simd128__)
    // WebAssembly: Highway's EMU128 takes these rows lane by lane, which made this
    // pass half as long as the objects' loops of a ten-object picture. Four rows at a
    // time in f64x2 and f32x4, with the same operations as the whole steps above, so
    // the same bits: the widening is exact, x * x + y * y and the square root are
    // single correctly rounded operations in both, the narrowing is EMU128's (a
    // magnitude beyond float32's range, infinity included, becomes its largest value;
    // pmin keeps NaN as NaN), and the selection of z is the same comparison. The
    // extremes skip NaN as EMU128's Max and Min do, and are the largest and smallest of
    // the same values in any order. Rows with a component to redo go the way above.
    static_assert(4 % kLanes == 0 && kBlockRows % 4 == 0);
    v128_t largestRows = wasm_f32x4_splat(0.0f);
    v128_t smallestRows = wasm_f32x4_splat(std::numeric_limits<float>::infinity());
    const v128_t floatMax = wasm_f64x2_splat(static_cast<double>(std::numeric_limits<float>::max()));
    const auto high = [](v128_t v) { return wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(v, v, 2, 3, 2, 3)); };
    const auto narrow = [&](v128_t vx, v128_t vy) {
        return wasm_f32x4_demote_f64x2_zero(
            wasm_f64x2_pmin(wasm_f64x2_sqrt(wasm_f64x2_add(wasm_f64x2_mul(vx, vx), wasm_f64x2_mul(vy, vy))), floatMax));
    };
    for (; j + 4 <= windowRows; j += 4) {
        const v128_t xf = wasm_v128_load(s.x + j);
        const v128_t yf = wasm_v128_load(s.y + j);
        const v128_t x0 = wasm_f64x2_promote_low_f32x4(xf);
        const v128_t x1 = high(xf);
        const v128_t y0 = wasm_f64x2_promote_low_f32x4(yf);
        const v128_t y1 = high(yf);
        const v128_t limit = wasm_f64x2_splat(s.bound[j / kBlockRows] * kCancellation);
        const v128_t small = wasm_v128_or(
            wasm_v128_or(wasm_f64x2_lt(wasm_f64x2_abs(x0), limit), wasm_f64x2_lt(wasm_f64x2_abs(x1), limit)),
            wasm_v128_or(wasm_f64x2_lt(wasm_f64x2_abs(y0), limit), wasm_f64x2_lt(wasm_f64x2_abs(y1), limit)));
        if (wasm_v128_any_true(small)) {
            for (int r = j; r < j + 4; r += n)
                finish(r, n, std::true_type{});
            continue;
        }
        const v128_t magnitude = wasm_i32x4_shuffle(narrow(x0, y0), narrow(x1, y1), 0, 1, 4, 5);
        const v128_t objectZ = wasm_v128_load(s.z + j);
        const v128_t z = wasm_v128_bitselect(magnitude, objectZ, wasm_f32x4_eq(objectZ, wasm_f32x4_splat(0.0f)));
        largestRows = wasm_v128_bitselect(z, largestRows, wasm_f32x4_lt(largestRows, z));
        smallestRows = wasm_v128_bitselect(z, smallestRows, wasm_f32x4_lt(z, smallestRows));
        cells[j] = {s.x[j], s.y[j], wasm_f32x4_extract_lane(z, 0)};
        cells[j + 1] = {s.x[j + 1], s.y[j + 1], wasm_f32x4_extract_lane(z, 1)};
        cells[j + 2] = {s.x[j + 2], s.y[j + 2], wasm_f32x4_extract_lane(z, 2)};
        cells[j + 3] = {s.x[j + 3], s.y[j + 3], wasm_f32x4_extract_lane(z, 3)};
        wasm_v128_store(s.x + j, wasm_f32x4_splat(0.0f));
        wasm_v128_store(s.y + j, wasm_f32x4_splat(0.0f));
    }
#endif
    for (; j + n <= windowRows; j += n)
        finish(j, n, std::true_type{});
    if (j < windowRows) {
        finish(j, windowRows - j, std::false_type{});
        j += n;
    }
    for (; j < rows; j += n) {
        hn::Store(zero, df, s.x + j);
        hn::Store(zero, df, s.y + j);
    }
    for (const ObjectCell& c : objectCells)
        s.z[c.row] = 0;
    MagnitudeRange range{hn::GetLane(hn::MaxOfLanes(df, largest)), hn::GetLane(hn::MinOfLanes(df, smallest))};
#if HWY_TARGET == HWY_EMU128 && defined(__wasm_simd128__)
    const float largestOf[] = {wasm_f32x4_extract_lane(largestRows, 0), wasm_f32x4_extract_lane(largestRows, 1),
                               wasm_f32x4_extract_lane(largestRows, 2), wasm_f32x4_extract_lane(largestRows, 3)};
    const float smallestOf[] = {wasm_f32x4_extract_lane(smallestRows, 0), wasm_f32x4_extract_lane(smallestRows, 1),
                                wasm_f32x4_extract_lane(smallestRows, 2), wasm_f32x4_extract_lane(smallestRows, 3)};
    for (int k = 0; k < 4; ++k) {
        range.largest = std::max(range.largest, largestOf[k]);
        range.smallest = std::min(range.smallest, smallestOf[k]);
    }
#endif
    return range;
}

MagnitudeRange ComputeColumnImpl(const ColumnJob& job, ColumnScratch& s, std::int32_t column, Twektor* cells)
{
    // Whole cache lines of the table's rows; the rows past lastRow are computed and
    // dropped.
    const int rows = (job.lastRow + kLineDoubles) / kLineDoubles * kLineDoubles;
    std::fill(std::begin(s.bound), std::end(s.bound), 0.0);
    const auto count = static_cast<std::int32_t>(job.objects.size());
    for (std::int32_t k = 0; k < count; ++k) {
        const KernelObject& o = job.objects[static_cast<std::size_t>(k)];
        // c = 0 adds a signed zero, which leaves every sum as it is.
        if (o.cs == 0)
            continue;
        if (o.onGrid) {
            const KernelObject& next = k + 1 < count ? job.objects[static_cast<std::size_t>(k) + 1] : o;
            const KernelObject& read = next.onGrid ? next : o;
            addGridObject(job, s, o, column, rows, job.inverseCubes->row(std::abs(read.x - column)) - read.y);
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
