#include "fieldlines/potentialgrid.h"

#include "fieldlines/gridkernel.h"

#include <algorithm>
#include <limits>

namespace zorvane::fieldlines {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

void prepareGrids()
{
    detail::prepareTables();
}

PotentialGrid::PotentialGrid() : m_values(static_cast<std::size_t>(kSize) * kSize, kNaN) {}

void PotentialGrid::prepare(const Window& window)
{
    m_window = {window.lastColumn(), window.lastRow()};
    const auto rows = static_cast<std::size_t>(m_window.bndy) + 1;
    for (int i = 0; i < kSize; ++i) {
        double* column = m_values.data() + static_cast<std::size_t>(i) * kSize;
        // Outside the window; the window's cells are all written by the sums.
        std::fill(column + (i <= m_window.bndx ? rows : 0), column + kSize, kNaN);
    }
}

void PotentialGrid::compute(const Sources& sources, const Window& window)
{
    prepare(window);
    detail::sumGrid(sources.sources(), 0, m_window.bndx, 0, m_window.bndy, m_values.data(), kSize);
    markObjects(sources);
}

void PotentialGrid::applyChanges(std::span<const Source> changes, const Sources& now,
                                 std::span<const Point> pointsBefore, std::vector<double>& scratch)
{
    scratch.resize(m_values.size());
    detail::sumGrid(changes, 0, m_window.bndx, 0, m_window.bndy, scratch.data(), kSize);
    const auto rows = static_cast<std::size_t>(m_window.bndy) + 1;
    for (int i = 0; i <= m_window.bndx; ++i) {
        const std::size_t column = static_cast<std::size_t>(i) * kSize;
        for (std::size_t j = 0; j < rows; ++j)
            m_values[column + j] += scratch[column + j];
    }
    // An object's cell holds NaN, which the sums cannot bring back.
    const auto points = now.objectPoints(); // sorted by x, then y
    const auto before = [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    for (const Point& p : pointsBefore) {
        if (m_window.contains(p) && !std::binary_search(points.begin(), points.end(), p, before))
            m_values[static_cast<std::size_t>(p.x) * kSize + static_cast<std::size_t>(p.y)] = now.potential(p);
    }
    markObjects(now);
}

void PotentialGrid::markObjects(const Sources& sources)
{
    for (const Point& o : sources.objectPoints()) {
        // Objects may lie outside the window, where the index would miss the window's cells or
        // even the storage.
        if (m_window.contains(o))
            m_values[static_cast<std::size_t>(o.x) * kSize + static_cast<std::size_t>(o.y)] = kNaN;
    }
}

PotentialGrid potentialGrid(const Sources& sources, const Window& window)
{
    PotentialGrid grid;
    grid.compute(sources, window);
    return grid;
}

} // namespace zorvane::fieldlines
