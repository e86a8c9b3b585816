#include "fieldlines/gridkernel.h"

#include "pool/pool.h"

#include <algorithm>

namespace zorvane::fieldlines::detail {

namespace {
// A thread more for each this many source-point pairs (about 8 objects over the
// whole window, some quarter of a millisecond of work): a thread's hand-over costs
// about what less work would save.
constexpr double kPairsPerThread = 2e6;

// work(t, scratch) for the columns t = 0 .. columns - 1, shared among the pool's
// threads as `pairs` repay.
template <typename Work>
void forColumns(int columns, double pairs, Work work)
{
    const double threads = std::min(pairs / kPairsPerThread + 1, static_cast<double>(pool::kMostThreads));
    pool::forEachWith<ColumnScratch>(columns, work, static_cast<int>(threads));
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

} // namespace zorvane::fieldlines::detail
