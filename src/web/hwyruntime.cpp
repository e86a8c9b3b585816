// The few functions of Highway's library that the field kernels' headers call, for
// the WebAssembly build, which compiles the kernels for the one target EMU128
// (HWY_COMPILE_ONLY_EMU128) from Debian's headers and has no library to link.
#include <hwy/aligned_allocator.h>
#include <hwy/base.h>
#include <hwy/targets.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hwy {

namespace {
// The allocation's start, kept just before the aligned block given out.
struct Header {
    void* allocated;
    FreePtr freePtr;
    void* opaque;
};
constexpr std::size_t kAlignment = HWY_ALIGNMENT > 64 ? HWY_ALIGNMENT : 64;
} // namespace

void* AllocateAlignedBytes(size_t payload_size, AllocPtr alloc_ptr, void* opaque_ptr)
{
    const std::size_t total = payload_size + kAlignment + sizeof(Header);
    void* allocated = alloc_ptr != nullptr ? alloc_ptr(opaque_ptr, total) : std::malloc(total);
    if (allocated == nullptr)
        return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(allocated) + sizeof(Header);
    start = (start + kAlignment - 1) & ~(kAlignment - 1);
    Header header{allocated, nullptr, nullptr};
    std::memcpy(reinterpret_cast<void*>(start - sizeof(Header)), &header, sizeof header);
    return reinterpret_cast<void*>(start);
}

void FreeAlignedBytes(const void* aligned_pointer, FreePtr free_ptr, void* opaque_ptr)
{
    if (aligned_pointer == nullptr)
        return;
    Header header;
    std::memcpy(&header, reinterpret_cast<const char*>(aligned_pointer) - sizeof(Header), sizeof header);
    if (free_ptr != nullptr)
        free_ptr(opaque_ptr, header.allocated);
    else
        std::free(header.allocated);
}

void AlignedDeleter::DeleteAlignedArray(void* aligned_pointer, FreePtr free_ptr, void* opaque_ptr,
                                        ArrayDeleter deleter)
{
    if (aligned_pointer == nullptr)
        return;
    // The elements' count is not kept: the kernels allocate only trivially
    // destructible arrays, for which the deleter does nothing.
    (void)deleter;
    FreeAlignedBytes(aligned_pointer, free_ptr, opaque_ptr);
}

void Abort(const char* file, int line, const char* format, ...)
{
    char message[800];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "Abort at %s:%d: %s\n", file, line, message);
    std::abort();
}

int64_t SupportedTargets()
{
    return HWY_STATIC_TARGET;
}

void DisableTargets(int64_t) {}

void SetSupportedTargetsForTest(int64_t) {}

} // namespace hwy
