#include "export/pngencoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace zorvane::exporting {

namespace {

constexpr std::uint8_t kPaeth = 4;
constexpr std::uint32_t kDotsPerMetre = 3780; // 96 dpi, as Qt's images have

void put32(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16 & 0xFFu);
    out += static_cast<char>(v >> 8 & 0xFFu);
    out += static_cast<char>(v & 0xFFu);
}

void chunk(std::string& out, const char (&type)[5], const void* data, std::size_t size)
{
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(static_cast<const char*>(data), size);
    put32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// The Paeth predictor, without branches: a, b, c are the bytes left, above and
// above-left; the one nearest to a + b - c wins, ties in that order.
inline int paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Each row: the filter byte, then every byte less its Paeth predictor (the row
// above the first is zeros).
void filter(const std::uint32_t* pixels, int width, int height, std::uint8_t* out)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> up(stride, 0);
    std::vector<std::uint8_t> current(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(x) * 3;
            current[i] = static_cast<std::uint8_t>(line[x] >> 16);
            current[i + 1] = static_cast<std::uint8_t>(line[x] >> 8);
            current[i + 2] = static_cast<std::uint8_t>(line[x]);
        }
        std::uint8_t* o = out + static_cast<std::size_t>(y) * (stride + 1);
        *o++ = kPaeth;
        for (std::size_t i = 0; i < 3; ++i)
            o[i] = static_cast<std::uint8_t>(current[i] - paeth(0, up[i], 0));
        for (std::size_t i = 3; i < stride; ++i)
            o[i] = static_cast<std::uint8_t>(current[i] - paeth(current[i - 3], up[i], up[i - 3]));
        up.swap(current);
    }
}

// The compressor's tables (some hundred kB) on a block of at least 2 MB, a large
// page, as the program's large blocks are (largepages.cpp): one page fault for them.
void* compressorMemory(std::size_t size)
{
    return ::operator new(std::max(size, std::size_t{2} << 20), std::nothrow);
}

void freeCompressorMemory(void* p)
{
    ::operator delete(p);
}

struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

std::string encodePng(const std::uint32_t* pixels, int width, int height, int level)
{
    // One compressor per level and thread, as making one costs more than a row.
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor;
    thread_local int compressorLevel = 0;
    if (!compressor || compressorLevel != level) {
        static std::once_flag allocator;
        std::call_once(allocator, [] { libdeflate_set_memory_allocator(compressorMemory, freeCompressorMemory); });
        compressor.reset(libdeflate_alloc_compressor(level));
        if (!compressor)
            throw std::bad_alloc();
        compressorLevel = level;
    }

    // The filtered rows, then the compressed stream, in one block kept from one
    // picture to the next and at least 2 MB (large pages, see largepages.cpp): fresh
    // memory costs a page fault a page.
    thread_local std::vector<std::uint8_t> scratch;
    const std::size_t rawSize = (static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height);
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
    if (scratch.size() < rawSize + bound) {
        scratch.reserve(std::max(rawSize + bound, std::size_t{2} << 20));
        scratch.resize(scratch.capacity());
    }
    std::uint8_t* raw = scratch.data();
    std::uint8_t* deflated = raw + rawSize;
    filter(pixels, width, height, raw);
    const std::size_t deflatedSize = libdeflate_zlib_compress(compressor.get(), raw, rawSize, deflated, bound);

    std::string png;
    // At least 2 MB, a large page: one page fault instead of one per 4 kB.
    png.reserve(std::max(deflatedSize + 128, std::size_t{2} << 20));
    png.append("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filtering, no interlace
    chunk(png, "IHDR", header.data(), header.size());
    std::string physical;
    put32(physical, kDotsPerMetre);
    put32(physical, kDotsPerMetre);
    physical += '\x01'; // per metre
    chunk(png, "pHYs", physical.data(), physical.size());
    chunk(png, "IDAT", deflated, deflatedSize);
    chunk(png, "IEND", "", 0);
    return png;
}

} // namespace zorvane::exporting
