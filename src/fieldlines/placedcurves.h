#pragma once

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/geometry.h"
#include "fieldlines/labelroom.h"
#include "fieldlines/sources.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Curves through points the user chose: the equipotential through a cell, labelled
// with its Phi, and the field line through it, each traced again whenever the
// objects change.
namespace zorvane::fieldlines {

class FieldModel;

// A cell of the picture, 0..499 in both coordinates.
struct PlacedPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(PlacedPoint, PlacedPoint) = default;
};

// The most curves of each kind a picture holds.
inline constexpr std::size_t kMostPlacedCurves = 64;

// Why a point takes no curve.
enum class PlacedRefusal {
    OffPicture,    // outside the picture's 500 x 500 cells
    OutsideWindow, // in the picture, outside the computation's window
    OnObject,      // the cell of an object (of any strength)
};
// Whether a curve can go through the point, for these objects over this window.
std::optional<PlacedRefusal> placedPointRefusal(const Sources& sources, const Window& window, PlacedPoint p);

struct PlacedEquipotential {
    PlacedPoint through;
    // Phi at the point; its points in grid coordinates, the higher potential on its
    // left as the picture shows it, ending with the first again when it closes.
    Equipotential line;
    std::optional<LevelLabel> label;
};

struct PlacedFieldLine {
    PlacedPoint through;
    FieldLine line; // along F
};

// The equipotential of Phi = Phi(p) through the cell p: the one piece of that level
// line on which p lies, followed both ways by marching squares over the window's
// cells until it closes, leaves the window or meets a square with an object at a
// corner. Phi is summed from the sources at every corner met, a square whose corners
// lie two above and two below is split as Phi at its centre says, and every vertex
// is moved along its edge onto the level (to within 1e-12 of the sum of |c| / r
// there), so each point's Phi is the level. p itself is a vertex. Empty (no points)
// where Phi has no crossing at p (a flat field) or p is refused.
Equipotential equipotentialThrough(const Sources& sources, const Window& window, PlacedPoint p);

// The field line through the cell p: traced from it against F and along F (as
// traceFieldLines traces, but never stopped for crowding), each way to where it ends
// (on an object, at the window's edge, where F vanishes, or after kLongestLine
// pixels), joined into one line along F through p, with its arrowheads as
// traceFieldLines gives a line of its length.
FieldLine fieldLineThrough(const FieldModel& model, const Window& window, PlacedPoint p);

// The curves through the points given (refused points left out), the equipotentials'
// labels placed in `room` before any other label: on each line at the vertex
// nearest to kPlacedLabelOffset pixels along it from p either way where the room
// has one; none where it has none.
inline constexpr double kPlacedLabelOffset = 14;
std::vector<PlacedEquipotential> equipotentialsThrough(const Sources& sources, const Window& window,
                                                       std::span<const PlacedPoint> points, LabelRoom& room);
std::vector<PlacedFieldLine> fieldLinesThrough(const FieldModel& model, const Window& window,
                                               std::span<const PlacedPoint> points);

} // namespace zorvane::fieldlines
