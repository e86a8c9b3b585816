#pragma once

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "render/surface.h"

#include <array>
#include <span>

namespace zorvane::render {

// The overlays' colours. On either colour scheme the field image's colours lie on a
// cylinder: the two direction channels on a circle of radius silatla about
// (silatla, silatla), the brightness channel anywhere. Mid grey sits on the axis of
// both schemes' cylinders, at least 125 levels from every field colour at the
// default silatla, whatever the brightness: the field lines, the main overlay, use
// it. Black, at least 50 levels away in both schemes, draws the equipotentials and
// keeps the two overlays apart. Neither is white, which is see-through.
inline constexpr ColourValue kFieldLineColour = 0x7F7F7F;
inline constexpr ColourValue kEquipotentialColour = 0x000000;

// An arrowhead: a triangle from its tip, kArrowAhead along the arrow's direction
// from its point, back to a base kArrowBehind behind the point and kArrowHalfWidth
// either side; grid coordinates.
inline constexpr double kArrowAhead = 4;
inline constexpr double kArrowBehind = 3;
inline constexpr double kArrowHalfWidth = 3;
std::array<fieldlines::Point, 3> arrowHead(const fieldlines::Arrow& arrow);

// One-pixel lines from vertex to vertex in the given colour, each vertex at its
// pixel (round(x), round(y), ties to even), without anti-aliasing (Surface::line),
// the last vertex included.
void drawPolyline(Surface& surface, std::span<const fieldlines::Point> points, ColourValue colour);
// Every pixel whose grid point lies in the triangle, and its edges.
void fillTriangle(Surface& surface, const std::array<fieldlines::Point, 3>& corners, ColourValue colour);

// The field-line layer: cleared to white, then every line and its arrowheads in
// kFieldLineColour. Its white is see-through, always.
void drawFieldLines(Surface& layer, std::span<const fieldlines::FieldLine> lines);

// The equipotential layer: cleared to white, then every line in
// kEquipotentialColour. Its white is see-through, always.
void drawEquipotentials(Surface& layer, std::span<const fieldlines::Equipotential> lines);

} // namespace zorvane::render
