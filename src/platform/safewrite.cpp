#include "platform/safewrite.h"

#include "platform/ioerror.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// As the kernel's own limit on links followed while resolving one name.
constexpr int kMaxLinks = 40;
// Room for ".", ".XXXXXX.tmp" around the name within NAME_MAX (255).
constexpr std::size_t kMaxNameInTemporary = 200;

Status failure(int errnoValue)
{
    return Status::failure(writeErrorText(errnoValue));
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the name finally refers to, once the links are followed.
struct Target {
    enum class Kind { missing, regular, special };
    Kind kind = Kind::missing;
    std::string path;    // where the bytes go
    struct stat info {}; // for regular: the file being replaced
};

bool inProc(const std::string& folder)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    const bool proc = real != nullptr && std::string_view(real).starts_with("/proc/");
    std::free(real);
    return proc;
}

// Follows symbolic links by hand so that the file replaced is the one the link
// names, while a /proc descriptor link (what /dev/stdout and /dev/fd/N lead to) is
// opened as it is: it stands for an open file, not for a name to replace.
Status resolve(const std::string& path, Target& target)
{
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return failure(errno);
            target = {Target::Kind::missing, current, {}};
            return Status::success();
        }
        if (S_ISLNK(info.st_mode)) {
            if (inProc(folderOf(current))) {
                target = {Target::Kind::special, current, {}};
                return Status::success();
            }
            if (hops == kMaxLinks)
                return failure(ELOOP);
            std::array<char, 4096> link{};
            const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n < 0)
                return failure(errno);
            if (static_cast<std::size_t>(n) == link.size())
                return failure(ENAMETOOLONG);
            std::string next(link.data(), static_cast<std::size_t>(n));
            if (!next.starts_with('/') && current.find('/') != std::string::npos)
                next = folderOf(current) + "/" + next;
            current = std::move(next);
            continue;
        }
        if (S_ISDIR(info.st_mode))
            return failure(EISDIR);
        // Replacing a file must not get round its own protection against writing.
        if (S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0)
            return failure(errno);
        target = {S_ISREG(info.st_mode) ? Target::Kind::regular : Target::Kind::special, current, info};
        return Status::success();
    }
}

std::string randomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return suffix;
}

// The names of the temporary files being written, ready for a signal handler: a
// slot is claimed, filled, then published; the handler reads only published ones.
struct TemporarySlot {
    std::atomic<int> state{0}; // 0 free, 1 being filled or emptied, 2 published
    std::array<char, 4096> name{};
};
std::array<TemporarySlot, 32> g_temporaries;

int keepTemporary(const std::string& name)
{
    if (name.size() >= TemporarySlot{}.name.size())
        return -1;
    for (std::size_t k = 0; k < g_temporaries.size(); ++k) {
        int expected = 0;
        if (g_temporaries[k].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_temporaries[k].name.data(), name.c_str(), name.size() + 1);
            g_temporaries[k].state.store(2);
            return static_cast<int>(k);
        }
    }
    return -1; // more writes at once than slots: that one is not removed on a signal
}

void forgetTemporary(int slot)
{
    if (slot >= 0)
        g_temporaries[static_cast<std::size_t>(slot)].state.store(0);
}

