/*
 * Builds .npy files in memory as byte strings: a text header giving dtype and shape, then the
 * grid's raw bytes appended unconverted. The asserts hold the fixed descriptions true to the
 * memory layout.
 */
#include "export/npywriter.h"

#include "fieldlines/potentialgrid.h"

#include <bit>
#include <cstdint>

namespace zorvane::exporting {

static_assert(std::endian::native == std::endian::little, "the grids are written as they lie in memory: '<f4', '<f8'");
static_assert(sizeof(field::Pole) == 501u * 501u * 3u * sizeof(float), "pole has no padding");
static_assert(fieldlines::PotentialGrid::kSize == 501, "the potential grid is the field grid's size");

std::string npyHeader(std::string_view descr, std::string_view shape)
{
    std::string dict = "{'descr': '" + std::string(descr) + "', 'fortran_order': False, 'shape': " +
                       std::string(shape) + ", }";
    // Magic (6), version (2), length (2), then the dict padded with blanks and ended
    // by a newline so that the data starts on a 64-byte boundary.
    constexpr std::size_t kPrefix = 10;
    // The 1 counts the closing newline. For '<f4' and (501, 501, 3) the dict has 66 characters, 77
    // with prefix and newline, so 51 blanks bring the header to 128 bytes.
    while ((kPrefix + dict.size() + 1) % 64 != 0)
        dict += ' ';
    dict += '\n';
    // The explicit 8 keeps the final zero byte, at which a plain C string would end.
    std::string header("\x93NUMPY\x01\x00", 8);
    header += static_cast<char>(dict.size() & 0xFFu);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

std::string npyHeader()
{
    return npyHeader("<f4", "(501, 501, 3)");
}

std::string potentialNpyHeader()
{
    return npyHeader("<f8", "(501, 501)");
}

std::string poleNpy(const field::Pole& pole)
{
    std::string bytes = npyHeader();
    bytes.append(reinterpret_cast<const char*>(pole.data()), sizeof(field::Pole));
    return bytes;
}

std::string potentialNpy(std::span<const double> values)
{
    // The header's shape is fixed, so values must hold exactly 501 * 501 doubles; the size isn't
    // checked here.
    std::string bytes = potentialNpyHeader();
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
    return bytes;
}

} // namespace zorvane::exporting
