#pragma once

#include "field/fieldstate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The point readout under the mouse, without Qt: which grid cell the pointer is on,
// and what the title, the level bar and the navigator show for it.
namespace zorvane::ui {

inline constexpr int kNavigatorRadius = 40;

struct Cell {
    int x = 0; // column
    int y = 0; // row
};

// The picture's pixel under a pointer at (px, py) in a layer shown `width` x
// `height` logical pixels large (500 x 500 at the layout's scale). The layer always
// holds 500 x 500 image pixels, whatever the screen's scale. Positions outside the
// picture (a drag that left the layer) give nothing, so the grid is never read
// outside it.
std::optional<Cell> pointerToCell(double px, double py, double width, double height);

// The same pixel held to the picture, for a drag that goes on outside it.
Cell clampedCell(double px, double py, double width, double height);

// The level bar shows values outside 0..255 at its nearest end.
std::int32_t levelBarPosition(std::int32_t wskaznik);

// The navigator circle's offset from its base square, in pixels: 40 * (x, y) / z,
// each rounded (ties to even), formed in long double; a cell with z = 0 returns the
// circle to its base.
struct NavOffset {
    std::int32_t left = 0;
    std::int32_t top = 0;
};
NavOffset navigatorOffset(float z, float x, float y);

struct Readout {
    std::string caption; // "x, y: X, Y <magnitude>", UTF-8
    std::int32_t poziom = 0; // the level bar's position, 0..255
    NavOffset nav;
};

// Everything one mouse move shows for the cell; poziomStep is the position of the
// slider "Mnożnik wsk. nat. pola", decimals the "#" count of format_nat.
Readout readPoint(const field::FieldState& field, Cell cell, std::int32_t poziomStep, int decimals,
                  std::string_view separator);

} // namespace zorvane::ui
