#pragma once

#include "fieldlines/fieldmodel.h"
#include "fieldlines/potentialgrid.h"
#include "fieldlines/sources.h"

#include <vector>

namespace zorvane::fieldlines {

// The grids of one computation kept for the next while an object is dragged: from
// one frame to the next a source or two move, and taking their old contributions
// out and putting the new ones in sums some thousand times fewer pairs than the
// whole grids. The grids so brought up to date stay within rounding of the full
// sums (every kMostUpdates they are summed in full again), so lines and levels
// traced from them differ from the full computation's by far less than a pixel:
// for frames shown in passing, not for what is kept or written.
class DragGrids {
public:
    // Sources that differ from the last computation's beyond this are summed in full.
    static constexpr std::size_t kMostChanged = 4;
    static constexpr int kMostUpdates = 64;

    // Brings the potential (when asked) and the field lines' grid (when asked and
    // the model takes one) to `sources` over `window`.
    void update(const Sources& sources, const Window& window, bool potential, bool field);

    const PotentialGrid& potential() const { return m_potential; }
    // Null when the model sums all sources directly.
    const FarFieldGrid* field() const { return m_fieldValid ? &m_field : nullptr; }
    // How the last update was done, for the tests.
    bool lastUpdateWasFull() const { return m_lastFull; }

private:
    std::vector<Source> m_sources;
    std::vector<Point> m_objectPoints;
    Window m_window{-1, -1};
    bool m_potentialValid = false;
    bool m_fieldValid = false;
    int m_updates = 0;
    bool m_lastFull = true;
    PotentialGrid m_potential;
    FarFieldGrid m_field;
    FarFieldGrid m_fieldChanges;
    std::vector<double> m_scratch;
};

} // namespace zorvane::fieldlines
