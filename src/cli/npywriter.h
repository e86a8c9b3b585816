#pragma once

#include "field/fieldstate.h"

#include <string>
#include <string_view>

namespace zorvane::cli {

// The grid as a NumPy .npy file (format 1.0): dtype '<f4', C order, shape
// (501, 501, 3), indexed [column][row][x, y, z], the layout pole has in memory.
std::string npyHeader();

// Returns false when the file cannot be written whole.
[[nodiscard]] bool writeNpy(std::string_view fileName, const field::Pole& pole);

} // namespace zorvane::cli
