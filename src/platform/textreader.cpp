#include "platform/textreader.h"

#include "platform/ioerror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::platform {

namespace {
std::int64_t modifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}
} // namespace

Status StringSource::read(std::span<char> buffer, std::size_t& got)
{
    // m_pos never passes the size, so the subtraction cannot wrap; at the end it gives 0, which
    // means end of data.
    got = std::min(buffer.size(), m_bytes.size() - m_pos);
    // A default string_view has no data at all, and memcpy from null is undefined
    // even for no bytes.
    if (got != 0)
        std::memcpy(buffer.data(), m_bytes.data() + m_pos, got);
    m_pos += got;
    return Status::success();
}

FileSource::~FileSource()
{
    ::close(m_fd);
}

Status FileSource::open(std::string_view name, std::unique_ptr<FileSource>& file)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return Status::failure(ioErrorText(3));

    const std::string path(name);
    // O_NONBLOCK keeps open() from waiting for the writer of a named pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Status::failure(systemErrorText(errno));

    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Status::failure(systemErrorText(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure(ioErrorText(5));
    }
    file.reset(new FileSource(fd, static_cast<std::uint64_t>(st.st_size), modifiedNs(st)));
    return Status::success();
}

Status FileSource::read(std::span<char> buffer, std::size_t& got)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            m_hash.add(buffer.first(got));
            m_read += got;
            m_atEnd = m_atEnd || got == 0;
            return Status::success();
        }
        if (errno != EINTR)
            return Status::failure(systemErrorText(errno));
    }
}

Status FileSource::readRest()
{
    if (m_size > kMostHashed)
        return Status::success();
    std::vector<char> buffer(64 * 1024);
    while (!m_atEnd) {
        std::size_t got = 0;
        if (Status s = read(buffer, got); !s.ok())
            return s;
    }
    return Status::success();
}

bool FileSource::unchangedSinceOpened() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    return static_cast<std::uint64_t>(st.st_size) == m_size && modifiedNs(st) == m_modifiedNs &&
           (!m_atEnd || m_read == m_size);
}

FileStamp FileSource::stamp() const
{
    FileStamp stamp{.size = m_size, .modifiedNs = m_modifiedNs, .hash = std::nullopt};
    if (m_atEnd && m_read == m_size)
        stamp.hash = m_hash.value();
    return stamp;
}

TextReader::TextReader(ByteSource& source) : m_source(source), m_buffer(64 * 1024) {}

int TextReader::peek()
{
    // Also true before the first read, when both are 0.
    if (m_pos == m_len) {
        if (m_failed)
            return kFailed;
        if (m_sourceDone)
            return kEnd;
        std::size_t got = 0;
        Status status = m_source.read(m_buffer, got);
        if (!status.ok()) {
            m_error = status.message();
            m_failed = true;
            return kFailed;
        }
        if (got == 0) {
            m_sourceDone = true;
            return kEnd;
        }
        m_pos = 0;
        m_len = got;
    }
    // Without the cast a byte 255 would read as -1 where char is signed, and pass for kEnd.
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

int TextReader::next()
{
    const int b = peek();
    if (b >= 0)
        ++m_pos;
    return b;
}

void TextReader::lineEnded(bool crLf)
{
    if (!m_firstLineDone)
        m_firstCrLf = crLf;
    m_firstLineDone = true;
}

bool TextReader::skipRest(int b, bool byte26EndsFile)
{
    // `b` is already taken from the buffer; `before` trails one byte behind it, so that a CR LF
    // can be told from a lone LF.
    for (int before = -1;; before = b, b = next()) {
        if (b == '\n') {
            lineEnded(before == '\r');
            return true;
        }
        if (b < 0)
            return false;
        if (b == 26 && byte26EndsFile) {
            m_ended = true;
            return false;
        }
    }
}

TextReader::Result TextReader::readLine(std::string& line)
{
    line.clear();
    if (m_ended)
        return Result::End;

    int b = next();
    // Data ending in a line break gives no extra empty line: "a\n" is one line, then End. A
    // failure passes on to the loop, which reports it.
    if (b == kEnd || b == 26) {
        m_ended = true;
        return Result::End;
    }

    for (;; b = next()) {
        if (b == kFailed) {
            m_ended = true;
            return Result::Error;
        }
        if (b == kEnd || b == '\n') {
            lineEnded(false);
            return Result::Line;
        }
        if (b == '\r') {
            // peek() may refill the buffer, so a CR and LF split between two blocks still pair up.
            if (peek() == '\n') {
                ++m_pos;
                lineEnded(true);
                return Result::Line;
            }
            continue; // a lone CR is dropped
        }
        // A line break was handled above, so exactly 255 bytes and a break never get here. With
        // 255 bytes held, a byte 26 next ends the file after this line; in "ab", 26, "cd", 26, LF
        // the text is "ab" and the second 26 is merely skipped.
        if (line.size() == kMaxLine || b == 26) {
            skipRest(b, line.size() == kMaxLine);
            if (m_failed) {
                m_ended = true;
                return Result::Error;
            }
            return Result::Line;
        }
        line += static_cast<char>(b);
    }
}

} // namespace zorvane::platform
