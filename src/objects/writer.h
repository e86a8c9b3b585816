#pragma once

#include "objects/objecttable.h"

#include <string>

namespace zorvane::objects {

// How the lines of an objects file end. A saved file keeps the ending of the file it
// was loaded from, so that saving does not rewrite every line of a file kept under
// version control or edited on another system.
enum class LineEnd { Lf, CrLf };

// The objects file for the records in use, in the format the reader takes: per
// object the name's stored bytes, then x, y and c in decimal (c as savedStrength
// gives it), then "//End". Reading it back gives the same records, byte for byte.
std::string objectsFileText(const ObjectTable& table, LineEnd lineEnd);

} // namespace zorvane::objects
