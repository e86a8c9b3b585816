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
#include <vector>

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
// who computed a column. A computation ends when every column is done: the calling
// thread never waits for a helper that has not started (it finds nothing left to
// take, as the counter names the computation it belongs to).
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

    // Cells the last computation recomputed in long double (see fieldkernel.h).
    std::uint64_t redoneCells() const { return m_scratch[0].redoneCells + m_scratch[1].redoneCells; }

private:
    void work();
    // Computes columns taken from the counter while it names `computation` and has
    // columns left.
    void claimColumns(std::uint32_t computation, ColumnScratch& scratch, platform::Progress* progress);
    void listObjectCells(std::span<const objects::Tobiekt> objects, Window window);
    // Sets m_objects, the object cells and m_job for a computation.
    void prepareJob(std::span<const objects::Tobiekt> objects, Window window);
    // Whether the kept columns belong to this job's objects and window; if not, they
    // are dropped and the job's computation becomes theirs.
    bool aheadMatches(std::size_t count, Window window) const;
    void keepAheadFor(std::size_t count, Window window, std::int32_t first, std::int32_t last);
    void dropAhead();
    // The window's largest and smallest z from the columns', `scanned` climbing.
    MagnitudeRange combineExtremes(std::int32_t lastColumn, platform::Progress& scanned) const;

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

    InverseCubeTable m_inverseCubes;
    std::array<KernelObject, objects::kMaxObjects> m_objects{};
    std::array<ObjectCell, objects::kMaxObjects> m_objectCells{}; // by column, then in object order
    std::array<std::int32_t, kGridSize + 1> m_cellStart{};
    ColumnJob m_job;
    Pole* m_pole = nullptr;
    std::array<ColumnScratch, 2> m_scratch{};
    std::array<MagnitudeRange, kGridSize> m_extremes{};

    // The counter the columns are taken from: the computation's number (bits 32..63),
    // its column count (16..31) and the next column (0..15).
    alignas(64) std::atomic<std::uint64_t> m_claim{0};
    alignas(64) std::atomic<std::int32_t> m_finishedColumns{0};
    std::uint32_t m_computations = 0; // numbers the computations (the calling thread's)

    alignas(64) std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uint32_t m_shared = 0; // the last computation shared with the helper (under m_mutex)
    bool m_stop = false;        // under m_mutex
    bool m_sharing = true;
    std::thread m_helper; // last: starts once everything above exists
};

} // namespace zorvane::field
