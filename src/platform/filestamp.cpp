#include "platform/filestamp.h"

#include "platform/ioerror.h"
#include "platform/textreader.h"

#include <cerrno>
#include <memory>

#include <sys/stat.h>

namespace zorvane::platform {

void ContentHash::add(std::span<const char> bytes)
{
    std::uint64_t h = m_value;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    m_value = h;
}

FileStamp stampOf(std::string_view bytes)
{
    ContentHash hash;
    hash.add(bytes);
    return {.size = bytes.size(), .modifiedNs = 0, .hash = hash.value()};
}

FileStamp stampWritten(const std::string& path, std::string_view bytes)
{
    FileStamp stamp = stampOf(bytes);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool sameContent(const FileStamp& known, const FileStamp& now)
{
    if (known.size != now.size)
        return false;
    if (known.hash && now.hash)
        return *known.hash == *now.hash;
    return known.modifiedNs == now.modifiedNs;
}

Status stampFile(const std::string& path, std::optional<FileStamp>& stamp)
{
    stamp.reset();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? Status::success() : Status::failure(systemErrorText(errno));
    std::unique_ptr<FileSource> file;
    if (Status opened = FileSource::open(path, file); !opened.ok())
        return opened;
    if (Status rest = file->readRest(); !rest.ok())
        return rest;
    stamp = file->stamp();
    return Status::success();
}

} // namespace zorvane::platform
