#pragma once

#include "fieldlines/geometry.h"
#include "fieldlines/potentialgrid.h"
#include "fieldlines/sources.h"
#include "platform/status.h"

#include <optional>
#include <vector>

namespace zorvane::fieldlines {

struct EquipotentialSettings {
    // The step dPhi between levels; empty: automatic.
    std::optional<double> step = {};
};

// The most levels one drawing may have; a smaller step is refused.
inline constexpr std::int64_t kMaxEquipotentialLevels = 1000;

// One level line (or one piece of it): vertices in grid coordinates. A closed line
// ends with its first point again.
struct Equipotential {
    double level = 0; // k * step, formed in double
    std::vector<Point> points;
};

struct Equipotentials {
    double step = 0; // the step used; 0 when nothing could be drawn
    // The range of Phi over the window's cells at least 10 pixels from every object;
    // low > high when there is no such cell.
    double low = 1;
    double high = 0;
    std::vector<Equipotential> lines; // by level, lowest first
};

// The equipotentials of `grid` (the potential of `sources` over its window).
//
// Levels: Phi = k * step for every integer k with k * step in [low, high], the range
// of Phi over the window's cells at least 10 pixels from every object (so that no
// rings crowd into a disc around an object). The automatic step is the one of 1, 2
// or 5 times a power of ten nearest (by ratio) to (high - low) / 20. With no such
// cell, or Phi constant over them, nothing is drawn.
//
// Lines: marching squares over the window's cells (the squares between four
// neighbouring grid points) with linear interpolation along the edges; a sample
// equal to the level counts as above it; a square with two diagonal corners above
// and two below is split as Phi at its centre (from the sources) says; squares
// that come within 2 pixels of an object are left out. Segments are joined into
// polylines, each with the higher potential on its left as the picture shows it
// (rows growing downward).
//
// Fails, leaving `out` untouched, when the step is not a positive finite number or
// gives more than kMaxEquipotentialLevels levels.
[[nodiscard]] platform::Status traceEquipotentials(const Sources& sources, const PotentialGrid& grid,
                                                   const EquipotentialSettings& settings, Equipotentials& out);

// The automatic step for a range of the given width (> 0).
double automaticStep(double width);

} // namespace zorvane::fieldlines
