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
#include <thread>

namespace zorvane::field {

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

    // Sets x, y and z of every cell in columns 0..lastColumn, rows 0..lastRow of pole
    // from the first `count` objects (z: |stala * c| of the last object at the cell, or
    // the magnitude of (x, y)). Returns when all are done. progress, when given, gets
    // the share of the columns finished, from the calling thread only (it climbs to
    // 100; the steps between depend on timing).
    void fill(Pole& pole, const objects::ObjectTable& table, std::int32_t count, float stala, std::int32_t lastColumn,
              std::int32_t lastRow, platform::Progress* progress);

    // The largest and smallest z of each column of the last fill.
    const ColumnExtremes& extremes(std::int32_t column) const { return m_extremes[static_cast<std::size_t>(column)]; }

    // Cells the last fill recomputed in long double (see fieldkernel.h).
    std::uint64_t redoneCells() const { return m_scratch[0].redoneCells + m_scratch[1].redoneCells; }

private:
    void work();
    void computeColumns(std::int32_t first, std::int32_t last, ColumnScratch& scratch, platform::Progress* progress);
    void claimColumns(ColumnScratch& scratch, platform::Progress* progress);

    InverseCubeTable m_table;
    std::array<KernelObject, objects::kMaxObjects> m_objects{};
    ColumnJob m_job;
    Pole* m_pole = nullptr;
    std::array<ColumnScratch, 2> m_scratch{};
    std::array<ColumnExtremes, kGridSize> m_extremes{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::int32_t m_lastColumn = 0;
    std::atomic<std::int32_t> m_next{0};            // the next column to take
    std::atomic<std::int32_t> m_finishedColumns{0};
    std::uint64_t m_requested = 0; // jobs handed to the helper
    std::uint64_t m_finished = 0;  // jobs it has finished
    bool m_stop = false;
    std::thread m_helper; // last: starts once everything above exists
};

} // namespace zorvane::field
