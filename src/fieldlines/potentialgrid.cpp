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

void PotentialGrid::markObjects(const Sources& sources)
{
    for (const Point& o : sources.objectPoints()) {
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
