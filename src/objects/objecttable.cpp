/*
 * Stores names as counted bytes and turns the records in use into listing lines.
 */
#include "objects/objecttable.h"

#include "platform/floatformat.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cstring>

namespace zorvane::objects {

void Nazwa::assign(std::string_view text)
{
    // The limit counts bytes, not characters, and keeps the length within its uint8_t: a text of
    // 300 bytes is stored as 255.
    const std::size_t n = std::min(text.size(), kMaxLength);
    if (n != 0) // text.data() may be null, which memcpy never accepts
        std::memcpy(bytes.data(), text.data(), n);
    length = static_cast<std::uint8_t>(n);
}

std::string listingLine(const Tobiekt& object)
{
    std::string line = "Nazwa: ";
    line += platform::withoutCutCharacter(object.nazwa.view(), Nazwa::kMaxLength);
    line += " X: ";
    line += std::to_string(object.x);
    line += " Y: ";
    line += std::to_string(object.y);
    line += " C: ";
    // A strength in the int32 range has at most ten digits, so 15 neither rounds it nor brings in
    // an exponent.
    line += platform::formatGeneral(object.c, 15);
    return line;
}

std::vector<std::string> listing(const ObjectTable& table)
{
    std::vector<std::string> lines;
    lines.reserve(table.inUse().size());
    for (const Tobiekt& object : table.inUse())
        lines.push_back(listingLine(object));
    return lines;
}

} // namespace zorvane::objects
