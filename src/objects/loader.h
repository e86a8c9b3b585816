#pragma once

#include "objects/objecttable.h"
#include "objects/writer.h"
#include "platform/controls.h"
#include "platform/filestamp.h"
#include "platform/status.h"
#include "platform/textreader.h"

#include <string_view>

namespace zorvane::objects {

// The objects file: four lines per object (name, x, y, c), the numbers as integers
// in platform::strToInt's syntax. A line that is exactly "//End" ends the data
// wherever it stands; so does the end of the file (or a byte 26 first on a line),
// and the line before it is data like any other. An object cut short by either end
// is not counted.
//
// Loading is all or nothing: on any failure `table` is left exactly as it was.
// Failures: the file cannot be opened or read (platform texts); a number line that
// is not an integer ("'<line>' is not a valid integer value"); a complete 501st
// object ("Too many objects: the table holds at most 500."); a file that kept
// changing while it was read ("The file kept changing while it was read").

inline constexpr std::string_view kTooManyObjects = "Too many objects: the table holds at most 500.";
inline constexpr std::string_view kChangedWhileRead = "The file kept changing while it was read";

platform::Status readObjects(platform::TextReader& reader, ObjectTable& table);
// The file is read to its end and loaded only if it did not change while it was
// read (platform::FileSource::unchangedSinceOpened); otherwise it is read again, up
// to kReadTries times in all, and then the load fails with kChangedWhileRead.
// lineEnd, when given, gets the ending of the file's first line on success (LF for a
// file without a complete first line), which saving keeps; stamp, when given, what
// the file held, to tell later whether another program wrote it.
inline constexpr int kReadTries = 5;
platform::Status readObjectsFile(std::string_view fileName, ObjectTable& table, LineEnd* lineEnd = nullptr,
                                 platform::FileStamp* stamp = nullptr);

// The load command: reads the file into the table, then lists the objects in the
// memo, draws the markers (clicks "Pokaż obiekty") when `drawMarkers` is set or else
// hides the markers layer, and moves the focus to "Licz". On failure nothing of this
// happens and the table and every control stay as they were.
platform::Status load(ObjectTable& table, std::string_view fileName, bool drawMarkers, platform::Controls& controls,
                      LineEnd* lineEnd = nullptr, platform::FileStamp* stamp = nullptr);

} // namespace zorvane::objects
