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

namespace {

// Calls work(t) for t = 0 .. columns - 1 on this thread and, for `pairs` enough to
// repay it, one helper, each taking the next column from a shared counter.
template <typename Work>
void forColumns(int columns, double pairs, Work work)
{
    std::atomic<int> next{0};
    const auto run = [&] {
        ColumnScratch scratch;
        for (int t = next++; t < columns; t = next++)
            work(t, scratch);
    };
    // ZORVANE_NO_THREADS: a build (WebAssembly served as static files) that has no
    // threads at all, where even asking for one would end the program.
    if (ZORVANE_NO_THREADS || pairs < kPairsForHelper || !g_helpersAllowed) {
        run();
        return;
    }
    std::thread helper;
    try {
        helper = std::thread(run);
    } catch (const std::system_error&) {
        // No thread to be had: this one does all the columns.
    }
    run();
    if (helper.joinable())
        helper.join();
}

} // namespace

void sumGrid(std::span<const Source> sources, std::int32_t firstColumn, std::int32_t lastColumn,
             std::int32_t firstRow, std::int32_t lastRow, double* phi, std::size_t columnStride)
{
    if (lastColumn < firstColumn || lastRow < firstRow)
        return;
    const int rows = lastRow - firstRow + 1;
    const int columns = lastColumn - firstColumn + 1;
    forColumns(columns, static_cast<double>(sources.size()) * rows * columns, [&](int t, ColumnScratch& scratch) {
        sumColumn(sources, firstColumn + t, firstRow, rows, phi + static_cast<std::size_t>(t) * columnStride, scratch);
    });
}

void sumFieldEveryOtherPoint(std::span<const Source> sources, std::int32_t firstColumn, int columns,
                             std::int32_t firstRow, int rows, double* fx, double* fy, std::size_t columnStride)
{
    if (columns <= 0 || rows <= 0)
        return;
    forColumns(columns, static_cast<double>(sources.size()) * rows * columns, [&](int t, ColumnScratch& scratch) {
        const std::size_t offset = static_cast<std::size_t>(t) * columnStride;
        sumColumnEveryOtherRow(sources, firstColumn + 2 * t, firstRow, rows, fx + offset, fy + offset, scratch);
    });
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
