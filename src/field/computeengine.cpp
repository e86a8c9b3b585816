/*
 * Computes a window's columns, either on the calling thread alone or shared with one helper, and
 * combines their extremes. Each entry point first turns the objects into m_job, which
 * computeColumn reads for every column. Columns computed or received ahead are kept in m_ahead and
 * used by compute() if its objects and window match; otherwise compute() publishes a numbered job
 * in m_claim, and both threads claim columns from it until none are left. The calling thread then
 * waits on m_finishedColumns before it reads m_extremes. m_job, m_objects and the first scratch
 * are shared by these entry points, so calls must not overlap.
 */
#include "field/computeengine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#ifndef ZORVANE_NO_THREADS
#define ZORVANE_NO_THREADS 0
#endif

namespace zorvane::field {

namespace {
// Below this many object-cell steps the hand-over costs more than it saves.
constexpr std::int64_t kSharedWork = 1 << 16;
// How long the calling thread watches for the helper's last column before it sleeps.
constexpr std::chrono::microseconds kWatchHelper{200};

// The x (or y) that every object with c != 0 has, or -1 when they differ or there is
// none (an object with c = 0 adds nothing anywhere).
std::int32_t sharedCoordinate(std::span<const objects::Tobiekt> objects, std::int32_t objects::Tobiekt::*coordinate)
{
    std::int32_t shared = -1;
    bool any = false;
    for (const objects::Tobiekt& o : objects) {
        if (o.c == 0)
            continue;
        // The flag is needed because -1 is also a possible coordinate: with x = -1 then 5, testing
        // shared alone would take the first object for "none yet" and return 5.
        if (any && o.*coordinate != shared)
            return -1;
        shared = o.*coordinate;
        any = true;
    }
    // A shared coordinate off the grid names no column or row, so it counts as none. For x = 7
    // throughout, column 7 has dx = 0 and its zero x sums must not be taken for cancellation.
    return any && shared >= 0 && shared <= kLastCell ? shared : -1;
}
} // namespace

#if ZORVANE_NO_THREADS
// A WebAssembly page served as plain static files gets no threads: without the
// helper every column is this thread's.
ComputeEngine::ComputeEngine() : m_sharing(false) {}
#else
ComputeEngine::ComputeEngine() : m_helper([this] { work(); }) {}
#endif

ComputeEngine::~ComputeEngine()
{
    // Without threads no helper was started, and there is nothing to stop.
    if (!m_helper.joinable())
        return;
    {
        // Setting the flag under the mutex keeps the helper from missing it between testing its
        // condition and going to sleep. The join must come before the members it uses are
        // destroyed.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_helper.join();
}

// The job keeps a view of the caller's objects for redoCell, so they must stay unchanged until the
// last column is done. There may be at most kMaxObjects of them.
void ComputeEngine::prepareJob(std::span<const objects::Tobiekt> objects, Window window)
{
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const objects::Tobiekt& o = objects[k];
        KernelObject& ko = m_objects[k];
        ko.cs = static_cast<double>(o.c);
        ko.x = o.x;
        ko.y = o.y;
        // Tested against the whole grid, not the window: an object beyond the window still adds to
        // the window's cells and can use the table.
        ko.onGrid = o.x >= 0 && o.x <= kLastCell && o.y >= 0 && o.y <= kLastCell;
    }
    listObjectCells(objects, window);
    m_job = {.objects = {m_objects.data(), objects.size()},
             .sources = objects,
             .inverseCubes = &m_inverseCubes,
             .lastRow = window.lastRow,
             .objectCells = m_objectCells.data(),
             .cellStart = m_cellStart.data(),
             .zeroXColumn = sharedCoordinate(objects, &objects::Tobiekt::x),
             .zeroYRow = sharedCoordinate(objects, &objects::Tobiekt::y)};
}

// Compares with m_objects, so prepareJob must have run for the new computation. The order of the
// objects counts too, because each sum is rounded after each object.
bool ComputeEngine::aheadMatches(std::size_t count, Window window) const
{
    if (!m_ahead.any || m_ahead.objects.size() != count || m_ahead.window.lastColumn != window.lastColumn ||
        m_ahead.window.lastRow != window.lastRow)
        return false;
    for (std::size_t k = 0; k < count; ++k) {
        const KernelObject& a = m_ahead.objects[k];
        const KernelObject& b = m_objects[k];
        // cs compared by value: c = 0 and -0 add nothing either way.
        if (a.cs != b.cs || a.x != b.x || a.y != b.y)
            return false;
    }
    return true;
}

void ComputeEngine::keepAheadFor(std::size_t count, Window window, std::int32_t first, std::int32_t last)
{
    if (m_ahead.cells.empty()) {
        m_ahead.cells.resize(std::size_t{kGridSize} * kGridSize);
        m_ahead.extremes.resize(2 * std::size_t{kGridSize});
        m_ahead.present.resize(kGridSize);
    }
    // Ranges for the same computation add up: after 0..99 and then 300..399, both are marked
    // present, while first and last describe the second range alone.
    if (!aheadMatches(count, window)) {
        std::fill(m_ahead.present.begin(), m_ahead.present.end(), std::uint8_t{0});
        m_ahead.objects.assign(m_objects.begin(), m_objects.begin() + static_cast<std::ptrdiff_t>(count));
        m_ahead.window = window;
        m_ahead.any = true;
    }
    m_ahead.first = first;
    m_ahead.last = last;
    // Marked before the cells are filled, so the caller must fill the whole range before anything
    // reads it.
    for (std::int32_t i = first; i <= last; ++i)
        m_ahead.present[static_cast<std::size_t>(i)] = 1;
}

void ComputeEngine::dropAhead()
{
    // Clearing this flag is enough to invalidate the present marks: the next keepAheadFor finds no
    // match and zeroes them. The buffers stay allocated for reuse.
    m_ahead.any = false;
    m_ahead.objects.clear();
    m_ahead.first = 0;
    m_ahead.last = -1;
}

void ComputeEngine::computeAhead(std::span<const objects::Tobiekt> objects, Window window, std::int32_t first,
                                 std::int32_t last)
{
    first = std::max(first, 0);
    last = std::min(last, window.lastColumn);
    prepareJob(objects, window);
    keepAheadFor(objects.size(), window, first, last);
    for (std::int32_t i = first; i <= last; ++i) {
        const MagnitudeRange range = computeColumn(m_job, m_scratch[0], i, &m_ahead.cells[std::size_t{kGridSize} * i]);
        // Two floats per column: column 5 has its largest z at index 10 and its smallest at 11.
        m_ahead.extremes[2 * static_cast<std::size_t>(i)] = range.largest;
        m_ahead.extremes[2 * static_cast<std::size_t>(i) + 1] = range.smallest;
    }
}

void ComputeEngine::takeAhead(std::span<const objects::Tobiekt> objects, Window window, std::int32_t first,
                              std::int32_t last, const Twektor* cells, const float* extremes)
{
    // A bad range is refused, not clamped, because the caller's buffers are laid out from first.
    // For 250..500 they hold 251 columns of cells and 502 extremes, stored here from index 500.
    if (first < 0 || last > window.lastColumn || first > last)
        return;
    prepareJob(objects, window);
    keepAheadFor(objects.size(), window, first, last);
    const auto columns = static_cast<std::size_t>(last - first + 1);
    std::copy(cells, cells + columns * kGridSize, m_ahead.cells.begin() + std::ptrdiff_t{kGridSize} * first);
    std::copy(extremes, extremes + 2 * columns, m_ahead.extremes.begin() + 2 * std::ptrdiff_t{first});
}

ComputeEngine::AheadView ComputeEngine::ahead() const
{
    if (!m_ahead.any || m_ahead.first > m_ahead.last)
        return {};
    return {.first = m_ahead.first,
            .last = m_ahead.last,
            .cells = &m_ahead.cells[std::size_t{kGridSize} * static_cast<std::size_t>(m_ahead.first)],
            .extremes = &m_ahead.extremes[2 * static_cast<std::size_t>(m_ahead.first)]};
}

MagnitudeRange ComputeEngine::compute(Pole& pole, std::span<const objects::Tobiekt> objects, Window window,
                                      platform::Progress& added, platform::Progress& scanned)
{
    prepareJob(objects, window);
    if (aheadMatches(objects.size(), window)) {
        // The columns kept are taken (their rows of the window); the others computed here.
        for (std::int32_t i = 0; i <= window.lastColumn; ++i) {
            const auto column = static_cast<std::size_t>(i);
            if (m_ahead.present[column]) {
                const Twektor* from = &m_ahead.cells[std::size_t{kGridSize} * column];
                // Copies lastRow + 1 cells, not the whole column, so that rows below the window
                // keep their values.
                std::copy(from, from + window.lastRow + 1, pole[column].begin());
                m_extremes[column] = {m_ahead.extremes[2 * column], m_ahead.extremes[2 * column + 1]};
            } else {
                m_extremes[column] = computeColumn(m_job, m_scratch[0], i, pole[column].data());
            }
        }
        dropAhead();
        if (!objects.empty())
            added.set(1, 1);
        return combineExtremes(window.lastColumn, scanned);
    }
    dropAhead();
    m_pole = &pole;
    m_scratch[0].redoneCells = 0;
    m_scratch[1].redoneCells = 0;
    platform::Progress* progress = objects.empty() ? nullptr : &added;
    const std::int32_t lastColumn = window.lastColumn;
    const auto columns = static_cast<std::uint64_t>(lastColumn + 1);
    // Relaxed is enough: the release store to m_claim below makes this reset visible to whoever
    // claims a column.
    m_finishedColumns.store(0, std::memory_order_relaxed);
    const std::uint32_t computation = ++m_computations;
    // Publishes the job: whoever takes a column from this counter sees it.
    m_claim.store(std::uint64_t{computation} << 32 | columns << 16, std::memory_order_release);

    // Small work is done by this thread alone: waking the helper would cost more.
    const std::int64_t work = static_cast<std::int64_t>(objects.size()) * (lastColumn + 1) * (window.lastRow + 1);
    // One object over 501 x 501 cells is 251001 steps and is shared; over 201 x 201 it is 40401,
    // below 65536, and stays on this thread.
    const bool shared = m_sharing && m_helper.joinable() && lastColumn > 0 && work >= kSharedWork;
    if (shared) {
        {
            // Set under the mutex and after m_claim, so the helper cannot miss the wake-up and
            // finds the job already published.
            const std::lock_guard lock(m_mutex);
            m_shared = computation;
        }
        m_wake.notify_one();
    }
    claimColumns(computation, m_scratch[0], progress);
    // The helper may still be on its last column: about as long as one of ours, so
    // this thread watches for it a while before it sleeps (waking a sleeping thread
    // can take longer than the column).
    const auto watchUntil = std::chrono::steady_clock::now() + kWatchHelper;
    // Unshared work has finished every column by now and skips this loop. The acquire load pairs
    // with the release in claimColumns, making the helper's cells and extremes visible here.
    for (std::int32_t done = m_finishedColumns.load(std::memory_order_acquire); done <= lastColumn;
         done = m_finishedColumns.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() < watchUntil)
            std::this_thread::yield();
        else
            m_finishedColumns.wait(done, std::memory_order_acquire);
    }
    // If the helper finished the last column, this thread's last report fell short of the end.
    if (shared && progress != nullptr)
        progress->set(1, 1);

