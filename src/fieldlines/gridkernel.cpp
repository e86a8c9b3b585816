// Compiled once per instruction set (Highway's foreach_target re-includes this file).
#undef HWY_TARGET_INCLUDE
// Sums potentials and fields of point sources with vector instructions, and sorts values into
// level bands. The Impl functions are compiled anew for each instruction set, while the tables and
// the plain entry points at the end are compiled once and pick a version at run time. A column sum
// reads 1 / r from a shared table where it can, adds up in the caller's scratch rows, and then
// copies out just the rows asked for. The single-point and stencil sums work from the formula. The
// shared state is two lookup tables, built on first use and read-only afterwards, so threads need
// no lock, just a ColumnScratch each.
#define HWY_TARGET_INCLUDE "fieldlines/gridkernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/aligned_allocator.h>
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "fieldlines/gridkernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#ifndef ZORVANE_FIELDLINES_GRIDKERNEL_TABLES
#define ZORVANE_FIELDLINES_GRIDKERNEL_TABLES
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif
namespace zorvane::fieldlines::detail {
namespace {

// A table's memory, from std::aligned_alloc.
struct FreeTable {
    void operator()(double* p) const { std::free(p); }
};
using TableMemory = std::unique_ptr<double[], FreeTable>;

// 1 / r for every offset a grid point can have from a source inside the picture:
// |dx| <= kMaxDx, dy in -kHalf..kHalf-1 (rows are mirrored, so a column reads them
// forward), each within 1 double ulp (r^2 is exact, sqrt and the quotient are
// rounded once each); 0 at the origin. 1 / r^3 is its cube, within 4 ulps. About
// 4.8 MB, built on first use.
class Tables {
public:
    // 519. Sources in the table have x in 0..500 and columns lie in -4..515, so the offsets met
    // reach 515.
    static constexpr int kMaxDx = kLastPoint - kFirstPoint;
    // Leaves room past the largest row offset, 515 - 0, because a sum runs on to the end of its
    // last whole vector and reads those entries too.
    static constexpr int kHalf = 576;
    static constexpr int kStride = 2 * kHalf;

    Tables()
    {
        // On 2 MB pages where the system allows: each first touch of a 4 kB page
        // costs, on a virtual machine, as much as a few hundred of its entries.
        constexpr std::size_t kPage = std::size_t{2} << 20;
        // aligned_alloc wants a size that is a multiple of the alignment: 520 * 1152 * 8 =
        // 4,792,320 bytes become three pages, 6,291,456 bytes.
        constexpr std::size_t kBytes =
            (static_cast<std::size_t>(kMaxDx + 1) * kStride * sizeof(double) + kPage - 1) / kPage * kPage;
        m_inverse.reset(static_cast<double*>(std::aligned_alloc(kPage, kBytes)));
        if (!m_inverse)
            std::abort();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        (void)madvise(m_inverse.get(), kBytes, MADV_HUGEPAGE);
#endif
        for (int adx = 0; adx <= kMaxDx; ++adx) {
            // Points at dy = 0 in the middle of the row, so negative offsets index backwards from
            // it.
            double* one = m_inverse.get() + static_cast<std::ptrdiff_t>(adx) * kStride + kHalf;
            for (int dy = 0; dy < kHalf; ++dy) {
                const auto r2 = static_cast<double>(adx * adx + dy * dy);
                // The zero at the origin lets a table sum leave out a source at the point itself
                // without testing for it, as c * 0 adds nothing to the potential or, cubed, to the
                // field.
                one[dy] = r2 == 0 ? 0.0 : 1.0 / std::sqrt(r2);
                one[-dy] = one[dy];
            }
            one[-kHalf] = 0; // never read
        }
    }

