#include "fieldlines/fieldmodel.h"

#include "fieldlines/gridkernel.h"

#include <array>
#include <cmath>
#include <limits>

namespace zorvane::fieldlines {

namespace {

// Weights of the cubic through the nodes -1, 0, 1, 2 at t in [0, 1).
std::array<double, 4> cubicWeights(double t)
{
    const double a = t + 1;
    const double b = t - 1;
    const double c = t - 2;
    return {-t * b * c / 6, a * b * c / 2, -a * t * c / 2, a * t * b / 6};
}

// One source's field at p, and its squared distance.
Vec2 sourceField(const Source& s, Point p, double& r2)
{
    const double dx = s.x - p.x;
    const double dy = s.y - p.y;
    r2 = dx * dx + dy * dy;
    const double q = s.c / (std::sqrt(r2) * r2);
    return {dx * q, dy * q};
}

bool g_forceDirect = false;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

FieldModel::FieldModel(const Sources& sources, const Window& window) : m_sources(sources)
{
    const auto all = sources.sources();
    if (all.size() <= kDirectSources || g_forceDirect)
        return;
    m_blocksX = window.lastColumn() / kBlock + 1;
    m_blocksY = window.lastRow() / kBlock + 1;
    const int lastX = kBlock * m_blocksX + 1;
    const int lastY = kBlock * m_blocksY + 1;
    m_gridPoints = lastY - kGridFirst + 1;
    const std::size_t size = static_cast<std::size_t>(lastX - kGridFirst + 1) * static_cast<std::size_t>(m_gridPoints);
    m_gridX.assign(size, 0.0);
    m_gridY.assign(size, 0.0);
    detail::sumGrid(all, kGridFirst, lastX, kGridFirst, lastY, {.fx = m_gridX.data(), .fy = m_gridY.data()},
                    static_cast<std::size_t>(m_gridPoints));

    // A source is near a block when it lies within kFarMargin (on either axis) of the
    // points the block's interpolation reads, 8 bx - 1 .. 8 bx + 9.
    const std::size_t blocks = static_cast<std::size_t>(m_blocksX) * static_cast<std::size_t>(m_blocksY);
    std::vector<std::vector<std::uint32_t>> lists(blocks);
    const auto blockRange = [](std::int32_t v, int count, int& lo, int& hi) {
        lo = static_cast<int>(std::max<std::int64_t>(
            0, -floorDiv(-(std::int64_t{v} - (kBlock + 1) - kFarMargin), kBlock))); // ceil
        hi = static_cast<int>(std::min<std::int64_t>(count - 1, floorDiv(std::int64_t{v} + 1 + kFarMargin, kBlock)));
    };
    for (std::size_t k = 0; k < all.size(); ++k) {
        int bx0 = 0;
        int bx1 = 0;
        int by0 = 0;
        int by1 = 0;
        blockRange(all[k].x, m_blocksX, bx0, bx1);
        blockRange(all[k].y, m_blocksY, by0, by1);
        for (int bx = bx0; bx <= bx1; ++bx)
            for (int by = by0; by <= by1; ++by)
                lists[static_cast<std::size_t>(bx * m_blocksY + by)].push_back(static_cast<std::uint32_t>(k));
    }
    m_near.resize(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        m_near[b] = {static_cast<std::uint32_t>(m_nearIndex.size()), static_cast<std::uint32_t>(lists[b].size())};
        m_nearIndex.insert(m_nearIndex.end(), lists[b].begin(), lists[b].end());
    }
    m_farSlot.assign(blocks, -1);
}

void FieldModel::forceDirect(bool direct)
{
    g_forceDirect = direct;
}

const double* FieldModel::blockFar(int bx, int by) const
{
    const std::size_t b = static_cast<std::size_t>(bx * m_blocksY + by);
    constexpr std::size_t kValues = 2 * kStencil * kStencil;
    if (m_farSlot[b] < 0) {
        m_farSlot[b] = static_cast<std::int32_t>(m_far.size() / kValues);
        m_far.resize(m_far.size() + kValues);
        double* out = m_far.data() + static_cast<std::size_t>(m_farSlot[b]) * kValues;
        const BlockNear& near = m_near[b];
        const auto all = m_sources.sources();
        for (int a = 0; a < kStencil; ++a) {
            const int i = kBlock * bx - 1 + a;
            for (int c = 0; c < kStencil; ++c) {
                const int j = kBlock * by - 1 + c;
                const std::size_t g = static_cast<std::size_t>(i - kGridFirst) * static_cast<std::size_t>(m_gridPoints) +
                                      static_cast<std::size_t>(j - kGridFirst);
                double fx = m_gridX[g];
                double fy = m_gridY[g];
                for (std::uint32_t k = near.first; k < near.first + near.count; ++k) {
                    const Source& s = all[m_nearIndex[k]];
                    if (s.x == i && s.y == j)
                        continue; // the grid leaves a source out at its own point
                    double r2 = 0;
                    const Vec2 f = sourceField(s, {static_cast<double>(i), static_cast<double>(j)}, r2);
                    fx -= f.x;
                    fy -= f.y;
                }
                out[2 * (a * kStencil + c)] = fx;
                out[2 * (a * kStencil + c) + 1] = fy;
            }
        }
    }
    return m_far.data() + static_cast<std::size_t>(m_farSlot[b]) * kValues;
}

Vec2 FieldModel::nearField(int bx, int by, Point p, double& nearestSquared) const
{
    const BlockNear& near = m_near[static_cast<std::size_t>(bx * m_blocksY + by)];
    const auto all = m_sources.sources();
    Vec2 f;
    // Every other source lies more than kFarMargin away.
    nearestSquared = double{kFarMargin} * kFarMargin;
    for (std::uint32_t k = near.first; k < near.first + near.count; ++k) {
        double r2 = 0;
        const Vec2 g = sourceField(all[m_nearIndex[k]], p, r2);
        f = f + g;
        nearestSquared = std::min(nearestSquared, r2);
    }
    return f;
}

Vec2 FieldModel::field(Point p, double& nearestSquared) const
{
    if (!usesGrid())
        return m_sources.field(p, nearestSquared);
    const double fbx = std::floor(p.x / kBlock);
    const double fby = std::floor(p.y / kBlock);
    if (!(fbx >= 0 && fby >= 0 && fbx < m_blocksX && fby < m_blocksY))
        return m_sources.field(p, nearestSquared);
    const int bx = static_cast<int>(fbx);
    const int by = static_cast<int>(fby);
    const double* far = blockFar(bx, by);
    const double ci = std::floor(p.x);
    const double cj = std::floor(p.y);
    const auto wx = cubicWeights(p.x - ci);
    const auto wy = cubicWeights(p.y - cj);
    // Node m of the cubic in x is stencil column (ci - 8 bx) + m.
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
    const Vec2 total = f + nearField(bx, by, p, nearestSquared);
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
        if (r2 <= bestR2 && all[k].c * sign > 0) {
            best = static_cast<std::ptrdiff_t>(k);
            bestR2 = r2;
        }
    };
    const double fbx = std::floor(p.x / kBlock);
    const double fby = std::floor(p.y / kBlock);
    if (usesGrid() && distance <= kFarMargin && fbx >= 0 && fby >= 0 && fbx < m_blocksX && fby < m_blocksY) {
        const BlockNear& near = m_near[static_cast<std::size_t>(static_cast<int>(fbx) * m_blocksY + static_cast<int>(fby))];
        for (std::uint32_t k = near.first; k < near.first + near.count; ++k)
            consider(m_nearIndex[k]);
    } else {
        for (std::size_t k = 0; k < all.size(); ++k)
            consider(k);
    }
    return best;
}

} // namespace zorvane::fieldlines
