/*
 * Covers splitting bytes into lines and opening files as a source of bytes. A TextReader pulls
 * from a ByteSource and hands back one line a call until it reports an end or an error. The table
 * of line rules runs on bytes in memory, while the file tests work in a scratch directory held by
 * their fixture. Open failures are compared by message text, so a changed wording breaks them.
 */
#include "platform/textreader.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::platform {
namespace {

// Collects lines until readLine returns something other than Line, then calls it once more, so
// each table case also checks how the end behaves. The view does not own its bytes, which must
// live until this returns.
std::vector<std::string> readAll(std::string_view bytes)
{
    StringSource source(bytes);
    TextReader reader(source);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line) == TextReader::Result::Line)
        lines.push_back(line);
    // The end is sticky.
    EXPECT_EQ(reader.readLine(line), TextReader::Result::End);
    return lines;
}

using Lines = std::vector<std::string>;

struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
};

// GoogleTest would otherwise print a Case as raw memory. It finds this overload through the
// argument's type, so the function must stay in the same namespace as Case.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class TextReaderRules : public ::testing::TestWithParam<Case> {};

TEST_P(TextReaderRules, SplitsBytesIntoLines)
{
    EXPECT_EQ(readAll(GetParam().bytes), GetParam().lines) << GetParam().what;
}

// As long as the longest line that is kept, so a single added byte tests the cut.
const std::string k255(255, 'a');

// Byte 26 ends the file when it comes first on a line or after 255 kept bytes. Elsewhere it ends
// only the text of its line: 15, 26, 0 gives "15", and reading goes on at 7. A dropped CR still
// starts a line, so a 26 after it gives an empty line and not the end. The literals are split
// after \x1A because a hex escape also takes in following hex digits, such as the b of the next
// line.
INSTANTIATE_TEST_SUITE_P(Table, TextReaderRules, ::testing::Values(
    Case{"empty", "", {}},
    Case{"one empty line", "\n", {""}},
    Case{"last line without break", "a\nb", {"a", "b"}},
    Case{"last line with break", "a\nb\n", {"a", "b"}},
    Case{"blank last line", "a\n\n", {"a", ""}},
    Case{"CR LF", "a\r\nb\r\n", {"a", "b"}},
    Case{"lone CR dropped", "a\rb\nc", {"ab", "c"}},
    Case{"CR CR LF", "a\r\r\nb", {"a", "b"}},
    Case{"CR at end", "a\r", {"a"}},
    Case{"26 first ends file", "a\n\x1A" "b\nc\n", {"a"}},
    Case{"26 first at very start", "\x1A" "a\n", {}},
    Case{"26 mid-line ends the text only", "15\x1A" "0\n7\n", {"15", "7"}},
    Case{"26 mid-line, later 26 in the rest skipped", "1\x1A" "2\x1A" "3\nnext", {"1", "next"}},
    Case{"26 after a lone CR is mid-line", "\r\x1A" "x\nnext", {"", "next"}},
    Case{"255 bytes kept", k255 + "\nz", {k255, "z"}},
    Case{"longer line cut at 255", k255 + "bbbb\nz", {k255, "z"}},
    Case{"CR does not count toward 255", std::string(100, 'a') + "\r" + std::string(155, 'a') + "\r\nz", {k255, "z"}},
    Case{"26 as byte 256 ends the file", k255 + "\x1A" "\nz\n", {k255}},
    Case{"26 in skipped rest ends the file", k255 + "bb\x1A" "b\nz\n", {k255}},
    Case{"255 bytes then CR LF", k255 + "\r\nz", {k255, "z"}},
    Case{"other bytes unchanged", std::string("\0\xff\t \x1B", 5) + "\n", {std::string("\0\xff\t \x1B", 5)}}));

// A default string_view has a null data pointer, unlike the empty literal in the table, so a size
// of zero without an address is covered too.
TEST(TextReader, ASourceWithoutAnyDataIsAnEmptyFile)
{
    StringSource source{std::string_view{}};
    TextReader reader(source);
    std::string line;
    EXPECT_EQ(reader.readLine(line), TextReader::Result::End);
}

TEST(TextReader, ReadsAcrossBufferBoundaries)
{
    std::string bytes;
    for (int i = 0; i < 30000; ++i)
        bytes += std::to_string(i) + "\r\n";
    // The input is 198890 bytes in lines of one to five digits, so buffer refills fall at varying
    // places within a line. A break lost or read twice there changes the count.
    const Lines lines = readAll(bytes);
    ASSERT_EQ(lines.size(), 30000u);
    EXPECT_EQ(lines[12345], "12345");
    EXPECT_EQ(lines.back(), "29999");
}

