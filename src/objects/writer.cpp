/*
 * Builds the whole objects file in memory from the records in use, then writes it in one call.
 */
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

} // namespace zorvane::objects
