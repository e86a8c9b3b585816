#include "field/computeengine.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <cmath>

#include "pool/pool.h"

namespace zorvane::field {

namespace {
// A thread more for each this many object-cell steps (some 20 microseconds): for
// less, the hand-over costs more than it saves.
constexpr std::int64_t kWorkPerThread = 1 << 17;

// The x (or y) that every object with c != 0 has, or -1 when they differ or there is
// none (an object with c = 0 adds nothing anywhere).
std::int32_t sharedCoordinate(std::span<const objects::Tobiekt> objects, std::int32_t objects::Tobiekt::*coordinate)
{
    std::int32_t shared = -1;
    bool any = false;
    for (const objects::Tobiekt& o : objects) {
        if (o.c == 0)
            continue;
        if (any && o.*coordinate != shared)
            return -1;
        shared = o.*coordinate;
        any = true;
    }
    return any && shared >= 0 && shared <= kLastCell ? shared : -1;
}
} // namespace

void ComputeEngine::prepareJob(Job& job, std::span<const objects::Tobiekt> objects, Window window) const
{
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const objects::Tobiekt& o = objects[k];
        KernelObject& ko = job.objects[k];
        ko.cs = static_cast<double>(o.c);
        ko.x = o.x;
        ko.y = o.y;
        ko.onGrid = o.x >= 0 && o.x <= kLastCell && o.y >= 0 && o.y <= kLastCell;
    }
    // The objects' own cells in the window, by column, each column's in object order.
    const auto inWindow = [&](const objects::Tobiekt& o) {
        return o.x >= 0 && o.x <= window.lastColumn && o.y >= 0 && o.y <= window.lastRow;
    };
    job.cellStart.fill(0);
    for (const objects::Tobiekt& o : objects) {
        if (inWindow(o))
            ++job.cellStart[static_cast<std::size_t>(o.x) + 1];
    }
    for (std::size_t i = 1; i < job.cellStart.size(); ++i)
        job.cellStart[i] += job.cellStart[i - 1];
    std::array<std::int32_t, kGridSize> next{};
    std::copy(job.cellStart.begin(), job.cellStart.end() - 1, next.begin());
    for (const objects::Tobiekt& o : objects) {
        if (inWindow(o))
            job.objectCells[static_cast<std::size_t>(next[static_cast<std::size_t>(o.x)]++)] = {o.y, std::fabs(o.c)};
    }
    job.columns = {.objects = {job.objects.data(), objects.size()},
                   .sources = objects,
                   .inverseCubes = &m_inverseCubes,
                   .lastRow = window.lastRow,
                   .objectCells = job.objectCells.data(),
                   .cellStart = job.cellStart.data(),
                   .zeroXColumn = sharedCoordinate(objects, &objects::Tobiekt::x),
                   .zeroYRow = sharedCoordinate(objects, &objects::Tobiekt::y)};
}

bool ComputeEngine::aheadMatches(const Job& job, std::size_t count, Window window) const
{
    if (!m_ahead.any || m_ahead.objects.size() != count || m_ahead.window.lastColumn != window.lastColumn ||
        m_ahead.window.lastRow != window.lastRow)
        return false;
    for (std::size_t k = 0; k < count; ++k) {
        const KernelObject& a = m_ahead.objects[k];
        const KernelObject& b = job.objects[k];
        // cs compared by value: c = 0 and -0 add nothing either way.
        if (a.cs != b.cs || a.x != b.x || a.y != b.y)
            return false;
    }
    return true;
}

void ComputeEngine::keepAheadFor(const Job& job, std::size_t count, Window window, std::int32_t first,
                                 std::int32_t last)
{
    if (m_ahead.cells.empty()) {
        m_ahead.cells.resize(std::size_t{kGridSize} * kGridSize);
        m_ahead.extremes.resize(2 * std::size_t{kGridSize});
        m_ahead.present.resize(kGridSize);
    }
    if (!aheadMatches(job, count, window)) {
        std::fill(m_ahead.present.begin(), m_ahead.present.end(), std::uint8_t{0});
        m_ahead.objects.assign(job.objects.begin(), job.objects.begin() + static_cast<std::ptrdiff_t>(count));
        m_ahead.window = window;
        m_ahead.any = true;
    }
    m_ahead.first = first;
    m_ahead.last = last;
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
    Job storage;
    Job* const job = &storage;
    prepareJob(*job, objects, window);
    const std::lock_guard lock(m_aheadMutex);
    keepAheadFor(*job, objects.size(), window, first, last);
    pool::forEachWith<ColumnScratch>(last - first + 1, [&](int k, ColumnScratch& scratch) {
        const std::int32_t i = first + k;
        const MagnitudeRange range =
            computeColumn(job->columns, scratch, i, &m_ahead.cells[std::size_t{kGridSize} * static_cast<std::size_t>(i)]);
        m_ahead.extremes[2 * static_cast<std::size_t>(i)] = range.largest;
        m_ahead.extremes[2 * static_cast<std::size_t>(i) + 1] = range.smallest;
    });
}

