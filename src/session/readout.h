#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The point readout under the mouse, without Qt: which grid cell the pointer is on,
// and what the title, the level bar and the navigator show for it.
namespace zorvane::session {

inline constexpr int kNavigatorRadius = 40;

struct Cell {
    int x = 0; // column
    int y = 0; // row
};

// The picture's pixel at the point (x, y) of the layer, in the layer's logical
// pixels: the layer is 500 x 500 of them, one per picture pixel. The windows pass the
// centre of the screen pixel under the pointer, since at any screen scale the centre
// decides which picture pixel the scaled picture shows on that screen pixel; a
// centre on the border between two pixels shows the one before it, as Qt's scaled
// drawing has it. Points outside the layer (a drag that left it) give nothing, so the
// grid is never read outside the picture.
std::optional<Cell> pointerToCell(double x, double y);

// The pixel, of a row or column of pixels 1 wide, at a coordinate on it by the rule
// above: p for p < coordinate <= p + 1.
int pixelAt(double coordinate);

// The pixel at (x, y) by the same rule, held to the picture: a drag goes on outside it.
Cell heldToPicture(double x, double y);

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

// What the configuration window's cell accessors give for the cell.
struct CellValues {
    float natezenie = 0;
    float skladowa_x = 0;
    float skladowa_y = 0;
    std::int32_t wskaznik = 0;
};

// Everything one mouse move shows for the cell; decimals is the "#" count of
// format_nat.
Readout readPoint(Cell cell, const CellValues& values, int decimals, std::string_view separator);

} // namespace zorvane::session
