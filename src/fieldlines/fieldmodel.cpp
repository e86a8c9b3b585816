#include "fieldlines/fieldmodel.h"

#include "fieldlines/gridkernel.h"
#include "fieldlines/potentialgrid.h"
#include "pool/pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <cmath>
#include <limits>

namespace zorvane::fieldlines {

namespace {

// Weights of the cubic through the nodes -1, 0, 1, 2 at t in [0, 1).
std::array<double, 4> cubicWeights(double t)
{
    constexpr double kSixth = 1.0 / 6;
    const double a = t + 1;
    const double b = t - 1;
    const double c = t - 2;
    const double tb = t * b;
    const double ac = a * c;
    return {-tb * c * kSixth, ac * b * 0.5, -ac * t * 0.5, tb * a * kSixth};
}

bool g_forceDirect = false;

constexpr std::uint8_t kNotMade = 0;
constexpr std::uint8_t kBeingMade = 1;
constexpr std::uint8_t kMade = 2;

// x / kBlockPixels and x / kSpacing exactly (powers of two), without a division's
// latency.
constexpr double kInverseBlock = 1.0 / FieldModel::kBlockPixels;
constexpr double kInverseSpacing = 1.0 / FieldModel::kSpacing;
static_assert((FieldModel::kBlockPixels & (FieldModel::kBlockPixels - 1)) == 0);
static_assert((FieldModel::kSpacing & (FieldModel::kSpacing - 1)) == 0);

// Rounds toward minus infinity where C++ division rounds toward zero: floorDiv(-1, 8) is -1 and
// floorDiv(-9, 8) is -2. b must be positive.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

struct FieldModel::Storage {
    FarFieldGrid grid;
    std::vector<BlockNear> near;
    std::vector<std::uint32_t> nearIndex;
    // The near sources of each block again, as padded arrays for the vectorised sum.
    std::vector<double> nearX;
    std::vector<double> nearY;
    std::vector<double> nearC;
    // Per block, its far field (see kStencilValues) at far[block * 2 kStencilValues],
    // written when the block is first used. Allocated once at the largest size and
    // never cleared: only the blocks used touch its pages.
    std::unique_ptr<double[]> far;
    // Per block: kNotMade, kBeingMade (by one thread, the others wait for it) or kMade.
    std::unique_ptr<std::atomic<std::uint8_t>[]> state;
};

namespace {
constexpr std::size_t kMostBlocks = (field::kLastCell / FieldModel::kBlockPixels + 1) *
                                    (field::kLastCell / FieldModel::kBlockPixels + 1);
// The near sources of a block are summed in whole vectors of at most this many.
constexpr std::size_t kNearPadding = 8;
static_assert(kNearPadding <= detail::kPointPadding);
} // namespace

FieldModel::FieldModel(const Sources& sources, const Window& window) : FieldModel(sources, window, nullptr) {}

FieldModel::FieldModel(const Sources& sources, const Window& window, PotentialGrid* potential)
    : FieldModel(sources, window, potential, nullptr)
{
}

FieldModel::FieldModel(const Sources& sources, const Window& window, const FarFieldGrid& grid)
    : FieldModel(sources, window, nullptr, &grid)
{
}

bool FieldModel::usesGrid(std::size_t sources)
{
    return sources > kDirectSources && !g_forceDirect;
}

namespace {

// The grid points of a model over `window`: kGridFirst .. kBlock * blocks + 1 on
// each axis, in grid cells.
void gridShape(const Window& window, int kGridFirst, int& blocksX, int& blocksY, int& columns, int& points)
{
    blocksX = window.lastColumn() / FieldModel::kBlockPixels + 1;
    blocksY = window.lastRow() / FieldModel::kBlockPixels + 1;
    columns = FieldModel::kBlock * blocksX + 1 - kGridFirst + 1;
    points = FieldModel::kBlock * blocksY + 1 - kGridFirst + 1;
}

} // namespace

void FieldModel::sumGrid(std::span<const Source> sources, const Window& window, FarFieldGrid& grid)
{
    int blocksX = 0;
    int blocksY = 0;
    gridShape(window, kGridFirst, blocksX, blocksY, grid.columns, grid.points);
    // Every value is written by the sums.
    const std::size_t size = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.points);
    if (grid.x.size() < size) {
        grid.x.resize(size);
        grid.y.resize(size);
    }
    detail::sumFieldEveryOtherPoint(sources, kSpacing * kGridFirst, grid.columns, kSpacing * kGridFirst,
                                    grid.points, grid.x.data(), grid.y.data(), static_cast<std::size_t>(grid.points));
}

FieldModel::FieldModel(const Sources& sources, const Window& window, PotentialGrid* potential,
                       const FarFieldGrid* grid)
    : m_sources(sources)
{
    if (potential)
        potential->compute(sources, window);
    const auto all = sources.sources();
    if (!usesGrid(all.size()))
        return;
    m_storage = pool::shared().take<Storage>();
    Storage& st = *m_storage;
    int columns = 0;
    gridShape(window, kGridFirst, m_blocksX, m_blocksY, columns, m_gridPoints);
    const std::size_t size = static_cast<std::size_t>(columns) * static_cast<std::size_t>(m_gridPoints);
    if (grid != nullptr && grid->columns == columns && grid->points == m_gridPoints && grid->x.size() >= size)
        st.grid = *grid;
    else
        sumGrid(all, window, st.grid);

    // A source is near a block when it lies within kFarMargin (on either axis) of the
    // points the block's interpolation reads, kBlockPixels bx - kSpacing .. kBlockPixels
    // (bx + 1) + kSpacing. Each block's list is in the sources' order.
    const std::size_t blocks = static_cast<std::size_t>(m_blocksX) * static_cast<std::size_t>(m_blocksY);
    const auto blockRange = [](std::int32_t v, int count, int& lo, int& hi) {
        lo = static_cast<int>(std::max<std::int64_t>(
            0, -floorDiv(-(std::int64_t{v} - (kBlockPixels + kSpacing) - kFarMargin), kBlockPixels))); // ceil
        hi = static_cast<int>(
            std::min<std::int64_t>(count - 1, floorDiv(std::int64_t{v} + kSpacing + kFarMargin, kBlockPixels)));
    };
    const auto forEachBlock = [&](auto visit) {
        for (std::size_t k = 0; k < all.size(); ++k) {
            int bx0 = 0;
            int bx1 = 0;
            int by0 = 0;
            int by1 = 0;
            blockRange(all[k].x, m_blocksX, bx0, bx1);
            blockRange(all[k].y, m_blocksY, by0, by1);
            for (int bx = bx0; bx <= bx1; ++bx)
                for (int by = by0; by <= by1; ++by)
                    visit(static_cast<std::size_t>(bx * m_blocksY + by), static_cast<std::uint32_t>(k));
        }
    };
    st.near.assign(blocks, {});
    forEachBlock([&](std::size_t b, std::uint32_t) { ++st.near[b].count; });
    std::uint32_t first = 0;
    std::uint32_t firstPadded = 0;
    for (BlockNear& near : st.near) {
        near.first = first;
        near.firstPadded = firstPadded;
        near.countPadded = static_cast<std::uint32_t>((near.count + kNearPadding - 1) / kNearPadding * kNearPadding);
        first += near.count;
        firstPadded += near.countPadded;
        near.count = 0;
    }
    st.nearIndex.resize(first);
    // Far-away sources of no strength fill the vectors.
    st.nearX.assign(firstPadded, detail::kFarAway);
    st.nearY.assign(firstPadded, detail::kFarAway);
    st.nearC.assign(firstPadded, 0.0);
    forEachBlock([&](std::size_t b, std::uint32_t k) {
        BlockNear& near = st.near[b];
        st.nearX[near.firstPadded + near.count] = all[k].x;
        st.nearY[near.firstPadded + near.count] = all[k].y;
        st.nearC[near.firstPadded + near.count] = all[k].c;
        st.nearIndex[near.first + near.count++] = k;
    });
    if (!st.far) {
        st.far.reset(new double[kMostBlocks * 2 * kStencilValues]);
        st.state = std::make_unique<std::atomic<std::uint8_t>[]>(kMostBlocks);
    }
    for (std::size_t b = 0; b < blocks; ++b)
        st.state[b].store(kNotMade, std::memory_order_relaxed);
}

FieldModel::~FieldModel()
{
    pool::shared().give(std::move(m_storage));
}

void FieldModel::forceDirect(bool direct)
{
    // Read only in the constructor, so models already made keep their mode.
    g_forceDirect = direct;
}

const double* FieldModel::blockFar(int bx, int by) const
{
    Storage& st = *m_storage;
    const std::size_t b = static_cast<std::size_t>(bx * m_blocksY + by);
    double* out = st.far.get() + b * 2 * kStencilValues;
    std::atomic<std::uint8_t>& state = st.state[b];
    if (state.load(std::memory_order_acquire) == kMade)
        return out;
    std::uint8_t expected = kNotMade;
    if (!state.compare_exchange_strong(expected, kBeingMade, std::memory_order_acquire)) {
        // Another thread makes it, in about a microsecond.
        while (state.load(std::memory_order_acquire) != kMade)
            std::this_thread::yield();
        return out;
    }
    alignas(64) double fx[kStencilValues];
    alignas(64) double fy[kStencilValues];
    for (int a = 0; a < kStencil; ++a) {
        const int i = kBlock * bx - 1 + a;
        const std::size_t column = static_cast<std::size_t>(i - kGridFirst) * static_cast<std::size_t>(m_gridPoints);
        for (int c = 0; c < kStencil; ++c) {
            const std::size_t g = column + static_cast<std::size_t>(kBlock * by - 1 + c - kGridFirst);
            fx[a * kStencil + c] = st.grid.x[g];
            fy[a * kStencil + c] = st.grid.y[g];
        }
    }
    // The grid's own values for the padding: anything finite.
    std::fill(fx + kStencil * kStencil, fx + kStencilValues, 0.0);
    std::fill(fy + kStencil * kStencil, fy + kStencilValues, 0.0);
    const BlockNear& near = st.near[b];
    detail::subtractSources(m_sources.sources().data(), st.nearIndex.data() + near.first, near.count,
                            kBlockPixels * bx - kSpacing, kBlockPixels * by - kSpacing, kSpacing, fx, fy);
    // Each point's two components side by side: a step's 16 points then lie in 4
    // runs of 64 bytes rather than 8 of 32, and the tracing waited on those reads.
    for (int k = 0; k < kStencilValues; ++k) {
        out[2 * k] = fx[k];
        out[2 * k + 1] = fy[k];
    }
    state.store(kMade, std::memory_order_release);
    return out;
}

Vec2 FieldModel::field(Point p, double& nearestSquared) const
{
    if (!usesGrid())
        return m_sources.field(p, nearestSquared);
    // In grid cells (a division by kSpacing, a power of two: exact).
    const double u = p.x * kInverseSpacing;
    const double v = p.y * kInverseSpacing;
    if (!(u >= 0 && v >= 0 && u < kBlock * m_blocksX && v < kBlock * m_blocksY))
        return m_sources.field(p, nearestSquared);
    const double ci = std::floor(u);
    const double cj = std::floor(v);
    const int bx = static_cast<int>(ci) / kBlock;
    const int by = static_cast<int>(cj) / kBlock;
    const double* far = blockFar(bx, by);
    const auto wx = cubicWeights(u - ci);
    const auto wy = cubicWeights(v - cj);
    // Node m of the cubic in x is stencil column (ci - kBlock bx) + m.
    const int li = static_cast<int>(ci) - kBlock * bx;
    const int lj = static_cast<int>(cj) - kBlock * by;
    Vec2 f;
    for (int m = 0; m < 4; ++m) {
        const double* column = far + 2 * ((li + m) * kStencil + lj);
        double sx = 0;
        double sy = 0;
        for (int n = 0; n < 4; ++n) {
            sx += wy[static_cast<std::size_t>(n)] * column[2 * n];
            sy += wy[static_cast<std::size_t>(n)] * column[2 * n + 1];
        }
        f.x += wx[static_cast<std::size_t>(m)] * sx;
        f.y += wx[static_cast<std::size_t>(m)] * sy;
    }
    const Storage& st = *m_storage;
    const BlockNear& near = st.near[static_cast<std::size_t>(bx * m_blocksY + by)];
    Vec2 nearF;
    detail::fieldAt({st.nearX.data() + near.firstPadded, st.nearY.data() + near.firstPadded,
                     st.nearC.data() + near.firstPadded, near.countPadded},
                    p.x, p.y, nearF.x, nearF.y, nearestSquared);
    // Every other source lies more than kFarMargin away.
    nearestSquared = std::min(nearestSquared, double{kFarMargin} * kFarMargin);
    const Vec2 total = f + nearF;
    // Where the near sources cancel most of the far ones' field (around a point where
    // F vanishes), the interpolation's error would turn F's direction: sum exactly.
    if (dot(total, total) < kCancellation * kCancellation * dot(f, f))
        return m_sources.field(p, nearestSquared);
    return total;
}

std::ptrdiff_t FieldModel::sourceWithin(Point p, double distance, double sign) const
{
    const auto all = m_sources.sources();
    std::ptrdiff_t best = -1;
    double bestR2 = distance * distance;
    const auto consider = [&](std::size_t k) {
        const double dx = all[k].x - p.x;
        const double dy = all[k].y - p.y;
        const double r2 = dx * dx + dy * dy;
        // The limit is inclusive, and of two sources equally near the later index wins. Both
        // branches below visit indices in rising order, so they settle ties alike. A source with c
        // = 0 never matches.
        if (r2 <= bestR2 && all[k].c * sign > 0) {
            best = static_cast<std::ptrdiff_t>(k);
            bestR2 = r2;
        }
    };
    const double fbx = std::floor(p.x * kInverseBlock);
    const double fby = std::floor(p.y * kInverseBlock);
    // The near list is enough only up to kFarMargin, since a source missing from it is farther
    // than that from p. Longer distances, and points outside the blocks, need the scan of all
    // sources.
    if (usesGrid() && distance <= kFarMargin && fbx >= 0 && fby >= 0 && fbx < m_blocksX && fby < m_blocksY) {
        const Storage& st = *m_storage;
        const BlockNear& near = st.near[static_cast<std::size_t>(static_cast<int>(fbx) * m_blocksY + static_cast<int>(fby))];
        for (std::uint32_t k = near.first; k < near.first + near.count; ++k)
            consider(st.nearIndex[k]);
    } else {
        for (std::size_t k = 0; k < all.size(); ++k)
            consider(k);
    }
    return best;
}

} // namespace zorvane::fieldlines
