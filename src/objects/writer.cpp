#include "objects/writer.h"

#include "objects/editing.h"
#include "platform/safewrite.h"

namespace zorvane::objects {

std::string objectsFileText(const ObjectTable& table, LineEnd lineEnd)
{
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    std::string text;
    for (const Tobiekt& o : table.inUse()) {
        // The lines carry no labels, so this order must match the field counter in readObjects.
        for (const std::string& line : {std::string(o.nazwa.view()), std::to_string(o.x), std::to_string(o.y),
                                        std::to_string(savedStrength(o.c))}) {
            text += line;
            text += end;
        }
    }
    text += "//End";
    text += end;
    return text;
}

platform::Status saveObjectsFile(const std::string& fileName, const ObjectTable& table, LineEnd lineEnd)
{
    return platform::writeFileSafely(fileName, objectsFileText(table, lineEnd));
}

SaveResult saveObjectsText(const std::string& fileName, std::string_view text,
                           const std::optional<platform::FileStamp>& known)
{
    SaveResult result;
    if (known) {
        std::optional<platform::FileStamp> now;
        if (platform::stampFile(fileName, now).ok() && now && !platform::sameContent(*known, *now)) {
            result.changedOnDisk = true;
            return result;
        }
    }
    result.status = platform::writeFileSafely(fileName, text);
    if (!result.status.ok())
        return result;
    result.stamp = platform::stampWritten(fileName, text);
    return result;
}

} // namespace zorvane::objects
