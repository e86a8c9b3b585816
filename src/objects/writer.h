#pragma once

#include "objects/objecttable.h"
#include "platform/status.h"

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

// Saves that text as `fileName` so that nothing is lost on any failure: the old
// file stays whole until the new one is complete (platform::writeFileSafely). The
// failure's message is one of the objects file's I/O texts.
platform::Status saveObjectsFile(const std::string& fileName, const ObjectTable& table, LineEnd lineEnd);

} // namespace zorvane::objects