    // Indexed by dy.
    const double* inverse(int adx) const { return m_inverse.get() + static_cast<std::ptrdiff_t>(adx) * kStride + kHalf; }

private:
    TableMemory m_inverse;
};

const Tables& tables()
{
    // The language builds a local static once, and threads that arrive meanwhile wait for it to be
    // complete.
    static const Tables instance;
    return instance;
}

// The same values for a column of every other row: per |dx| the entries of even dy
// and then those of odd dy, so that rows two apart read them forward. Entry m of
// parity p holds dy = 2 m - kHalf + p.
class EveryOtherRowTables {
public:
    static constexpr int kHalf = Tables::kHalf;
    static constexpr int kRow = kHalf; // per parity

    EveryOtherRowTables()
    {
        // Vectors read up to a vector's width past a column's last row.
        constexpr std::size_t kSlack = 16;
        const std::size_t entries = static_cast<std::size_t>(Tables::kMaxDx + 1) * 2 * kRow + kSlack;
        m_inverse.reset(static_cast<double*>(std::aligned_alloc(64, (entries * sizeof(double) + 63) / 64 * 64)));
        if (!m_inverse)
            std::abort();
        const Tables& t = tables();
        for (int adx = 0; adx <= Tables::kMaxDx; ++adx) {
            const double* one = t.inverse(adx);
            for (int parity = 0; parity < 2; ++parity) {
                double* out = m_inverse.get() + (static_cast<std::ptrdiff_t>(adx) * 2 + parity) * kRow;
                for (int m = 0; m < kRow; ++m) {
                    const int dy = 2 * m - kHalf + parity;
                    out[m] = dy >= -kHalf + 1 ? one[dy] : 0.0; // dy = -kHalf is never read
                }
            }
        }
        std::fill(m_inverse.get() + static_cast<std::ptrdiff_t>(entries - kSlack), m_inverse.get() + entries, 0.0);
    }

    // Entry 0 at dy = e, the others at e + 2, e + 4, ... (e in -kHalf..kHalf-1).
    const double* inverse(int adx, int e) const
    {
        const int parity = e & 1;
        return m_inverse.get() + (static_cast<std::ptrdiff_t>(adx) * 2 + parity) * kRow + (e + kHalf - parity) / 2;
    }

private:
    TableMemory m_inverse;
};

const EveryOtherRowTables& everyOtherRowTables()
{
    static const EveryOtherRowTables instance;
    return instance;
}

// A stencil point's place, k = a * kStencilSide + b, as doubles.
struct StencilOffsets {
    // For k = 13, a = 1 and b = 2. The padding, k = 121..127, becomes a = 11 with b = 0..6:
    // ordinary points just past the square, whose results are computed like the rest.
    alignas(64) double a[kStencilPadded];
    alignas(64) double b[kStencilPadded];
};

const StencilOffsets& stencilOffsets()
{
    static const StencilOffsets offsets = [] {
        StencilOffsets o{};
        for (int k = 0; k < kStencilPadded; ++k) {
            o.a[k] = k / kStencilSide;
            o.b[k] = k % kStencilSide;
        }
        return o;
    }();
    return offsets;
}

} // namespace
} // namespace zorvane::fieldlines::detail
#endif

