#pragma once

#include "objects/objecttable.h"
#include "platform/filestamp.h"
#include "platform/status.h"

#include <optional>
#include <string>
#include <string_view>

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

// A document's save: `text` (objectsFileText) replaces `fileName` only while the
// file still holds what `known` stamped, what was loaded from it or last saved to
// it, since another program or window may have written it since and replacing it
// would lose what they wrote (platform::sameContent: size and hash, the time where
// a hash is missing). No stamp: nothing to keep (a name just chosen); no file of
// that name: nothing to lose. A file that cannot be read to be checked is written
// all the same, as far as the disk lets it. On success `stamp` says what the file
// now holds, for the next save's check.
struct SaveResult {
    platform::Status status = platform::Status::success();
    bool changedOnDisk = false; // nothing written: the file holds something else now
    platform::FileStamp stamp;  // on success
    bool saved() const { return status.ok() && !changedOnDisk; }
};
SaveResult saveObjectsText(const std::string& fileName, std::string_view text,
                           const std::optional<platform::FileStamp>& known);

} // namespace zorvane::objects