void ComputeEngine::takeAhead(std::span<const objects::Tobiekt> objects, Window window, std::int32_t first,
                              std::int32_t last, const Twektor* cells, const float* extremes)
{
    if (first < 0 || last > window.lastColumn || first > last)
        return;
    Job storage;
    Job* const job = &storage;
    prepareJob(*job, objects, window);
    const std::lock_guard lock(m_aheadMutex);
    keepAheadFor(*job, objects.size(), window, first, last);
    const auto columns = static_cast<std::size_t>(last - first + 1);
    std::copy(cells, cells + columns * kGridSize, m_ahead.cells.begin() + std::ptrdiff_t{kGridSize} * first);
    std::copy(extremes, extremes + 2 * columns, m_ahead.extremes.begin() + 2 * std::ptrdiff_t{first});
}

ComputeEngine::AheadView ComputeEngine::ahead() const
{
    const std::lock_guard lock(m_aheadMutex);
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
    Job storage; // about 22 KB
    Job* const job = &storage;
    prepareJob(*job, objects, window);
    const std::int32_t lastColumn = window.lastColumn;
    {
        const std::unique_lock lock(m_aheadMutex);
        if (aheadMatches(*job, objects.size(), window)) {
            // The columns kept are taken (their rows of the window); the others computed here.
            ColumnScratch scratch{};
            for (std::int32_t i = 0; i <= lastColumn; ++i) {
                const auto column = static_cast<std::size_t>(i);
                if (m_ahead.present[column]) {
                    const Twektor* from = &m_ahead.cells[std::size_t{kGridSize} * column];
                    std::copy(from, from + window.lastRow + 1, pole[column].begin());
                    job->extremes[column] = {m_ahead.extremes[2 * column], m_ahead.extremes[2 * column + 1]};
                } else {
                    job->extremes[column] = computeColumn(job->columns, scratch, i, pole[column].data());
                }
            }
            dropAhead();
            m_redoneCells.store(scratch.redoneCells, std::memory_order_relaxed);
            if (!objects.empty())
                added.set(1, 1);
            return combineExtremes(*job, lastColumn, scanned);
        }
        if (m_ahead.any)
            dropAhead();
    }
    platform::Progress* progress = objects.empty() ? nullptr : &added;
    const int columns = lastColumn + 1;
    // Small work is done by this thread alone: waking others would cost more.
    const std::int64_t work = static_cast<std::int64_t>(objects.size()) * columns * (window.lastRow + 1);
    const auto threads = static_cast<int>(std::min<std::int64_t>(work / kWorkPerThread + 1, columns));
    std::atomic<int> finished{0};
    std::atomic<std::uint64_t> redone{0};
    const std::thread::id caller = std::this_thread::get_id();
    pool::forEachWith<ColumnScratch>(
        columns,
        [&](int i, ColumnScratch& scratch) {
            const auto column = static_cast<std::size_t>(i);
            const std::uint64_t redoneBefore = scratch.redoneCells;
            job->extremes[column] = computeColumn(job->columns, scratch, i, pole[column].data());
            if (scratch.redoneCells != redoneBefore)
                redone.fetch_add(scratch.redoneCells - redoneBefore, std::memory_order_relaxed);
            const int done = finished.fetch_add(1, std::memory_order_relaxed) + 1;
            if (progress != nullptr && std::this_thread::get_id() == caller)
                progress->set(done, columns);
        },
        threads);
    if (progress != nullptr)
        progress->set(1, 1);
    m_redoneCells.store(redone.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return combineExtremes(*job, lastColumn, scanned);
}

MagnitudeRange ComputeEngine::combineExtremes(const Job& job, std::int32_t lastColumn, platform::Progress& scanned)
{
    MagnitudeRange range{};
    for (std::int32_t i = 0; i <= lastColumn; ++i) {
        scanned.set(i, lastColumn);
        const MagnitudeRange& column = job.extremes[static_cast<std::size_t>(i)];
        range.largest = std::max(range.largest, column.largest);
        range.smallest = i == 0 ? column.smallest : std::min(range.smallest, column.smallest);
    }
    return range;
}

} // namespace zorvane::field
