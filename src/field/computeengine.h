#pragma once

#include "field/fieldkernel.h"
#include "field/fieldstate.h"
#include "field/inversecubetable.h"
#include "objects/objecttable.h"
#include "platform/controls.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

namespace zorvane::field {

// The part of the grid a computation covers: columns 0..lastColumn, rows 0..lastRow.
struct Window {
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
};

// Owns what the fast computation keeps for the program's life: the 1 / r^3 table
// and one helper thread, so that a computation neither allocates nor starts a
// thread. The calling thread and the helper take the window's columns one at a time
// from a shared counter, so a busier processor does fewer; results do not depend on
// who computed a column.
class ComputeEngine {
public:
    ComputeEngine();
    ~ComputeEngine();
    ComputeEngine(const ComputeEngine&) = delete;
    ComputeEngine& operator=(const ComputeEngine&) = delete;

    // Sets x, y and z of every cell of the window in pole from the objects, added in
    // their order (z: |c| of the last object at the cell, or the magnitude of (x, y)),
    // and returns the window's largest z (0 at least) and smallest z. While the objects
    // are added, `added` gets the share of the columns finished, from the calling
    // thread only (it climbs to 100; the steps between depend on timing; untouched
    // without objects). Then `scanned` climbs from 0 to 100 while the columns'
    // extremes are combined, column by column.
    MagnitudeRange compute(Pole& pole, std::span<const objects::Tobiekt> objects, Window window,
                           platform::Progress& added, platform::Progress& scanned);

    // Whether a large window's columns are shared with the helper (the default) or
    // all computed on the calling thread. Not for use while a computation runs.
    void setSharing(bool share) { m_sharing = share; }

    // Cells the last computation recomputed in long double (see fieldkernel.h).
    std::uint64_t redoneCells() const { return m_scratch[0].redoneCells + m_scratch[1].redoneCells; }

private:
    void work();
    // Computes columns taken from the shared counter until none is left.
    void claimColumns(ColumnScratch& scratch, platform::Progress* progress);
    void listObjectCells(std::span<const objects::Tobiekt> objects, Window window);

    InverseCubeTable m_inverseCubes;
    std::array<KernelObject, objects::kMaxObjects> m_objects{};
    std::array<ObjectCell, objects::kMaxObjects> m_objectCells{}; // by column, then in object order
    std::array<std::int32_t, kGridSize + 1> m_cellStart{};
    ColumnJob m_job;
    Pole* m_pole = nullptr;
    std::array<ColumnScratch, 2> m_scratch{};
    std::array<MagnitudeRange, kGridSize> m_extremes{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::int32_t m_lastColumn = 0;
    std::atomic<std::int32_t> m_next{0};            // the next column to take
    std::atomic<std::int32_t> m_finishedColumns{0};
    std::uint64_t m_requested = 0; // jobs handed to the helper
    std::uint64_t m_finished = 0;  // jobs it has finished
    bool m_stop = false;
    bool m_sharing = true;
    std::thread m_helper; // last: starts once everything above exists
};

} // namespace zorvane::field
