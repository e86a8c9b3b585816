#pragma once

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/placedcurves.h"
#include "render/markers.h"
#include "render/surface.h"
#include "render/threads.h"

#include <span>
#include <string>
#include <string_view>

namespace zorvane::render {

// What the SVG picture shows, bottom to top; leave out (empty) what the picture
// does not show. The geometry is what the layers are drawn from (threadStrokes,
// traceFieldLines, traceEquipotentials, markerItems).
struct SvgPicture {
    ColourValue background = kButtonFace;
    // The field image as a 500 x 500 PNG, as the picture shows it (with its white
    // cells already showing the background); empty: none.
    std::string_view fieldImagePng = {};
    std::span<const ThreadStroke> threads = {};
    std::span<const fieldlines::FieldLine> fieldLines = {};
    std::span<const fieldlines::Equipotential> equipotentials = {};
    std::span<const fieldlines::LevelLabel> levelLabels = {};
    std::span<const MarkerItem> markers = {};
    // The curves through chosen cells, drawn over the others.
    std::span<const fieldlines::PlacedFieldLine> placedFieldLines = {};
    std::span<const fieldlines::PlacedEquipotential> placedEquipotentials = {};
    // A legend over everything as a PNG laid onto the box legendX, legendY,
    // legendWidth x legendHeight user units; empty: none.
    std::string_view legendPng = {};
    int legendX = 0;
    int legendY = 0;
    int legendWidth = 0;
    int legendHeight = 0;
};

// The picture as an SVG 1.1 document (UTF-8), 500 x 500 user units, one per pixel:
// the background; the field image as an embedded PNG <image>; then, in a group that
// shifts grid coordinates by half a pixel onto the pixels' centres, the threads
// (yellow <line>s with aqua tips), the field lines, their arrowheads, the
// equipotentials and the markers' dots; last the names as <text>.
//
// Contract for scripts: every field line is one
//     <polyline class="field-line" points="x,y x,y ...">
// with its points in the direction of F, every equipotential one
//     <polyline class="equipotential" data-level="VALUE" points="...">
// with VALUE its level as printf's %.17g, inside one
//     <g class="level" data-level="VALUE">
// per level, which also holds the level's label, when it has one, as
//     <text class="equipotential-label">TEXT</text>
// after a white copy of it (class "equipotential-halo"); points in grid coordinates (the cell
// (i, j) is the point i,j), each coordinate with at most 4 decimals. Arrowheads are
// <polygon class="arrowhead"> elements. The curves through chosen cells follow, as
//     <polyline class="field-line placed" data-x="X" data-y="Y" points="...">
//     <polyline class="equipotential placed" data-level="VALUE" data-x="X" data-y="Y" points="...">
// (X, Y the cell), the equipotential's label after it as a level's. No other element
// has those classes.
std::string svgDocument(const SvgPicture& picture);

} // namespace zorvane::render
