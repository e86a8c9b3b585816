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
// Below this many source-point pairs (about 8 objects over the whole window, some
// quarter of a millisecond of work) one thread does it all: a helper's start would
// cost about what it saves.
constexpr double kPairsForHelper = 2e6;

std::atomic<bool> g_helpersAllowed{true};
} // namespace

void allowHelpers(bool allowed)
{
    g_helpersAllowed = allowed;
}

namespace {

// Calls work(k, local) for k = 0 .. count - 1 on this thread and, when `withHelper`,
// one helper, each taking the next k from a shared counter; a thread that takes one
// makes its own Local for all it takes. The helper is waited for only for what it
// took: on a busy machine it may start after this thread has done everything, and
// then finds nothing to do.
template <typename Local, typename Work>
void shareTasks(int count, bool withHelper, Work& work)
{
    struct Shared {
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        int done = 0;
    };
    const auto shared = std::make_shared<Shared>();
    const auto run = [count](Shared& s, Work* w) {
        int k = s.next++;
        if (k >= count)
            return;
        Local local;
        int taken = 0;
        for (; k < count; k = s.next++, ++taken)
            (*w)(k, local);
        const std::lock_guard lock(s.mutex);
        s.done += taken;
        s.finished.notify_all();
    };
    // ZORVANE_NO_THREADS: a build (WebAssembly served as static files) that has no
    // threads at all, where even asking for one would end the program.
    if (!ZORVANE_NO_THREADS && withHelper && g_helpersAllowed) {
        try {
            // `work` is reached only through a task taken, which this thread waits for.
            std::thread([shared, run, w = &work] { run(*shared, w); }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: this one does everything.
        }
    }
    run(*shared, &work);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == count; });
}

// work(t, scratch) for the columns t = 0 .. columns - 1, with a helper for `pairs`
// enough to repay it.
template <typename Work>
void forColumns(int columns, double pairs, Work work)
{
    shareTasks<ColumnScratch>(columns, pairs >= kPairsForHelper, work);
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
    struct Nothing {};
    auto work = [&](int k, Nothing&) { (k == 0 ? first : second)(); };
    shareTasks<Nothing>(2, true, work);
}

} // namespace zorvane::fieldlines::detail
