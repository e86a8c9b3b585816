#pragma once

#include "fieldlines/geometry.h"
#include "fieldlines/sources.h"

#include <span>
#include <vector>

namespace zorvane::fieldlines {

// The potential Phi = sum c / |o - p| at the grid's cells, in double precision,
// indexed [column][row] like the field grid: 501 x 501 values, NaN at every cell
// that holds an object (whatever its strength) and at every cell outside the window.
class PotentialGrid {
public:
    static constexpr int kSize = field::kGridSize;

    // All NaN, over the window 0 x 0.
    PotentialGrid();

    double at(int column, int row) const
    {
        return m_values[static_cast<std::size_t>(column) * kSize + static_cast<std::size_t>(row)];
    }
    // Column after column, rows within a column: what `--potential-npy` writes.
    std::span<const double> values() const { return m_values; }
    const Window& window() const { return m_window; }

    // Phi over the window's cells, into this grid's storage (a program that keeps
    // one grid spares itself 2 MB of fresh memory per computation). Uses this thread
    // and, for many objects, one helper.
    void compute(const Sources& sources, const Window& window);
    // From Phi of the sources before (whose object points were `pointsBefore`) to
    // Phi of `now` over the same window, where `changes` are the sources taken out
    // (with -c) and put in: their sums are added to the grid's, and the cells an
    // object left are summed anew. Within rounding of compute(now), not equal to it.
    // `scratch` is working memory.
    void applyChanges(std::span<const Source> changes, const Sources& now, std::span<const Point> pointsBefore,
                      std::vector<double>& scratch);

private:
    // compute() around its sums: the window set and the cells outside it NaN; then
    // NaN at the objects.
    void prepare(const Window& window);
    void markObjects(const Sources& sources);

    std::vector<double> m_values;
    Window m_window{0, 0};
};

// Builds the table the grids are summed through (about 5 MB, some milliseconds);
// the program may call it at start so that the first computation does not pay for
// it. Safe to call more than once and from any thread.
void prepareGrids();

// A new grid with Phi over the window's cells (see PotentialGrid::compute).
PotentialGrid potentialGrid(const Sources& sources, const Window& window);

} // namespace zorvane::fieldlines
