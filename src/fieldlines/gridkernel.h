#pragma once

#include "fieldlines/sources.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The vectorised sums behind the potential and the field (instruction set chosen at
// run time): over grid columns through a table of 1 / r, and at single points.
// Internal to the library.
namespace zorvane::fieldlines::detail {

inline constexpr std::int32_t kTableObjectMax = 500;
// Grid points the column sums may cover: columns and rows kFirstPoint..kLastPoint.
inline constexpr std::int32_t kFirstPoint = -4;
inline constexpr std::int32_t kLastPoint = 515;

// Scratch rows for one thread.
class ColumnScratch {
public:
    ColumnScratch();
    ~ColumnScratch();
    ColumnScratch(const ColumnScratch&) = delete;
    ColumnScratch& operator=(const ColumnScratch&) = delete;
    double* row(int k) const { return m_rows + static_cast<std::ptrdiff_t>(k) * kRowCapacity; }

    static constexpr int kRowCapacity = 544; // >= kLastPoint - kFirstPoint + 1, padded to whole vectors

private:
    double* m_rows = nullptr;
};

// Phi = sum c / r at rows firstRow .. firstRow + rows - 1 of column `column`, into
// phi[0 .. rows - 1], with r the distance from each source; a source at the point
// itself adds nothing. rows: 1 .. kLastPoint - firstRow + 1; column and firstRow in
// kFirstPoint..kLastPoint. Sources with both coordinates in 0..kTableObjectMax read
// the tables; any other source is summed with the formula.
void sumColumn(std::span<const Source> sources, std::int32_t column, std::int32_t firstRow, int rows, double* phi,
               ColumnScratch& scratch);

// The field alone at the rows firstRow + 2 k, k = 0 .. rows - 1, of column `column`
// (rows at most kRowCapacity; the points within kFirstPoint..kLastPoint), with the
// same sums as sumColumn's, each value into fx[k] and fy[k].
void sumColumnEveryOtherRow(std::span<const Source> sources, std::int32_t column, std::int32_t firstRow, int rows,
                            double* fx, double* fy, ColumnScratch& scratch);

// Builds the tables of 1 / r (about 10 MB) if not yet built.
void prepareTables();

// Sources as arrays padded to whole vectors with far-away zero sources.
struct PointSources {
    const double* x = nullptr;
    const double* y = nullptr;
    const double* c = nullptr;
    std::size_t count = 0; // padded
};
inline constexpr std::size_t kPointPadding = 16;
inline constexpr double kFarAway = 1e100;

double potentialAt(const PointSources& s, double px, double py);

// The band of each of `count` values among the `levels` levels L_k = k * step, k =
// first .. first + levels - 1 (first - 1 = below, a whole number): how many of them
// are at or below it, with L_k formed as that product; -1 for NaN. Values are
// finite or NaN.
void levelBands(const double* values, int count, double step, double below, std::int32_t levels,
                std::int32_t* bands);
// Sets fx, fy and the squared distance to the nearest source.
void fieldAt(const PointSources& s, double px, double py, double& fx, double& fy, double& nearestSquared);

// A square of kStencilSide x kStencilSide points (i0 + spacing a, j0 + spacing b), flat k = a *
// kStencilSide + b, padded to kStencilPadded: from fx[k] and fy[k] subtracts the
// field of each source sources[index[t]], t = 0 .. count - 1 in turn, as
//     r2 = dx dx + dy dy,  q = c / (sqrt(r2) r2),  fx -= dx q,  fy -= dy q
// with (dx, dy) = source - point, each operation rounded once; a source at the
// point itself is left out there.
inline constexpr int kStencilSide = 11;
inline constexpr int kStencilPadded = 128;
void subtractSources(const Source* sources, const std::uint32_t* index, std::size_t count, std::int32_t i0,
                     std::int32_t j0, std::int32_t spacing, double* fx, double* fy);

} // namespace zorvane::fieldlines::detail

namespace zorvane::fieldlines::detail {

// Phi (as sumColumn) at the points (i, j), firstColumn <= i <= lastColumn and
// firstRow <= j <= lastRow (all in kFirstPoint..kLastPoint), into phi[(i -
// firstColumn) * columnStride + (j - firstRow)]. Large jobs are shared among the
// pool's threads, each taking the next column from a shared counter; the values do
// not depend on which thread summed a column.
void sumGrid(std::span<const Source> sources, std::int32_t firstColumn, std::int32_t lastColumn,
             std::int32_t firstRow, std::int32_t lastRow, double* phi, std::size_t columnStride);

// The field at the points (firstColumn + 2 s, firstRow + 2 k), s = 0 .. columns - 1,
// k = 0 .. rows - 1 (all in kFirstPoint..kLastPoint), into fx[s * columnStride + k]
// and fy[...], shared as sumGrid shares its columns.
void sumFieldEveryOtherPoint(std::span<const Source> sources, std::int32_t firstColumn, int columns,
                             std::int32_t firstRow, int rows, double* fx, double* fy, std::size_t columnStride);

} // namespace zorvane::fieldlines::detail