    return combineExtremes(lastColumn, scanned);
}

MagnitudeRange ComputeEngine::combineExtremes(std::int32_t lastColumn, platform::Progress& scanned) const
{
    MagnitudeRange range{};
    for (std::int32_t i = 0; i <= lastColumn; ++i) {
        scanned.set(i, lastColumn);
        const MagnitudeRange& column = m_extremes[static_cast<std::size_t>(i)];
        range.largest = std::max(range.largest, column.largest);
        // Column 0 supplies the starting minimum; since z is not negative, a start at 0 would
        // never be replaced.
        range.smallest = i == 0 ? column.smallest : std::min(range.smallest, column.smallest);
    }
    return range;
}

// A counting sort by column that keeps object order, so the last object at a cell is written last
// and its |c| stands. Objects at x = 2, 0, 2 give starts 0, 1, 1, 3: column 0 owns entry 0, column
// 2 entries 1 and 2.
void ComputeEngine::listObjectCells(std::span<const objects::Tobiekt> objects, Window window)
{
    const auto inWindow = [&](const objects::Tobiekt& o) {
        return o.x >= 0 && o.x <= window.lastColumn && o.y >= 0 && o.y <= window.lastRow;
    };
    m_cellStart.fill(0);
    for (const objects::Tobiekt& o : objects) {
        if (inWindow(o))
            ++m_cellStart[static_cast<std::size_t>(o.x) + 1];
    }
    for (std::size_t i = 1; i < m_cellStart.size(); ++i)
        m_cellStart[i] += m_cellStart[i - 1];
    std::array<std::int32_t, kGridSize> next{};
    // The fill advances a copy, because computeColumn needs the starts intact.
    std::copy(m_cellStart.begin(), m_cellStart.end() - 1, next.begin());
    for (const objects::Tobiekt& o : objects) {
        if (inWindow(o))
            m_objectCells[static_cast<std::size_t>(next[static_cast<std::size_t>(o.x)]++)] = {o.y, std::fabs(o.c)};
    }
}

