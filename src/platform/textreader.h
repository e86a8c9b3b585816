#pragma once

#include "platform/filestamp.h"
#include "platform/status.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::platform {

// Where a text reader gets its bytes from: a file, or a string in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to buffer.size() bytes into buffer and sets `got`; got == 0 means the
    // end. A failure returns the message to show, with `got` unspecified.
    virtual Status read(std::span<char> buffer, std::size_t& got) = 0;
};

class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view bytes) : m_bytes(bytes) {}
    Status read(std::span<char> buffer, std::size_t& got) override;

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// A regular file opened for reading; closed when destroyed. It keeps the size and
// modification time the file had when opened, and hashes what is read, so that a
// reader can tell whether the file changed under it and stamp what it read.
class FileSource final : public ByteSource {
public:
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens `name` (relative names from the current folder) without ever blocking.
    // Only regular files are accepted: a folder, device, pipe or socket fails with
    // "File access denied", so nothing can make a load wait for a writer or read
    // forever. An empty name, or one holding a NUL byte, is "Invalid filename".
    static Status open(std::string_view name, std::unique_ptr<FileSource>& file);

    Status read(std::span<char> buffer, std::size_t& got) override;

    // Reads what is left of a file of at most kMostHashed bytes, so that the hash
    // covers all of it; a larger file is left where it is.
    Status readRest();
    // Whether the file has the size and modification time it had when opened, and
    // (where read to its end) every byte of it was read: then what was read is what
    // the file held, unless another program wrote it within one tick of the file
    // system's clock without changing its size.
    bool unchangedSinceOpened() const;
    // The file as opened, with the hash of its bytes once all of them were read.
    FileStamp stamp() const;

private:
    FileSource(int fd, std::uint64_t size, std::int64_t modifiedNs) : m_fd(fd), m_size(size), m_modifiedNs(modifiedNs) {}
    int m_fd;
    std::uint64_t m_size;
    std::int64_t m_modifiedNs;
    std::uint64_t m_read = 0;
    bool m_atEnd = false;
    ContentHash m_hash;
};

// Reads text by lines with the platform's byte rules:
// - CR LF or a lone LF ends a line; a CR not followed by LF is dropped and does not
//   count toward the length limit;
// - a line's text is at most 255 bytes; the rest of a longer line is skipped;
// - a byte 26 first on a line ends the file, as does one in the skipped rest of an
//   over-long line; a byte 26 within the first 255 bytes ends the line's text there,
//   the rest of that line is skipped and reading goes on with the next line.
// Every line of the file is returned, the last one too when no line break follows it.
class TextReader {
public:
    static constexpr std::size_t kMaxLine = 255;

    explicit TextReader(ByteSource& source);

    enum class Result { Line, End, Error };
    // Fills `line` on Result::Line; errorMessage() tells what failed on Result::Error.
    Result readLine(std::string& line);
    const std::string& errorMessage() const { return m_error; }
    // Whether the first line read ended with CR LF (false before it has ended).
    bool firstLineEndedWithCrLf() const { return m_firstCrLf; }

private:
    static constexpr int kEnd = -1;
    static constexpr int kFailed = -2;

    int next();
    int peek();
    // Skips to the end of the current line; returns false when it hit the end of the
    // data (or a failure) instead.
    bool skipRest(int b, bool byte26EndsFile);
    void lineEnded(bool crLf);

    ByteSource& m_source;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_sourceDone = false;
    bool m_failed = false;
    bool m_ended = false;
    bool m_firstLineDone = false;
    bool m_firstCrLf = false;
    std::string m_error;
};

} // namespace zorvane::platform
