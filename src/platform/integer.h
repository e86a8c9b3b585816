#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane::platform {

struct [[nodiscard]] IntResult {
    bool ok = false;
    std::int32_t value = 0;
    std::string message; // set when !ok
};

// Converts one text line to a 32-bit integer. Accepted syntax, nothing else:
//   blanks*  [+|-]  ( decimal-digits | ("$"|"x"|"X"|"0x"|"0X") hex-digits )
// Blanks are the byte 32 only and may only lead. Leading zeros are allowed. A decimal
// value must lie in -2147483648..2147483647; a hexadecimal one may be up to FFFFFFFF
// and is a 32-bit two's-complement pattern, which a "-" negates (wrapping).
// On failure the message is "'<line>' is not a valid integer value", quoting the
// line exactly as given. Never throws, never allocates on success.
IntResult strToInt(std::string_view line);

} // namespace zorvane::platform