void ComputeEngine::claimColumns(std::uint32_t computation, ColumnScratch& scratch, platform::Progress* progress)
{
    std::uint64_t claim = m_claim.load(std::memory_order_acquire);
    for (;;) {
        const auto column = static_cast<std::int32_t>(claim & 0xffff);
        const auto columns = static_cast<std::int32_t>(claim >> 16 & 0xffff);
        // A helper that wakes late for computation 3 finds 4 in the upper half and leaves without
        // touching the new job.
        if (claim >> 32 != computation || column >= columns)
            return;
        // On failure claim is reloaded and tested again. The increment stops at the column count,
        // so it cannot carry into the count's bits.
        if (!m_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acquire))
            continue;
        m_extremes[static_cast<std::size_t>(column)] =
            computeColumn(m_job, scratch, column, (*m_pole)[static_cast<std::size_t>(column)].data());
        // Counted after the extremes are stored, since the calling thread may read them as soon as
        // the count is complete.
        const std::int32_t done = m_finishedColumns.fetch_add(1, std::memory_order_release) + 1;
        if (done == columns)
            m_finishedColumns.notify_one();
        if (progress != nullptr)
            progress->set(done, columns);
        claim = m_claim.load(std::memory_order_acquire);
    }
}

void ComputeEngine::work()
{
    std::uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // The condition also covers a job shared before the helper got here and spurious
            // wake-ups. seen starts at 0, like m_shared, while computations are numbered from 1.
            m_wake.wait(lock, [&] { return m_stop || m_shared != seen; });
            if (m_stop)
                return;
            seen = m_shared;
        }
        // Runs with the mutex released, so compute() can share its next job without waiting. No
        // progress is passed, as reports come from the calling thread.
        claimColumns(seen, m_scratch[1], nullptr);
    }
}

} // namespace zorvane::field
