#pragma once

#include "fieldlines/geometry.h"
#include "fieldlines/potentialgrid.h"
#include "fieldlines/sources.h"
#include "platform/status.h"

#include <optional>
#include <string>
#include <vector>

namespace zorvane::fieldlines {

// A level's value written on the picture, centred at `at`.
struct LevelLabel {
    double level = 0;
    Point at;
    std::string text; // the value, as printf's %g in the C locale
};

struct EquipotentialSettings {
    // The step dPhi between levels; empty: automatic.
    std::optional<double> step = {};
    // Boxes the labels keep clear of (the objects' names, their markers), and labels
    // placed before these (those of the equipotentials through chosen points).
    std::vector<Box> keepClear = {};
    std::vector<LevelLabel> labelled = {};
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
    double step = 0; // the step used; 0 when nothing could be drawn or the levels were chosen
    // The levels chosen when no step was given, lowest first; empty with a step.
    std::vector<double> levels;
    // The range of Phi over the window's cells at least 10 pixels from every object;
    // low > high when there is no such cell.
    double low = 1;
    double high = 0;
    std::vector<Equipotential> lines; // by level, lowest first
    std::vector<LevelLabel> labels;   // one per level drawn, where there is room
};

// The equipotentials of `grid` (the potential of `sources` over its window).
//
// The range: low..high, Phi over the window's cells at least 10 pixels from every
// object (so that no rings crowd into a disc around an object). With no such cell,
// or Phi constant over them, nothing is drawn.
//
// Levels with a step: Phi = k * step for every integer k with k * step in the
// range. Without one they are chosen from how Phi is spread over those cells: the
// values below which (t + 1/2) / kAutomaticLevels of them lie (t = 0 ..
// kAutomaticLevels - 1), each taken to the number of the form 1, 2 or 5 times a
// power of ten nearest to it by ratio (the same number once), and 0 when it lies
// inside the range; so that the lines share the picture's area rather than crowd
// where Phi is steep, at values a reader takes in at a glance. Of the levels next to
// 0 on either side, one closer to 0 than kZeroShare of its spacing (to the next
// level beyond it, or with none, to the nearest on the other side) is left out: it
// would run alongside the level 0. When that leaves fewer than kFewestLadderLevels
// levels (Phi spread over less than about two decades, far from every object), each
// of those values is taken instead to the nearest multiple of automaticStep(high -
// low), by the same rules.
//
// Lines: marching squares over the window's cells (the squares between four
// neighbouring grid points) with linear interpolation along the edges; a sample
// equal to the level counts as above it; a square with two diagonal corners above
// and two below is split as Phi at its centre (from the sources) says; squares
// that come within 2 pixels of an object are left out. With a step, where levels
// crowd (more than kBlockLevels of them through a block of 4 x 4 squares), only
// every s-th is drawn there (level k * step with k a multiple of s, the least power
// of two that leaves at most kBlockLevels), which bounds the lines by the picture's
// area; the chosen levels are few and always drawn whole. Segments are joined into polylines, each
// with the higher potential on its left as the picture shows it (rows growing
// downward).
//
// Labels: each level drawn gets one, on its longest polyline, at the point nearest
// the polyline's middle where a LabelRoom (labelroom.h) has room for it: at least
// kLabelObjectGap from every object, kLabelEdgeX and kLabelEdgeY inside the window,
// kLabelGap from the labels placed before (settings.labelled, then the levels taken
// from the longest line down), and its box clear of theirs and of
// settings.keepClear; none where no such point exists.
//
// Fails, leaving `out` untouched, when the step is not a positive finite number or
// gives more than kMaxEquipotentialLevels levels.
[[nodiscard]] platform::Status traceEquipotentials(const Sources& sources, const PotentialGrid& grid,
                                                   const EquipotentialSettings& settings, Equipotentials& out);

inline constexpr int kAutomaticLevels = 20;
inline constexpr double kZeroShare = 0.1;
inline constexpr int kFewestLadderLevels = 5;
inline constexpr std::int32_t kBlockLevels = 3;
inline constexpr double kLabelObjectGap = 20;
inline constexpr double kLabelGap = 40;
// A label's point lies this far inside the window's edges, so its text is whole.
inline constexpr double kLabelEdgeX = 24;
inline constexpr double kLabelEdgeY = 5;

// The step of 1, 2 or 5 times a power of ten nearest (by ratio) to width / 20, for
// a range of the given width (> 0).
double automaticStep(double width);

// A level's text on the picture: printf's %g, in the C locale.
std::string levelText(double level);

} // namespace zorvane::fieldlines
