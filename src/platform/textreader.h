#pragma once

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

// A regular file opened for reading; closed when destroyed.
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

private:
    explicit FileSource(int fd) : m_fd(fd) {}
    int m_fd;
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
