// Compiled once per instruction set (Highway's foreach_target re-includes this file).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "field/fieldkernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "field/contribution.h"
#include "field/fieldkernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

HWY_BEFORE_NAMESPACE();
namespace zorvane::field {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;

// A new sum below 2^-20 of the largest contribution the object makes in a block is
// redone in long double. Elsewhere the double path is a few double ulps (2^-51 of
// the contribution) from the definition, too little to move a float32 rounding
// except by rare chance.
constexpr double kCancellation = 0x1p-20;
constexpr int kMaxLanes = 16;

// Rows between row y and the nearest row of the block [b, b + kBlockRows).
inline std::int64_t rowsToBlock(std::int64_t y, std::int64_t b)
{
    if (y < b)
        return b - y;
    if (y >= b + kBlockRows)
        return y - (b + kBlockRows - 1);
    return 0;
}

template <class V>
HWY_NOINLINE void redo(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int j,
                       V xOld, V yOld)
{
    const DF df;
    float x[kMaxLanes];
    float y[kMaxLanes];
    hn::StoreU(xOld, df, x);
    hn::StoreU(yOld, df, y);
    const int n = static_cast<int>(hn::Lanes(df));
    redoExactly(o, job.stala, column, j, n, x, y, s.x + j, s.y + j);
    s.redoneLanes += static_cast<std::uint64_t>(n);
}

// Adds an object inside the picture through the table: contribution = (d * stala * c) / r^3.
void addTableObject(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const int dx = o.x - column;
    const int adx = std::abs(dx);
    const double* inverse = job.table->row(adx) - o.y; // inverse[j]: 1 / r^3 at row j

    const auto dxc = hn::Set(d, static_cast<double>(dx) * o.cs);
    const auto step = hn::Set(d, static_cast<double>(n) * o.cs);
    auto dyc = hn::Mul(hn::Sub(hn::Set(d, static_cast<double>(o.y)), hn::Iota(d, 0.0)), hn::Set(d, o.cs));
    const double absCs = std::fabs(o.cs);

    for (int b = 0; b < rows; b += kBlockRows) {
        const int ady = static_cast<int>(rowsToBlock(o.y, b));
        // |contribution| <= |cs| / r^2 <= |cs| (|dx| + |dy|) / r^3 at the block's nearest
        // cell; every other cell of the block is at least 1 away from the object.
        const double largest = (adx == 0 && ady == 0) ? absCs : absCs * (adx + ady) * job.table->at(adx, ady);
        const auto threshold = hn::Set(d, largest * kCancellation);
        for (int j = b; j < b + kBlockRows; j += n) {
            const auto inv = hn::LoadU(d, inverse + j);
            const auto xOld = hn::Load(df, s.x + j);
            const auto yOld = hn::Load(df, s.y + j);
            const auto sx = hn::Add(hn::PromoteTo(d, xOld), hn::Mul(dxc, inv));
            const auto sy = hn::Add(hn::PromoteTo(d, yOld), hn::Mul(dyc, inv));
            hn::Store(hn::DemoteTo(df, sx), df, s.x + j);
            hn::Store(hn::DemoteTo(df, sy), df, s.y + j);
            if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Lt(hn::Min(hn::Abs(sx), hn::Abs(sy)), threshold))))
                redo(job, s, o, column, j, xOld, yOld);
            dyc = hn::Sub(dyc, step);
        }
    }
}

