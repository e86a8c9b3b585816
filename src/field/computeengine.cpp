#include "field/computeengine.h"

#include <cmath>

namespace zorvane::field {

namespace {
// Below this many object-cell steps the hand-over costs more than it saves.
constexpr std::int64_t kSharedWork = 1 << 16;
} // namespace

ComputeEngine::ComputeEngine() : m_helper([this] { work(); }) {}

ComputeEngine::~ComputeEngine()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_helper.join();
}

void ComputeEngine::fill(Pole& pole, const objects::ObjectTable& table, std::int32_t count, float stala,
                         std::int32_t lastColumn, std::int32_t lastRow, platform::Progress* progress)
{
    for (std::int32_t k = 0; k < count; ++k) {
        const objects::Tobiekt& o = table.obiekty[static_cast<std::size_t>(k)];
        KernelObject& ko = m_objects[static_cast<std::size_t>(k)];
        ko.source = &o;
        ko.cs = static_cast<double>(stala) * static_cast<double>(o.c);
        ko.absC = std::fabs(stala * o.c);
        ko.x = o.x;
        ko.y = o.y;
        ko.inTable = o.x >= 0 && o.x <= kLastCell && o.y >= 0 && o.y <= kLastCell;
    }
    m_job = {.objects = m_objects.data(), .count = count, .stala = stala, .table = &m_table, .lastRow = lastRow};
    m_pole = &pole;
    m_scratch[0].redoneCells = 0;
    m_scratch[1].redoneCells = 0;

    const std::int64_t work = std::int64_t{count} * (lastColumn + 1) * (lastRow + 1);
    if (lastColumn == 0 || work < kSharedWork) {
        computeColumns(0, lastColumn, m_scratch[0], progress);
        return;
    }
    m_next.store(0, std::memory_order_relaxed);
    m_finishedColumns.store(0, std::memory_order_relaxed);
    m_lastColumn = lastColumn;
    {
        const std::lock_guard lock(m_mutex);
        ++m_requested;
    }
    m_wake.notify_one();
    claimColumns(m_scratch[0], progress);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished == m_requested; });
    if (progress != nullptr)
        progress->set(1, 1);
}

void ComputeEngine::claimColumns(ColumnScratch& scratch, platform::Progress* progress)
{
    const std::int32_t columns = m_lastColumn + 1;
    for (std::int32_t i = m_next.fetch_add(1, std::memory_order_relaxed); i < columns;
         i = m_next.fetch_add(1, std::memory_order_relaxed)) {
        m_extremes[static_cast<std::size_t>(i)] =
            computeColumn(m_job, scratch, i, (*m_pole)[static_cast<std::size_t>(i)].data());
        const std::int32_t done = m_finishedColumns.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress != nullptr)
            progress->set(done, columns);
    }
}

void ComputeEngine::computeColumns(std::int32_t first, std::int32_t last, ColumnScratch& scratch,
                                   platform::Progress* progress)
{
    for (std::int32_t i = first; i <= last; ++i) {
        m_extremes[static_cast<std::size_t>(i)] =
            computeColumn(m_job, scratch, i, (*m_pole)[static_cast<std::size_t>(i)].data());
        if (progress != nullptr)
            progress->set(i - first + 1, last - first + 1);
    }
}

void ComputeEngine::work()
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_requested != seen; });
            if (m_stop)
                return;
            seen = m_requested;
        }
        claimColumns(m_scratch[1], nullptr);
        {
            const std::lock_guard lock(m_mutex);
            m_finished = seen;
        }
        m_done.notify_one();
    }
}

} // namespace zorvane::field
