#pragma once

#include "fieldlines/geometry.h"
#include "fieldlines/sources.h"
#include "fieldlines/stopcheck.h"

#include <cstdint>
#include <vector>

namespace zorvane::fieldlines {

inline constexpr std::int32_t kFewestLines = 4;
inline constexpr std::int32_t kMostLines = 64;

struct FieldLineSettings {
    // N: the lines of the strongest object; held to kFewestLines..kMostLines.
    std::int32_t n = 16;
};

// An arrowhead's place on a line and its direction (a unit vector along F).
struct Arrow {
    Point at;
    Vec2 direction;
};

// One field line: vertices in grid coordinates, in the direction of F (from a
// negative object toward a positive one). A line that starts or ends on an object
// starts or ends at that object's point.
struct FieldLine {
    std::vector<Point> points;
    std::vector<Arrow> arrows;
};

inline constexpr double kStartDistance = 2;   // lines leave an object this far out...
inline constexpr double kEndDistance = 2;     // ...and end this near one
inline constexpr double kLongestLine = 20000; // pixels of length
// Outside the objects' discs (below) a line stops where it would come nearer than
// this to a line already drawn.
inline constexpr double kLineGap = 5;
// An object's disc: the radius, at most this, within which its lines may crowd
// together; half the distance to its nearest neighbour when that is less.
inline constexpr double kObjectDisc = 16;
// Arrowheads: their points at least kArrowGap apart and kArrowObjectGap from every
// object; a line of kTwoArrowLine pixels or more has two, a shorter one one.
inline constexpr double kArrowGap = 20;
inline constexpr double kArrowObjectGap = 12;
inline constexpr double kTwoArrowLine = 240;
inline constexpr double kShortestArrowLine = 16;

// The field lines of `sources` over `window`.
//
// Seeding: each source with c != 0 owns round(N |c| / max |c|) lines, at least one,
// and sends out as many of them as fit around it, kLineGap apart on the rim of its
// disc (at least one). A line runs along F from a negative source and against F
// from a positive one. The sign with more owned lines (positive on a tie) is traced
// first, each of its sources sending its lines out at the angles 2 pi k / n from
// kStartDistance away; every such line that ends on a source of the other sign uses
// up one of that source's lines. Then each source of the other sign sends only the
// lines it still owes, spread evenly into its largest gaps between the lines that
// arrived. So a line between two objects is drawn once. Starts outside the window
// are not traced. Lines are traced in rounds, the sources by falling |c|, each
// sending its next line per round, its lines in an order that spreads them (0,
// half a turn, a quarter, ...), so that where lines crowd the room is shared.
//
// Density: outside every object's disc a line stops before a point nearer than
// kLineGap to a line already traced (a grid of the traced lines' points); so the
// lines and their points are bounded by the picture's area, not by the objects.
//
// Tracing: Dormand-Prince 5(4) on the unit direction F / |F|, with a local error
// of at most 1e-5 pixel per pixel of step (so at most 0.2 pixel over the longest
// line, and 0.25 with the chords); steps of at most 1 pixel within 10 pixels of a
// source and where the line turns by more than 0.05 radian over the step, at most 8
// pixels elsewhere; no step's chord strays more than 0.05 pixel from the arc it
// stands for. A line ends within kEndDistance of a source (at the source's point),
// on leaving the window (at its edge), where |F| vanishes (where the step would have
// to shrink below 0.001 pixel, or the direction flips: a saddle), where lines crowd
// (above), or after kLongestLine pixels. (A line passes by a source of the sign it
// comes from, where another source's field is stronger than that source's own 2
// pixels out.)
//
// Arrowheads: on lines of kShortestArrowLine pixels or more, one (two on a line of
// kTwoArrowLine or more) at the middle of the line (at its thirds), or as near to
// it as a point kArrowObjectGap from every object and kArrowGap from the
// arrowheads placed before lies, within the line's share; longer lines are given
// theirs first. None where no such point exists.
//
// With many sources the field away from them comes from a grid (see fieldmodel.h).
// The grid's sums and the tracing are shared among the pool's threads, the lines
// traced ahead and each cut where the lines before it would have stopped it, so the
// lines are those of one thread tracing them in turn.
//
// Once `stop` is requested it returns soon (within a line's tracing) with the lines
// traced so far, which are of no use: a caller that can stop it discards them.
std::vector<FieldLine> traceFieldLines(const Sources& sources, const Window& window, const FieldLineSettings& settings,
                                       StopCheck stop = {});

// The lines turned round, points and arrowheads: the direction of the force on a
// positive test charge, -F.
void reverseFieldLines(std::vector<FieldLine>& lines);

} // namespace zorvane::fieldlines