// Adds any other object with the formula in double: d * stala * c / (sqrt(r2) * r2).
// Such an object is never at a cell, so r2 > 0.
void addDirectObject(const ColumnJob& job, ColumnScratch& s, const KernelObject& o, std::int32_t column, int rows)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const double dx = static_cast<double>(std::int64_t{o.x} - column);
    const auto dx2 = hn::Set(d, dx * dx);
    const auto dxc = hn::Set(d, dx * o.cs);
    const auto cs = hn::Set(d, o.cs);
    const auto step = hn::Set(d, static_cast<double>(n));
    auto dy = hn::Sub(hn::Set(d, static_cast<double>(o.y)), hn::Iota(d, 0.0));
    const double absCs = std::fabs(o.cs);

    for (int b = 0; b < rows; b += kBlockRows) {
        const double ady = static_cast<double>(rowsToBlock(o.y, b));
        // Twice the bound, for the rounding of r2 here.
        const double largest = 2 * absCs / (dx * dx + ady * ady);
        const auto threshold = hn::Set(d, largest * kCancellation);
        for (int j = b; j < b + kBlockRows; j += n) {
            const auto r2 = hn::Add(dx2, hn::Mul(dy, dy));
            const auto r3 = hn::Mul(hn::Sqrt(r2), r2);
            const auto xOld = hn::Load(df, s.x + j);
            const auto yOld = hn::Load(df, s.y + j);
            const auto sx = hn::Add(hn::PromoteTo(d, xOld), hn::Div(dxc, r3));
            const auto sy = hn::Add(hn::PromoteTo(d, yOld), hn::Div(hn::Mul(dy, cs), r3));
            hn::Store(hn::DemoteTo(df, sx), df, s.x + j);
            hn::Store(hn::DemoteTo(df, sy), df, s.y + j);
            if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Lt(hn::Min(hn::Abs(sx), hn::Abs(sy)), threshold))))
                redo(job, s, o, column, j, xOld, yOld);
            dy = hn::Sub(dy, step);
        }
    }
}

void ComputeColumnImpl(const ColumnJob& job, ColumnScratch& s, std::int32_t column, Twektor* cells)
{
    const D d;
    const DF df;
    const int n = static_cast<int>(hn::Lanes(d));
    const int rows = (job.lastRow + kBlockRows) / kBlockRows * kBlockRows;

    std::fill(s.x, s.x + rows, 0.0f);
    std::fill(s.y, s.y + rows, 0.0f);
    std::fill(s.z, s.z + rows, 0.0f);
    for (std::int32_t k = 0; k < job.count; ++k) {
        const KernelObject& o = job.objects[k];
        // c = 0 adds a signed zero, which leaves every sum as it is.
        if (o.cs != 0) {
            if (o.inTable)
                addTableObject(job, s, o, column, rows);
            else
                addDirectObject(job, s, o, column, rows);
        }
        if (o.x == column && o.y >= 0 && o.y <= job.lastRow)
            s.z[o.y] = o.absC; // the last object at a point wins
    }

    for (int j = 0; j < rows; j += n) {
        const auto x = hn::PromoteTo(d, hn::Load(df, s.x + j));
        const auto y = hn::PromoteTo(d, hn::Load(df, s.y + j));
        hn::Store(hn::DemoteTo(df, hn::Sqrt(hn::Add(hn::Mul(x, x), hn::Mul(y, y)))), df, s.magnitude + j);
    }
    for (int j = 0; j <= job.lastRow; ++j)
        cells[j] = {s.x[j], s.y[j], s.z[j] != 0 ? s.z[j] : s.magnitude[j]};
}

} // namespace HWY_NAMESPACE
} // namespace zorvane::field
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvane::field {

HWY_EXPORT(ComputeColumnImpl);

void computeColumn(const ColumnJob& job, ColumnScratch& scratch, std::int32_t column, Twektor* cells)
{
    HWY_DYNAMIC_DISPATCH(ComputeColumnImpl)(job, scratch, column, cells);
}

void redoExactly(const KernelObject& o, float stala, std::int32_t column, std::int32_t row0, int n,
                 const float* xOld, const float* yOld, float* x, float* y)
{
    for (int l = 0; l < n; ++l) {
        float z = 0; // the object's own point is handled with the other z values
        x[l] = xOld[l];
        y[l] = yOld[l];
        addContribution<long double>(x[l], y[l], z, *o.source, stala, column, std::int64_t{row0} + l);
    }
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
