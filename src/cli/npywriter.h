#pragma once

#include "field/fieldstate.h"

#include <string>

namespace zorvane::cli {

// The grid as a NumPy .npy file (format 1.0): this header, then pole's bytes as they
// lie in memory: dtype '<f4', C order, shape (501, 501, 3), indexed
// [column][row][x, y, z].
std::string npyHeader();

} // namespace zorvane::cli