// From here to HWY_AFTER_NAMESPACE functions are compiled for the instruction set of the current
// pass, and HWY_NAMESPACE gives each pass its own name, so the copies do not collide. Code that
// uses vectors has to stay between the two.
HWY_BEFORE_NAMESPACE();
namespace zorvane::fieldlines::detail {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
constexpr std::size_t kPrefetchAhead = 4;
constexpr std::size_t kGroup = 4;

// The table rows of sources s .. s + kGroup - 1 (false unless all lie in the table),
// and those of the next group to fetch ahead (`elsewhere` for any that does not).
template <typename RowOf>
bool groupRows(const Source* sources, std::size_t s, std::size_t count, RowOf rowOf, const double* elsewhere,
               const double* (&rows)[kGroup], const double* (&ahead)[kGroup])
{
    for (std::size_t g = 0; g < kGroup; ++g) {
        rows[g] = rowOf(sources[s + g]);
        if (rows[g] == nullptr)
            return false;
    }
    for (std::size_t g = 0; g < kGroup; ++g) {
        const std::size_t a = s + kGroup + g;
        const double* row = a < count ? rowOf(sources[a]) : nullptr;
        ahead[g] = row != nullptr ? row : elsewhere;
    }
    return true;
}

void SumColumnImpl(const Source* sources, std::size_t count, std::int32_t column, std::int32_t firstRow,
                   int rows, double* phi)
{
    const D d;
    const int n = static_cast<int>(hn::Lanes(d));
    const int padded = (rows + n - 1) / n * n;
    const auto zero = hn::Zero(d);
    for (int k = 0; k < padded; k += n)
        hn::StoreU(zero, d, phi + k);
    const Tables& t = tables();
    const auto iota = hn::Iota(d, 0.0);

    // The table row a source in the table reads, from firstRow on.
    const auto rowOf = [&](const Source& o) -> const double* {
        const bool inTable = o.x >= 0 && o.y >= 0 && o.x <= kTableObjectMax && o.y <= kTableObjectMax;
        return inTable ? t.inverse(std::abs(o.x - column)) + (std::ptrdiff_t{firstRow} - o.y) : nullptr;
    };
    std::size_t s = 0;
    // Four sources' rows go into the sums at one load and store of them, in the
    // sources' order, so that every sum is formed as one source at a time forms it:
    // the loads and stores of the sums, not the rows, bounded the pace.
    for (; s + kGroup <= count; s += kGroup) {
        const double* rows4[kGroup];
        const double* ahead[kGroup];
        if (!groupRows(sources, s, count, rowOf, phi, rows4, ahead))
            break;
        double cs[kGroup];
        for (std::size_t g = 0; g < kGroup; ++g)
            cs[g] = sources[s + g].c;
        for (int k = 0; k < padded; k += n) {
            // Each row ahead is touched once a cache line.
            const std::size_t lane = static_cast<std::size_t>(k / n) & 1;
            for (std::size_t g = lane; g < kGroup; g += 2)
                hwy::Prefetch(ahead[g] + k);
            auto sum = hn::LoadU(d, phi + k);
            for (std::size_t g = 0; g < kGroup; ++g)
                sum = hn::Add(sum, hn::Mul(hn::Set(d, cs[g]), hn::LoadU(d, rows4[g] + k)));
            hn::StoreU(sum, d, phi + k);
        }
    }
    const double* one = s < count ? rowOf(sources[s]) : nullptr;
    for (; s < count; ++s) {
        const Source& o = sources[s];
        const auto c = hn::Set(d, o.c);
        // A later source's row is fetched while this one's is summed: the rows lie
        // anywhere in the table, and one row's sum is shorter than a fetch from memory.
        const double* next = s + 1 < count ? rowOf(sources[s + 1]) : nullptr;
        const double* ahead = s + kPrefetchAhead < count ? rowOf(sources[s + kPrefetchAhead]) : nullptr;
        const double* upcoming = ahead != nullptr ? ahead : phi;
        if (one != nullptr) {
            for (int k = 0; k < padded; k += n) {
                hwy::Prefetch(upcoming + k);
                hn::StoreU(hn::Add(hn::LoadU(d, phi + k), hn::Mul(c, hn::LoadU(d, one + k))), d, phi + k);
            }
        } else {
            // dy at row k: (o.y - firstRow) - k, exact.
            const double dx = static_cast<double>(std::int64_t{o.x} - column);
            const double dyFirst = static_cast<double>(std::int64_t{o.y} - firstRow);
            const auto dx2 = hn::Set(d, dx * dx);
            const auto unit = hn::Set(d, 1.0);
            for (int k = 0; k < padded; k += n) {
                const auto dy = hn::Sub(hn::Set(d, dyFirst - k), iota);
                const auto r2 = hn::Add(dx2, hn::Mul(dy, dy));
                const auto atPoint = hn::Eq(r2, hn::Zero(d));
                const auto inv = hn::IfThenZeroElse(atPoint, hn::Div(unit, hn::Sqrt(r2)));
                hn::StoreU(hn::Add(hn::LoadU(d, phi + k), hn::Mul(c, inv)), d, phi + k);
            }
        }
        one = next;
    }
}

// The field at the rows firstRow + 2 k, k = 0 .. rows - 1, of column `column`, into
// fx and fy: per pair, from the table's inv = 1 / r, fx += (c dx) inv^3 and fy +=
// (c dy) inv^3, each source in turn.
void SumEveryOtherRowImpl(const Source* sources, std::size_t count, std::int32_t column, std::int32_t firstRow,
                          int rows, double* fx, double* fy)
{
    const D d;
    const int n = static_cast<int>(hn::Lanes(d));
    const int padded = (rows + n - 1) / n * n;
    const auto zero = hn::Zero(d);
    for (int k = 0; k < padded; k += n) {
        hn::StoreU(zero, d, fx + k);
        hn::StoreU(zero, d, fy + k);
    }
    const EveryOtherRowTables& t = everyOtherRowTables();
    // dy at row k: (o.y - firstRow) - 2 k, exact.
    const auto iota2 = hn::Mul(hn::Iota(d, 0.0), hn::Set(d, 2.0));
    const auto step = hn::Set(d, 2.0 * n);
    const auto rowOf = [&](const Source& o) -> const double* {
        const bool inTable = o.x >= 0 && o.y >= 0 && o.x <= kTableObjectMax && o.y <= kTableObjectMax;
        return inTable ? t.inverse(std::abs(o.x - column), firstRow - o.y) : nullptr;
    };
    std::size_t s = 0;
    // Four sources at a time, as in SumColumnImpl's potential.
    for (; s + kGroup <= count; s += kGroup) {
        const double* rows4[kGroup];
        const double* ahead[kGroup];
        if (!groupRows(sources, s, count, rowOf, fx, rows4, ahead))
            break;
        double cs[kGroup];
        double cdxs[kGroup];
        double dyFirsts[kGroup];
        for (std::size_t g = 0; g < kGroup; ++g) {
            const Source& o = sources[s + g];
            cs[g] = o.c;
            cdxs[g] = o.c * static_cast<double>(std::int64_t{o.x} - column);
            dyFirsts[g] = static_cast<double>(std::int64_t{o.y} - firstRow);
        }
        for (int k = 0; k < padded; k += n) {
            const std::size_t lane = static_cast<std::size_t>(k / n) & 1;
            for (std::size_t g = lane; g < kGroup; g += 2)
                hwy::Prefetch(ahead[g] + k);
            auto sx = hn::LoadU(d, fx + k);
            auto sy = hn::LoadU(d, fy + k);
            const auto rowStep = hn::Add(iota2, hn::Set(d, 2.0 * k));
            for (std::size_t g = 0; g < kGroup; ++g) {
                const auto inv = hn::LoadU(d, rows4[g] + k);
                const auto inv3 = hn::Mul(hn::Mul(inv, inv), inv);
                const auto dy = hn::Sub(hn::Set(d, dyFirsts[g]), rowStep);
                sx = hn::Add(sx, hn::Mul(hn::Set(d, cdxs[g]), inv3));
                sy = hn::Add(sy, hn::Mul(hn::Mul(hn::Set(d, cs[g]), dy), inv3));
            }
            hn::StoreU(sx, d, fx + k);
            hn::StoreU(sy, d, fy + k);
        }
    }
    const double* one = s < count ? rowOf(sources[s]) : nullptr;
    for (; s < count; ++s) {
        const Source& o = sources[s];
        const double dx = static_cast<double>(std::int64_t{o.x} - column);
        const double dyFirst = static_cast<double>(std::int64_t{o.y} - firstRow);
        const auto c = hn::Set(d, o.c);
        // A later source's row is fetched while this one's is summed (see SumColumnImpl).
        const double* next = s + 1 < count ? rowOf(sources[s + 1]) : nullptr;
        const double* ahead = s + kPrefetchAhead < count ? rowOf(sources[s + kPrefetchAhead]) : nullptr;
        const double* upcoming = ahead != nullptr ? ahead : fx;
        auto dy = hn::Sub(hn::Set(d, dyFirst), iota2);
        if (one != nullptr) {
            const auto cdx = hn::Set(d, o.c * dx);
            for (int k = 0; k < padded; k += n) {
                hwy::Prefetch(upcoming + k);
                const auto inv = hn::LoadU(d, one + k);
                const auto inv3 = hn::Mul(hn::Mul(inv, inv), inv);
                hn::StoreU(hn::Add(hn::LoadU(d, fx + k), hn::Mul(cdx, inv3)), d, fx + k);
                hn::StoreU(hn::Add(hn::LoadU(d, fy + k), hn::Mul(hn::Mul(c, dy), inv3)), d, fy + k);
                dy = hn::Sub(dy, step);
            }
        } else {
            const auto dxv = hn::Set(d, dx);
            const auto dx2 = hn::Set(d, dx * dx);
            const auto unit = hn::Set(d, 1.0);
            for (int k = 0; k < padded; k += n) {
                const auto r2 = hn::Add(dx2, hn::Mul(dy, dy));
                const auto atPoint = hn::Eq(r2, hn::Zero(d));
                const auto inv = hn::IfThenZeroElse(atPoint, hn::Div(unit, hn::Sqrt(r2)));
                const auto cinv3 = hn::Mul(c, hn::IfThenZeroElse(atPoint, hn::Div(inv, r2)));
                hn::StoreU(hn::Add(hn::LoadU(d, fx + k), hn::Mul(dxv, cinv3)), d, fx + k);
                hn::StoreU(hn::Add(hn::LoadU(d, fy + k), hn::Mul(dy, cinv3)), d, fy + k);
                dy = hn::Sub(dy, step);
            }
        }
        one = next;
    }
}

// The band of one value (the vectors' rule, lane by lane).
inline std::int32_t bandOf(double value, double step, double inverseStep, double below, double top)
{
    const bool nan = std::isnan(value);
    const double v = nan ? 0.0 : value;
    // An estimate from the quotient, off by at most one; then exact against the
    // levels as they are formed.
    double b = std::min(std::max(std::floor(v * inverseStep) - below, 0.0), top);
    b += (b < top && (below + b + 1) * step <= v) ? 1 : 0;
    // With step 0.1 and below 0, the value 0.3 is estimated as 3, but 3 * 0.1 rounds to slightly
    // more than 0.3, so the band becomes 2.
    b -= (b > 0 && (below + b) * step > v) ? 1 : 0;
    return nan ? -1 : static_cast<std::int32_t>(b);
}

// Whole vectors first, then the tail through bandOf, so nothing past count is read or written. The
// two must keep the same operations in the same order, or a value's band would depend on its place
// in the array.
void LevelBandsImpl(const double* values, int count, double step, double below, std::int32_t levels,
                    std::int32_t* bands)
{
    const D d;
    const hn::Rebind<std::int32_t, D> di;
    const int n = static_cast<int>(hn::Lanes(d));
    const double inverseStep = 1 / step;
    const double top = levels;
    const auto vStep = hn::Set(d, step);
    const auto vInverse = hn::Set(d, inverseStep);
    const auto vBelow = hn::Set(d, below);
    const auto vTop = hn::Set(d, top);
    const auto zero = hn::Zero(d);
    const auto one = hn::Set(d, 1.0);
    int k = 0;
    for (; k + n <= count; k += n) {
        const auto raw = hn::LoadU(d, values + k);
        const auto nan = hn::IsNaN(raw);
        // NaN is replaced before Min and Max, whose answer for it differs between instruction
        // sets; the -1 is put in after the corrections, which would otherwise change it.
        const auto v = hn::IfThenZeroElse(nan, raw);
        auto b = hn::Min(hn::Max(hn::Sub(hn::Floor(hn::Mul(v, vInverse)), vBelow), zero), vTop);
        const auto up = hn::And(hn::Lt(b, vTop), hn::Le(hn::Mul(hn::Add(hn::Add(vBelow, b), one), vStep), v));
        b = hn::Add(b, hn::IfThenElseZero(up, one));
        const auto down = hn::And(hn::Gt(b, zero), hn::Gt(hn::Mul(hn::Add(vBelow, b), vStep), v));
        b = hn::Sub(b, hn::IfThenElseZero(down, one));
        b = hn::IfThenElse(nan, hn::Set(d, -1.0), b);
        hn::StoreU(hn::DemoteTo(di, b), di, bands + k);
    }
    for (; k < count; ++k)
        bands[k] = bandOf(values[k], step, inverseStep, below, top);
}

// Loads whole vectors up to s.count, hence the padded arrays; a padding source has c = 0 and adds
// nothing. Each lane keeps its own partial sum, so the last bits may vary with the vector width.
// There is no mask for a point on a source, where the quotient divides by zero.
double PotentialAtImpl(const PointSources& s, double px, double py)
{
    const D d;
    const std::size_t n = hn::Lanes(d);
    const auto x = hn::Set(d, px);
    const auto y = hn::Set(d, py);
    auto sum = hn::Zero(d);
    for (std::size_t k = 0; k < s.count; k += n) {
        const auto dx = hn::Sub(hn::LoadU(d, s.x + k), x);
        const auto dy = hn::Sub(hn::LoadU(d, s.y + k), y);
        const auto r2 = hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy));
        sum = hn::Add(sum, hn::Div(hn::LoadU(d, s.c + k), hn::Sqrt(r2)));
    }
    return hn::GetLane(hn::SumOfLanes(d, sum));
}

