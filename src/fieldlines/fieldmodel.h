#pragma once

#include "fieldlines/fieldlines.h"
#include "fieldlines/geometry.h"
#include "fieldlines/sources.h"
#include "fieldlines/stopcheck.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zorvane::fieldlines {

class PotentialGrid;

// The whole field at a model's grid points over a window (every source in), as the
// model sums it: for a caller that keeps it between models and brings it up to
// date itself (draggrids.h).
struct FarFieldGrid {
    int columns = 0;
    int points = 0; // per column
    std::vector<double> x;
    std::vector<double> y;
};

// The field F at any point, for tracing lines: from the sources directly when they
// are few; otherwise split, per block of kBlock x kBlock cells of a grid of points
// kSpacing pixels apart, into the sources near the block (summed directly) and the
// rest, whose field is smooth over the block and is interpolated (bicubic Lagrange)
// from the grid. Every source left to the grid lies more than kFarMargin pixels
// (kFarMargin / kSpacing grid cells) from every grid point the interpolation reads,
// which keeps its error below 1e-3 of the field those sources make (the tests
// measure it). Where F is less than kCancellation of the far sources' field, F is
// summed from all the sources directly, so that its direction stays within 1e-3 /
// kCancellation radian. Any number of threads may ask it at once: a block is
// prepared on first use by one of them.
//
// The grid's spacing of 2 pixels, with a margin of 12 of its cells, leaves a
// quarter of the grid points a spacing of 1 would sum over all sources; the near
// sources it takes in instead (four times as many, some ten among 500 objects over
// the picture) are summed with vectors at each point asked.
class FieldModel {
public:
    static constexpr int kBlock = 8;
    static constexpr int kSpacing = 2;
    static constexpr int kBlockPixels = kBlock * kSpacing;
    static constexpr int kFarMargin = 12 * kSpacing;
    static constexpr double kCancellation = 0.2;
    // With more sources than this, the grid takes the far ones.
    static constexpr std::size_t kDirectSources = 48;

    FieldModel(const Sources& sources, const Window& window);
    // The same, and `potential` (when not null) filled with Phi over the window as
    // PotentialGrid::compute fills it.
    FieldModel(const Sources& sources, const Window& window, PotentialGrid* potential);
    // The same from a grid summed beforehand for these sources and this window (only
    // when usesGrid(sources.sources().size()) holds), within rounding of the sum.
    FieldModel(const Sources& sources, const Window& window, const FarFieldGrid& grid);
    ~FieldModel();
    FieldModel(const FieldModel&) = delete;
    FieldModel& operator=(const FieldModel&) = delete;

    // F at p, and a lower bound on the squared distance to the nearest source that is
    // exact when that distance is below kFarMargin.
    Vec2 field(Point p, double& nearestSquared) const;
    // The source (its index in sources()) with c of the sign of `sign` within
    // `distance` of p nearest to it; -1 when there is none.
    std::ptrdiff_t sourceWithin(Point p, double distance, double sign) const;

    bool usesGrid() const { return m_blocksX > 0; }
    // Whether a model of this many sources takes the far ones from the grid.
    static bool usesGrid(std::size_t sources);
    // The field of `sources` at the grid points of a model over `window`, into `grid`.
    static void sumGrid(std::span<const Source> sources, const Window& window, FarFieldGrid& grid);
    // Makes every later model sum all sources directly (for the benchmarks, which
    // compare the two); false restores the rule above. Not while lines are traced.
    static void forceDirect(bool direct);
    const Sources& sources() const { return m_sources; }

    struct BlockNear {
        std::uint32_t first = 0; // into the near sources' indices
        std::uint32_t count = 0;
        std::uint32_t firstPadded = 0; // into the near sources' coordinates, padded to whole vectors
        std::uint32_t countPadded = 0;
    };
    static constexpr int kStencil = kBlock + 3; // points per side a block's interpolation reads
    // A block's far field at its kStencil x kStencil points, column by column, each
    // point's x and y components side by side.
    static constexpr int kStencilValues = 128; // kStencil * kStencil, padded to whole vectors
    // Working memory, kept between models: megabytes fresh per model cost more in
    // page faults than the work they hold.
    struct Storage;

private:
    FieldModel(const Sources& sources, const Window& window, PotentialGrid* potential, const FarFieldGrid* grid);
    const double* blockFar(int bx, int by) const;

    const Sources& m_sources;
    int m_blocksX = 0;
    int m_blocksY = 0;
    // The whole field at the grid points -1 .. kBlock * blocks + 1 (in grid cells),
    // column by column.
    static constexpr int kGridFirst = -1;
    int m_gridPoints = 0;
    std::unique_ptr<Storage> m_storage;
};

// traceFieldLines (fieldlines.h) through a model made beforehand, over its window.
std::vector<FieldLine> traceFieldLines(const FieldModel& model, const Window& window, const FieldLineSettings& settings,
                                       StopCheck stop = {});

} // namespace zorvane::fieldlines
