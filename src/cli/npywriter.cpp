#include "cli/npywriter.h"

#include <bit>
#include <cstdint>

namespace zorvane::cli {

static_assert(std::endian::native == std::endian::little, "the grid is written as it lies in memory: '<f4'");
static_assert(sizeof(field::Pole) == 501u * 501u * 3u * sizeof(float), "pole has no padding");

std::string npyHeader()
{
    std::string dict = "{'descr': '<f4', 'fortran_order': False, 'shape': (501, 501, 3), }";
    // Magic (6), version (2), length (2), then the dict padded with blanks and ended
    // by a newline so that the data starts on a 64-byte boundary.
    constexpr std::size_t kPrefix = 10;
    while ((kPrefix + dict.size() + 1) % 64 != 0)
        dict += ' ';
    dict += '\n';
    std::string header("\x93NUMPY\x01\x00", 8);
    header += static_cast<char>(dict.size() & 0xFFu);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

} // namespace zorvane::cli