void FieldAtImpl(const PointSources& s, double px, double py, double& fx, double& fy, double& nearestSquared)
{
    const D d;
    const std::size_t n = hn::Lanes(d);
    const auto x = hn::Set(d, px);
    const auto y = hn::Set(d, py);
    auto sx = hn::Zero(d);
    auto sy = hn::Zero(d);
    // Stays infinite when there are no sources. Padding sources do take part, but at 1e100 they
    // lose to real ones.
    auto nearest = hn::Set(d, std::numeric_limits<double>::infinity());
    for (std::size_t k = 0; k < s.count; k += n) {
        const auto dx = hn::Sub(hn::LoadU(d, s.x + k), x);
        const auto dy = hn::Sub(hn::LoadU(d, s.y + k), y);
        const auto r2 = hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy));
        // r^3 as sqrt(r2) * r2. For a source at 1e100 this is about 1e300, still below the largest
        // double, so padding yields zero and not NaN.
        const auto q = hn::Div(hn::LoadU(d, s.c + k), hn::Mul(hn::Sqrt(r2), r2));
        sx = hn::Add(sx, hn::Mul(dx, q));
        sy = hn::Add(sy, hn::Mul(dy, q));
        nearest = hn::Min(nearest, r2);
    }
    fx = hn::GetLane(hn::SumOfLanes(d, sx));
    fy = hn::GetLane(hn::SumOfLanes(d, sy));
    nearestSquared = hn::GetLane(hn::MinOfLanes(d, nearest));
}

