#pragma once

#include "fieldlines/geometry.h"
#include "render/markers.h"

#include <span>
#include <string_view>
#include <vector>

// Where the objects' names lie, for every front end alike: the labels of the
// equipotentials keep clear of them, and the signed markers' names keep clear of
// each other and of the discs. A front end draws a name with its own text; these
// boxes are the picture font's (DejaVu Sans at a 10-pixel size, an 11-pixel line)
// as its advance widths give them, without asking a font.
namespace zorvane::render {

inline constexpr double kNameLineHeight = 11;

// The name's width in pixels at the picture's size.
double nameWidth(std::string_view utf8);

// The boxes of the names the markers show (at nameX, nameY), in grid coordinates
// (the cell (i, j) is the point (i, j), its pixel reaching half a cell either way).
std::vector<fieldlines::Box> nameBoxes(std::span<const MarkerItem> markers);

// The signed markers' names beside their discs: for each name in turn the first of
// eight places round its disc (right, left, above and below it, then the four
// corners) whose box lies in the picture and overlaps no disc (its ring included)
// and no name placed before; where none is clear, the one overlapping the fewest.
void placeNames(std::vector<MarkerItem>& markers);

// What the equipotentials' labels keep clear of beside the signed markers: their
// names' boxes and their discs' squares (none for the other markers, whose pictures
// stay as they were).
std::vector<fieldlines::Box> markerKeepClear(std::span<const MarkerItem> markers, const MarkerSettings& settings);

} // namespace zorvane::render
