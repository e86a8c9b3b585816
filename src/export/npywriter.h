#pragma once

#include "field/fieldstate.h"

#include <span>
#include <string>
#include <string_view>

namespace zorvane::exporting {

// A NumPy .npy header (format 1.0) for C-ordered data of the given dtype and shape,
// e.g. ("<f8", "(501, 501)"); the data starts on a 64-byte boundary after it.
std::string npyHeader(std::string_view descr, std::string_view shape);

// The grid as a NumPy .npy file: this header, then pole's bytes as they lie in
// memory: dtype '<f4', C order, shape (501, 501, 3), indexed [column][row][x, y, z].
std::string npyHeader();

// The potential as a NumPy .npy file: this header, then the potential grid's values
// as they lie in memory: dtype '<f8', C order, shape (501, 501), indexed
// [column][row].
std::string potentialNpyHeader();

// The whole files: the header above, then the bytes.
std::string poleNpy(const field::Pole& pole);
std::string potentialNpy(std::span<const double> values);

} // namespace zorvane::exporting