class FileOpen : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_scratch.path(name); }
    std::string write(const std::string& name, const std::string& bytes) const { return m_scratch.write(name, bytes); }

    testing::ScratchDir m_scratch;
    // Bound to what m_scratch returns, so m_scratch must stay declared above it: members are
    // initialized in declaration order.
    const std::filesystem::path& m_dir = m_scratch.dir();
};


// Gives "opened" or the failure message, so both outcomes can be compared as text. The source is
// destroyed on return.
std::string openError(const std::string& name)
{
    std::unique_ptr<FileSource> file;
    Status status = FileSource::open(name, file);
    return status.ok() ? "opened" : status.message();
}

TEST_F(FileOpen, ReportsTheRealReason)
{
    write("plain.txt", "x\n");
    EXPECT_EQ(openError(path("plain.txt")), "opened");
    EXPECT_EQ(openError(path("missing.txt")), "File not found");
    EXPECT_EQ(openError(path("plain.txt") + "/below"), "File not found");
    EXPECT_EQ(openError(m_dir.string()), "File access denied");
    EXPECT_EQ(openError(""), "Invalid filename");
    // The explicit length keeps the zero byte in the name; built from the literal alone, the
    // string would stop at "a".
    EXPECT_EQ(openError(std::string("a\0b", 3)), "Invalid filename");
    // 300 bytes exceed the usual limit of 255 for one name, which must not be reported as a
    // missing file.
    EXPECT_EQ(openError(path(std::string(300, 'n'))), "Invalid filename");
}

TEST_F(FileOpen, ReadsAFileByLines)
{
    std::unique_ptr<FileSource> file;
    ASSERT_TRUE(FileSource::open(write("two.txt", "plus\r\n150\n"), file).ok());
    TextReader reader(*file);
    std::string line;
    ASSERT_EQ(reader.readLine(line), TextReader::Result::Line);
    EXPECT_EQ(line, "plus");
    ASSERT_EQ(reader.readLine(line), TextReader::Result::Line);
    EXPECT_EQ(line, "150");
    EXPECT_EQ(reader.readLine(line), TextReader::Result::End);
}

TEST_F(FileOpen, RefusesNonRegularFilesWithoutBlocking)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A named pipe with no writer would block a plain open; a device never ends.
    EXPECT_EQ(openError(fifo), "File access denied");
    EXPECT_EQ(openError("/dev/zero"), "File access denied");
    // This device would end at once when read, so its refusal shows that the kind of file decides.
    EXPECT_EQ(openError("/dev/null"), "File access denied");
}

TEST_F(FileOpen, UnreadableFileIsAccessDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which may read any file";
    const std::string name = write("secret.txt", "x\n");
    std::filesystem::permissions(name, std::filesystem::perms::none);
    EXPECT_EQ(openError(name), "File access denied");
}

TEST_F(FileOpen, TooManyOpenFiles)
{
    const std::string name = write("plain.txt", "x\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    // Opened sources are kept here so that their descriptors stay in use; released one by one,
    // they would never reach the limit.
    std::vector<std::unique_ptr<FileSource>> held;
    rlimit low = old;
    // Only the soft limit changes. The hard limit is copied from old, so an unprivileged process
    // may raise the soft one again afterwards. The loop tries 100 opens, more than 64 descriptors
    // allow.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::string last;
    for (int i = 0; i < 100 && last.empty(); ++i) {
        std::unique_ptr<FileSource> file;
        Status s = FileSource::open(name, file);
        if (s.ok())
            held.push_back(std::move(file));
        else
            last = s.message();
    }
    // Restore the limit before anything else needs a descriptor (the sanitizers do).
    ::setrlimit(RLIMIT_NOFILE, &old);
    held.clear();
    EXPECT_EQ(last, "Too many open files");
}

// Delivers one full line and the start of a second, then fails, so the error arrives while "b" is
// still pending.
class FailingSource : public ByteSource {
public:
    Status read(std::span<char> buffer, std::size_t& got) override
    {
        if (m_calls++ == 0) {
            const std::string_view first = "a\nb\r";
            // The caller's buffer must have room for these four bytes.
            std::copy(first.begin(), first.end(), buffer.begin());
            got = first.size();
            return Status::success();
        }
        return Status::failure("I/O error 5");
    }

private:
    int m_calls = 0;
};

TEST(TextReader, ReadFailureIsReportedNotTakenForTheEnd)
{
    FailingSource source;
    TextReader reader(source);
    std::string line;
    ASSERT_EQ(reader.readLine(line), TextReader::Result::Line);
    // At a true end "b" would be returned as a last line. After a failure it must not be, or a
    // broken read would look like a shorter file.
    EXPECT_EQ(reader.readLine(line), TextReader::Result::Error);
    EXPECT_EQ(reader.errorMessage(), "I/O error 5");
    // Either End or Error will do here, as long as no line follows a failure.
    EXPECT_NE(reader.readLine(line), TextReader::Result::Line);
}

} // namespace
} // namespace zorvane::platform
