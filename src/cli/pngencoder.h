#pragma once

#include <cstdint>
#include <string>

namespace zorvane::cli {

// The compression level of the pictures zorvane-render writes: fast, at a size
// within about 10 % of the tightest zlib setting on the field pictures (render_bench
// compares the levels).
inline constexpr int kPngLevel = 3;

// A PNG file of 0xFFRRGGBB pixels, row by row: 8-bit RGB, 96 dpi, every row Paeth
// filtered, DEFLATE at `level` (1..12) with libdeflate, one IDAT chunk.
std::string encodePng(const std::uint32_t* pixels, int width, int height, int level = kPngLevel);

} // namespace zorvane::cli
