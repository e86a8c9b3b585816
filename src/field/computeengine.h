#pragma once

#include "field/fieldkernel.h"
#include "field/fieldstate.h"
#include "field/inversecubetable.h"
#include "objects/objecttable.h"
#include "platform/controls.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace zorvane::field {

// The part of the grid a computation covers: columns 0..lastColumn, rows 0..lastRow.
struct Window {
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
};

// What the fast computation keeps for the program's life: the 1 / r^3 table, and the
// columns another process computed ahead (the page's workers). A computation keeps
// nothing of its own here, so computations may run at once on any threads. Its
// columns are shared among the threads of the program's pool, each taking the next
// column from a shared counter, so a busier processor does fewer; results do not
// depend on who computed a column.
class ComputeEngine {
public:
    ComputeEngine() = default;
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

    // Columns computed or received ahead of a computation (computeColumnsAhead and
    // takeColumnsAhead in compute.h); the next compute() with the same objects and
    // window takes them, and any compute() drops them.
    void computeAhead(std::span<const objects::Tobiekt> objects, Window window, std::int32_t first,
                      std::int32_t last);
    void takeAhead(std::span<const objects::Tobiekt> objects, Window window, std::int32_t first, std::int32_t last,
                   const Twektor* cells, const float* extremes);
    // The columns of the last computeAhead or takeAhead, laid out as takeAhead takes them.
    struct AheadView {
        std::int32_t first = 0;
        std::int32_t last = -1;
        const Twektor* cells = nullptr;
        const float* extremes = nullptr;
    };
    AheadView ahead() const;

    // Cells the last computation to finish recomputed in long double (see fieldkernel.h).
    std::uint64_t redoneCells() const { return m_redoneCells.load(std::memory_order_relaxed); }

private:
    // What one computation works from.
    struct Job {
        std::array<KernelObject, objects::kMaxObjects> objects{};
        std::array<ObjectCell, objects::kMaxObjects> objectCells{}; // by column, then in object order
        std::array<std::int32_t, kGridSize + 1> cellStart{};
        std::array<MagnitudeRange, kGridSize> extremes{};
        ColumnJob columns;
    };
    void prepareJob(Job& job, std::span<const objects::Tobiekt> objects, Window window) const;
    // Whether the kept columns belong to this job's objects and window (under m_aheadMutex).
    bool aheadMatches(const Job& job, std::size_t count, Window window) const;
    void keepAheadFor(const Job& job, std::size_t count, Window window, std::int32_t first, std::int32_t last);
    void dropAhead();
    // The window's largest and smallest z from the columns', `scanned` climbing.
    static MagnitudeRange combineExtremes(const Job& job, std::int32_t lastColumn, platform::Progress& scanned);

    // Columns computed ahead: 0..kLastCell, kGridSize cells each (allocated at first use).
    struct Ahead {
        std::vector<KernelObject> objects; // the computation they belong to
        Window window{};
        std::vector<Twektor> cells;
        std::vector<float> extremes;     // largest, smallest per column
        std::vector<std::uint8_t> present; // per column
        bool any = false;
        std::int32_t first = 0; // the last range computed or taken
        std::int32_t last = -1;
    } m_ahead;
    mutable std::mutex m_aheadMutex;

    InverseCubeTable m_inverseCubes;
    std::atomic<std::uint64_t> m_redoneCells{0};
};

} // namespace zorvane::field
