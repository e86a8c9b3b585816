#include "fieldlines/gridkernel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#ifndef ZORVANE_NO_THREADS
#define ZORVANE_NO_THREADS 0
#endif

namespace zorvane::fieldlines::detail {

namespace {
// Below this many source-point pairs (about 80 objects over the whole window, some
// 5 milliseconds of work) one thread does it all: a helper's start, and its wait
// for a free processor on a busy machine, would cost more than it saves.
constexpr double kPairsForHelper = 2e7;

std::atomic<bool> g_helpersAllowed{true};
} // namespace

void allowHelpers(bool allowed)
{
    g_helpersAllowed = allowed;
}

void sumGrid(std::span<const Source> sources, std::int32_t firstColumn, std::int32_t lastColumn,
             std::int32_t firstRow, std::int32_t lastRow, const ColumnTargets& targets, std::size_t columnStride,
             const PotentialTarget& potential)
{
    if (lastColumn < firstColumn || lastRow < firstRow)
        return;
    const int rows = lastRow - firstRow + 1;
    std::atomic<std::int32_t> next{firstColumn};
    // The potential's rows within the job's.
    const std::int32_t phiFirst = std::max(firstRow, 0);
    const std::int32_t phiLast = std::min(lastRow, potential.lastRow);
    const auto work = [&] {
        ColumnScratch scratch;
        std::vector<double> phi(potential.values != nullptr ? static_cast<std::size_t>(rows) : 0);
        for (std::int32_t i = next++; i <= lastColumn; i = next++) {
            const std::size_t offset = static_cast<std::size_t>(i - firstColumn) * columnStride;
            const auto at = [offset](double* target) { return target == nullptr ? nullptr : target + offset; };
            const bool withPhi = potential.values != nullptr && i >= 0 && i <= potential.lastColumn && phiFirst <= phiLast;
            sumColumn(sources, i, firstRow, rows,
                      {withPhi ? phi.data() : at(targets.phi), at(targets.fx), at(targets.fy)}, scratch);
            if (withPhi)
                std::copy(phi.data() + (phiFirst - firstRow), phi.data() + (phiLast - firstRow) + 1,
                          potential.values + static_cast<std::size_t>(i) * potential.columnStride + phiFirst);
        }
    };
    const double pairs = static_cast<double>(sources.size()) * rows * (lastColumn - firstColumn + 1);
    // ZORVANE_NO_THREADS: a build (WebAssembly served as static files) that has no
    // threads at all, where even asking for one would end the program.
    if (ZORVANE_NO_THREADS || pairs < kPairsForHelper || !g_helpersAllowed) {
        work();
        return;
    }
    std::thread helper;
    try {
        helper = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: this one does all the columns.
    }
    work();
    if (helper.joinable())
        helper.join();
}

void runBoth(const std::function<void()>& first, const std::function<void()>& second)
{
    // The helper is not waited for unless it took a task: on a busy machine it may
    // start only after this thread has done both, and then finds nothing to do.
    struct Shared {
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        int done = 0;
        const std::function<void()>* tasks[2] = {nullptr, nullptr};
    };
    const auto shared = std::make_shared<Shared>();
    shared->tasks[0] = &first;
    shared->tasks[1] = &second;
    const auto work = [](Shared& s) {
        for (int k = s.next++; k < 2; k = s.next++) {
            (*s.tasks[k])();
            const std::lock_guard lock(s.mutex);
            ++s.done;
            s.finished.notify_all();
        }
    };
    if (!ZORVANE_NO_THREADS && g_helpersAllowed) {
        try {
            std::thread([shared, work] { work(*shared); }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: this one does both.
        }
    }
    work(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == 2; });
}

} // namespace zorvane::fieldlines::detail