bool isTemporaryOf(std::string_view entry, std::string_view base)
{
    // "." base "." six letters or digits ".tmp"
    if (entry.size() != base.size() + 12 || !entry.starts_with('.') || entry.substr(1, base.size()) != base)
        return false;
    const std::string_view rest = entry.substr(1 + base.size());
    if (rest[0] != '.' || rest.substr(7) != ".tmp")
        return false;
    for (const char c : rest.substr(1, 6))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

extern "C" void removeTemporariesAndEnd(int signal)
{
    const int saved = errno;
    removeTemporaryFiles();
    errno = saved;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void removeTemporaryFiles() noexcept
{
    for (TemporarySlot& slot : g_temporaries)
        if (slot.state.load() == 2)
            ::unlink(slot.name.data());
}

void removeTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

int removeStaleTemporaries(const std::string& path, long olderThan)
{
    const std::string folder = folderOf(path);
    const std::string base = baseOf(path).substr(0, kMaxNameInTemporary);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, base))
            continue;
        const std::string name = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime >= olderThan &&
            ::unlink(name.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool OutputSink::write(std::string_view bytes)
{
    return write(bytes.data(), bytes.size());
}

bool OutputSink::write(const void* data, std::size_t size)
{
    if (failed())
        return false;
    const char* p = static_cast<const char*>(data);
    if (m_buffer.size() + size <= kBufferSize) {
        m_buffer.insert(m_buffer.end(), p, p + size);
        return true;
    }
    if (!flush())
        return false;
    if (size < kBufferSize) {
        m_buffer.assign(p, p + size);
        return true;
    }
    // A large block goes straight through, without a copy.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputSink::flush()
{
    std::size_t done = 0;
    while (!failed() && done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_errno = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return !failed();
}

// One write of one file: the steps in order, each checked.
class SafeWriter {
public:
    SafeWriter(const std::function<Status(OutputSink&)>& produce, InPlace inPlace, std::optional<std::size_t> size)
        : m_produce(produce), m_inPlace(inPlace), m_size(size)
    {
    }
    ~SafeWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
        forgetTemporary(m_slot);
    }
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    Status run(const std::string& path)
    {
        Target target;
        if (Status s = resolve(path, target); !s.ok())
            return s;
        if (target.kind == Target::Kind::special)
            return writeDirectly(target.path, false);

        const int made = makeTemporary(target);
        if (made != 0) {
            // A folder we may not write can still hold a file we may.
            if (target.kind == Target::Kind::regular && m_inPlace == InPlace::whenNoTemporary && m_size)
                return writeInPlace(target.path, *m_size, made);
            return failure(made);
        }
        if (Status s = produceAndFlush(true); !s.ok())
            return s;
        if (target.kind == Target::Kind::regular) {
            // Owner first: changing it clears the set-user-ID and set-group-ID bits.
            const struct stat& old = target.info;
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                const int kept = ::fchown(m_fd, old.st_uid, old.st_gid); // where this process may
                (void)kept;
            }
            if (::fchmod(m_fd, old.st_mode & 07777) != 0)
                return failure(errno);
        }
        if (Status s = closeFile(); !s.ok())
            return s;
        if (::rename(m_temporary.c_str(), target.path.c_str()) != 0)
            return failure(errno);
        m_temporary.clear();
        forgetTemporary(m_slot);
        m_slot = -1;
        return syncFolder(folderOf(target.path));
    }

private:
    // Returns 0 or the errno of the last try.
    int makeTemporary(const Target& target)
    {
        const mode_t mode = target.kind == Target::Kind::regular ? 0600 : 0666;
        const std::string stem = folderOf(target.path) + "/." + baseOf(target.path).substr(0, kMaxNameInTemporary) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = stem + randomSuffix() + ".tmp";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                m_fd = fd;
                m_temporary = name;
                m_slot = keepTemporary(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    Status writeDirectly(const std::string& path, bool regular)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (m_fd < 0)
            return failure(errno);
        if (Status s = produceAndFlush(regular); !s.ok())
            return s;
        return closeFile();
    }

    // Overwrites an existing file whose folder takes no temporary file. Its old bytes
    // must survive any failure that can be foreseen, so the new size is reserved on
    // the disk before the first byte changes; where it cannot be (a full disk, a
    // quota, a file size limit, or a file system that reserves nothing), nothing is
    // written and the reason is the reservation's, or else the folder's (`noTemporary`).
    Status writeInPlace(const std::string& path, std::size_t size, int noTemporary)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            return failure(errno);
        if (size > 0) {
            int reserved = 0;
            do
                reserved = ::fallocate(m_fd, 0, 0, static_cast<off_t>(size));
            while (reserved != 0 && errno == EINTR);
            if (reserved != 0) {
                const int reason = errno;
                const bool noRoom = reason == ENOSPC || reason == EDQUOT || reason == EFBIG;
                return failure(noRoom ? reason : noTemporary);
            }
        }
        if (Status s = produceAndFlush(true); !s.ok())
            return s;
        // An old file longer than the new one loses its tail only now.
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
            return failure(errno);
        return closeFile();
    }

    Status produceAndFlush(bool toDisk)
    {
        OutputSink sink(m_fd);
        if (Status s = m_produce(sink); !s.ok())
            return s;
        if (!sink.flush())
            return failure(sink.m_errno);
        // A pipe or a terminal has no disk to flush to.
        if (::fdatasync(m_fd) != 0 && (toDisk || (errno != EINVAL && errno != EROFS && errno != ENOTSUP)))
            return failure(errno);
        return Status::success();
    }

    // The rename is on the disk only once the folder that holds the name is; until
    // then a power cut can bring the old file back. A file system that cannot sync a
    // folder (EINVAL) keeps names its own way, and a folder this process may write
    // but not read cannot be opened to be synced.
    static Status syncFolder(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno == EACCES ? Status::success() : failure(errno);
        int synced = 0;
        do
            synced = ::fsync(fd);
        while (synced != 0 && errno == EINTR);
        const int reason = errno;
        ::close(fd);
        if (synced != 0 && reason != EINVAL && reason != EROFS && reason != ENOTSUP)
            return failure(reason);
        return Status::success();
    }

    Status closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            return failure(errno);
        return Status::success();
    }

    const std::function<Status(OutputSink&)>& m_produce;
    const InPlace m_inPlace;
    const std::optional<std::size_t> m_size; // known before writing: what an in-place write reserves
    int m_fd = -1;
    std::string m_temporary; // removed unless renamed
    int m_slot = -1;         // where a signal finds m_temporary
};

Status writeFileSafely(const std::string& path, const std::function<Status(OutputSink&)>& produce, InPlace inPlace)
{
    SafeWriter writer(produce, inPlace, std::nullopt);
    return writer.run(path);
}

Status writeFileSafely(const std::string& path, std::string_view bytes, InPlace inPlace)
{
    const std::function<Status(OutputSink&)> produce = [bytes](OutputSink& sink) {
        (void)sink.write(bytes);
        return Status::success();
    };
    SafeWriter writer(produce, inPlace, bytes.size());
    return writer.run(path);
}

} // namespace zorvane::platform
