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
        if (any && o.*coordinate != shared)
            return -1;
        shared = o.*coordinate;
        any = true;
    }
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
    if (!m_helper.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_helper.join();
}

MagnitudeRange ComputeEngine::compute(Pole& pole, std::span<const objects::Tobiekt> objects, Window window,
                                      platform::Progress& added, platform::Progress& scanned)
{
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const objects::Tobiekt& o = objects[k];
        KernelObject& ko = m_objects[k];
        ko.cs = static_cast<double>(o.c);
        ko.x = o.x;
        ko.y = o.y;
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
    m_pole = &pole;
    m_scratch[0].redoneCells = 0;
    m_scratch[1].redoneCells = 0;
    platform::Progress* progress = objects.empty() ? nullptr : &added;
    const std::int32_t lastColumn = window.lastColumn;
    const auto columns = static_cast<std::uint64_t>(lastColumn + 1);
    m_finishedColumns.store(0, std::memory_order_relaxed);
    const std::uint32_t computation = ++m_computations;
    // Publishes the job: whoever takes a column from this counter sees it.
    m_claim.store(std::uint64_t{computation} << 32 | columns << 16, std::memory_order_release);

    // Small work is done by this thread alone: waking the helper would cost more.
    const std::int64_t work = static_cast<std::int64_t>(objects.size()) * (lastColumn + 1) * (window.lastRow + 1);
    const bool shared = m_sharing && m_helper.joinable() && lastColumn > 0 && work >= kSharedWork;
    if (shared) {
        {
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
    for (std::int32_t done = m_finishedColumns.load(std::memory_order_acquire); done <= lastColumn;
         done = m_finishedColumns.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() < watchUntil)
            std::this_thread::yield();
        else
            m_finishedColumns.wait(done, std::memory_order_acquire);
    }
    if (shared && progress != nullptr)
        progress->set(1, 1);

    MagnitudeRange range{};
    for (std::int32_t i = 0; i <= lastColumn; ++i) {
        scanned.set(i, lastColumn);
        const MagnitudeRange& column = m_extremes[static_cast<std::size_t>(i)];
        range.largest = std::max(range.largest, column.largest);
        range.smallest = i == 0 ? column.smallest : std::min(range.smallest, column.smallest);
    }
    return range;
}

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
        if (claim >> 32 != computation || column >= columns)
            return;
        if (!m_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acquire))
            continue;
        m_extremes[static_cast<std::size_t>(column)] =
            computeColumn(m_job, scratch, column, (*m_pole)[static_cast<std::size_t>(column)].data());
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
            m_wake.wait(lock, [&] { return m_stop || m_shared != seen; });
            if (m_stop)
                return;
            seen = m_shared;
        }
        claimColumns(seen, m_scratch[1], nullptr);
    }
}

} // namespace zorvane::field
