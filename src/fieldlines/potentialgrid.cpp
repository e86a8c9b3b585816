#include "fieldlines/potentialgrid.h"

#include "fieldlines/gridkernel.h"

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

PotentialGrid potentialGrid(const Sources& sources, const Window& window)
{
    PotentialGrid grid;
    grid.m_window = {window.lastColumn(), window.lastRow()};
    std::vector<detail::ColumnSource> columnSources;
    for (const Source& s : sources.sources())
        columnSources.push_back({s.x, s.y, s.c});
    detail::sumGrid(columnSources, 0, grid.m_window.bndx, 0, grid.m_window.bndy, {.phi = grid.m_values.data()},
                    PotentialGrid::kSize);
    for (const Point& o : sources.objectPoints()) {
        if (grid.m_window.contains(o))
            grid.m_values[static_cast<std::size_t>(o.x) * PotentialGrid::kSize + static_cast<std::size_t>(o.y)] = kNaN;
    }
    return grid;
}

} // namespace zorvane::fieldlines