void SubtractSourcesImpl(const Source* sources, const std::uint32_t* index, std::size_t count, std::int32_t i0,
                         std::int32_t j0, std::int32_t spacing, double* fx, double* fy)
{
    const D d;
    const std::size_t n = hn::Lanes(d);
    const auto x0 = hn::Set(d, static_cast<double>(i0));
    const auto y0 = hn::Set(d, static_cast<double>(j0));
    const auto apart = hn::Set(d, static_cast<double>(spacing));
    const StencilOffsets& offsets = stencilOffsets();
    for (std::size_t k = 0; k < kStencilPadded; k += n) {
        // The points' coordinates, exact (whole numbers).
        const auto px = hn::Add(x0, hn::Mul(apart, hn::LoadU(d, offsets.a + k)));
        const auto py = hn::Add(y0, hn::Mul(apart, hn::LoadU(d, offsets.b + k)));
        auto sx = hn::LoadU(d, fx + k);
        auto sy = hn::LoadU(d, fy + k);
        for (std::size_t t = 0; t < count; ++t) {
            const Source& s = sources[index[t]];
            const auto dx = hn::Sub(hn::Set(d, static_cast<double>(s.x)), px);
            const auto dy = hn::Sub(hn::Set(d, static_cast<double>(s.y)), py);
            const auto r2 = hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy));
            const auto q = hn::Div(hn::Set(d, s.c), hn::Mul(hn::Sqrt(r2), r2));
            const auto atPoint = hn::Eq(r2, hn::Zero(d));
            sx = hn::IfThenElse(atPoint, sx, hn::Sub(sx, hn::Mul(dx, q)));
            sy = hn::IfThenElse(atPoint, sy, hn::Sub(sy, hn::Mul(dy, q)));
        }
        hn::StoreU(sx, d, fx + k);
        hn::StoreU(sy, d, fy + k);
    }
}

} // namespace HWY_NAMESPACE
} // namespace zorvane::fieldlines::detail
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvane::fieldlines::detail {

HWY_EXPORT(SumColumnImpl);
HWY_EXPORT(PotentialAtImpl);
HWY_EXPORT(FieldAtImpl);
HWY_EXPORT(LevelBandsImpl);
HWY_EXPORT(SubtractSourcesImpl);
HWY_EXPORT(SumEveryOtherRowImpl);

ColumnScratch::ColumnScratch()
{
    // One block for the three rows, 3 * 544 doubles, left unset because each sum clears what it
    // uses. It has to be released by Highway's matching call.
    m_rows = static_cast<double*>(hwy::AllocateAlignedBytes(3 * kRowCapacity * sizeof(double), nullptr, nullptr));
    if (m_rows == nullptr)
        std::abort();
}

ColumnScratch::~ColumnScratch()
{
    hwy::FreeAlignedBytes(m_rows, nullptr, nullptr);
}

void sumColumn(std::span<const Source> sources, std::int32_t column, std::int32_t firstRow, int rows, double* phi,
               ColumnScratch& scratch)
{
    double* sums = scratch.row(0);
    HWY_DYNAMIC_DISPATCH(SumColumnImpl)(sources.data(), sources.size(), column, firstRow, rows, sums);
    std::copy(sums, sums + rows, phi);
}

void levelBands(const double* values, int count, double step, double below, std::int32_t levels,
                std::int32_t* bands)
{
    HWY_DYNAMIC_DISPATCH(LevelBandsImpl)(values, count, step, below, levels, bands);
}

void subtractSources(const Source* sources, const std::uint32_t* index, std::size_t count, std::int32_t i0,
                     std::int32_t j0, std::int32_t spacing, double* fx, double* fy)
{
    HWY_DYNAMIC_DISPATCH(SubtractSourcesImpl)(sources, index, count, i0, j0, spacing, fx, fy);
}

void sumColumnEveryOtherRow(std::span<const Source> sources, std::int32_t column, std::int32_t firstRow, int rows,
                            double* fx, double* fy, ColumnScratch& scratch)
{
    double* sx = scratch.row(1);
    double* sy = scratch.row(2);
    HWY_DYNAMIC_DISPATCH(SumEveryOtherRowImpl)(sources.data(), sources.size(), column, firstRow, rows, sx, sy);
    std::copy(sx, sx + rows, fx);
    std::copy(sy, sy + rows, fy);
}

void prepareTables()
{
    (void)tables();
    (void)everyOtherRowTables();
}

double potentialAt(const PointSources& s, double px, double py)
{
    return HWY_DYNAMIC_DISPATCH(PotentialAtImpl)(s, px, py);
}

void fieldAt(const PointSources& s, double px, double py, double& fx, double& fy, double& nearestSquared)
{
    HWY_DYNAMIC_DISPATCH(FieldAtImpl)(s, px, py, fx, fy, nearestSquared);
}

} // namespace zorvane::fieldlines::detail
#endif
