#pragma once

#include "platform/status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorvane::platform {

// 64-bit FNV-1a over bytes given in any pieces: the same bytes give the same value
// however they are split.
class ContentHash {
public:
    void add(std::span<const char> bytes);
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

// What a file held when it was read or written, to tell later whether another
// program has written it since: its size, its modification time (nanoseconds since
// the epoch) and, for a file read whole, the hash of its bytes.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::optional<std::uint64_t> hash; // none: the file was too large to read whole
};

// Files up to this size are hashed when stamped; larger ones are told by size and
// time alone.
inline constexpr std::uint64_t kMostHashed = 64ULL << 20;

// The stamp of bytes about to be written: the time is filled in once written.
FileStamp stampOf(std::string_view bytes);
// The stamp of `bytes` just written to `path`, with the file's time as it now
// stands (0 when it cannot be read; the hash decides in any case).
FileStamp stampWritten(const std::string& path, std::string_view bytes);

// Whether the file now stamped `now` still holds what `known` stamped: the same size
// and, where both have one, the same hash; the time decides only where a hash is
// missing. A file touched but not changed still holds it, so nothing in it is lost
// by replacing it.
bool sameContent(const FileStamp& known, const FileStamp& now);

// The file at `path` as it is now, read and hashed; `stamp` empty when there is no
// file of that name. Fails with the platform's text when it cannot be read (or is no
// regular file).
[[nodiscard]] Status stampFile(const std::string& path, std::optional<FileStamp>& stamp);

} // namespace zorvane::platform
