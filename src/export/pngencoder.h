#pragma once

#include <cstdint>
#include <string>

namespace zorvane::exporting {

// The compression level of the pictures zorvane-render writes: 5 to 8 times faster
// than Qt's PNG writer, the files 4 to 18 % larger (level 1 is faster still, but up
// to 25 % larger on smooth pictures; render_bench compares the levels).
inline constexpr int kPngLevel = 2;

// A PNG file of 0xFFRRGGBB pixels, row by row: 8-bit RGB, 96 dpi, every row Paeth
// filtered, DEFLATE at `level` (1..12) with libdeflate, one IDAT chunk.
std::string encodePng(const std::uint32_t* pixels, int width, int height, int level = kPngLevel);

} // namespace zorvane::exporting
