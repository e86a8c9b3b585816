// Whatever file it is given, zorvane-render ends promptly with the defined message
// or result: the objects file is the program's only outside input.
#include "renderprocess.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::cli {
namespace {

// One row of the table that drives the parameterised test below. `what` both names the test and
// selects the branch in makeInput that creates the input, so the two spellings must match exactly.
// The test passes the resulting path to the real executable with --report, then checks the exit
// status, the whole of standard error and, for status 0 alone, that `report` occurs somewhere in
// standard output.
struct BadInput {
    const char* what;
    int status;
    std::string err;    // standard error, exactly
    std::string report; // for status 0: what the report must contain
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadInput's own
// namespace. Failures then show the row's description instead of a dump of the struct.
void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.what;
}

// An objects file with n entries of four lines each: name, x, y, strength. x wraps at 500, so 500
// objects end with x = 499, which the table's report row looks for, and a 501st would have x = 0
// again.
std::string objectsText(int n)
{
    std::string text;
    for (int k = 0; k < n; ++k)
        text += "o\n" + std::to_string(k % 500) + "\n7\n1\n";
    return text + "//End\n";
}

// Makes the input named by `what` in `scratch`; returns the path to pass.
std::string makeInput(const testing::ScratchDir& scratch, const std::string& what)
{
    if (what == "missing file")
        return scratch.path("missing.txt");
    if (what == "folder")
        return scratch.dir().string();
    if (what == "named pipe with no writer") {
        // A plain open of a FIFO for reading blocks until some process opens it for writing.
        // Nobody does here, so a program that simply opened it would hang.
        const std::string fifo = scratch.path("pipe");
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        return fifo;
    }
    // Device files are passed by their own path. They never reach an end of file, so reading one
    // to its end would not finish.
    if (what == "/dev/zero" || what == "/dev/urandom")
        return what;
    if (what == "100 MB without a line break") {
        std::ofstream out(scratch.path("huge.txt"), std::ios::binary);
        // One block of 1,048,576 bytes written 100 times keeps the test's own memory small.
        // Leaving this scope closes the stream, so the file is complete before the program starts.
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 100; ++i)
            out << block;
        return scratch.path("huge.txt");
    }
    if (what == "10 million empty lines")
        return scratch.write("empty-lines.txt", std::string(10'000'000, '\n'));
    if (what == "501 objects")
        return scratch.write("501.txt", objectsText(501));
    if (what == "500 objects and a blank line")
        return scratch.write("500.txt", objectsText(500) + "\n");
    if (what == "300-byte name of invalid UTF-8")
        return scratch.write("name.txt", std::string(300, '\xA5') + "\n1\n2\n3\n");
    if (what == "numbers at the 32-bit limits")
        return scratch.write("limits.txt", "a\n2147483647\n-2147483648\n$FFFFFFFF\nb\n$80000000\n-$80000000\n0x7FFFFFFF\n");
    if (what == "decimal beyond the top")
        return scratch.write("over.txt", "a\n2147483648\n");
    if (what == "decimal beyond the bottom")
        return scratch.write("under.txt", "a\n1\n-2147483649\n");
    if (what == "hexadecimal beyond 32 bits")
        return scratch.write("hex.txt", "a\n1\n2\n$100000000\n");
    if (what == "extreme coordinates and strengths")
        return scratch.write("extreme.txt", "far\n2147483647\n-2147483648\n2147483647\n"
                                            "other\n-2147483648\n2147483647\n-2147483647\n"
                                            "near\n250\n250\n2147483647\n//End\n");
    // A row whose `what` matches no branch fails here by name. The failure is not fatal, so the
    // test still carries on with an empty path.
    ADD_FAILURE() << "no input made for " << what;
    return {};
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, EndWithTheirMessageOrResult)
{
    const BadInput& c = GetParam();
    const testing::ScratchDir scratch;
    const std::string input = makeInput(scratch, c.what);
    // The input usually lies inside `scratch`, which is therefore held by the test itself for the
    // whole run.
    const Outcome run = runExecutable({QStringLiteral("--report"), QString::fromStdString(input)}, false, 20000);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status == 0) {
        EXPECT_NE(run.out.find(c.report), std::string::npos) << run.out;
        // These searches cover the entire report, names included, so a new successful row must not
        // use an object name that contains "nan" or "inf".
        EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("inf"), std::string::npos) << run.out;
    }
}

// The UTF-8 text expected for n bytes of 0xA5. Each becomes two bytes, so the 255 characters the
// table asks for take 510 bytes; the input has 300, and the expected name stops after 255.
std::string cp1250A5Times(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\xC4\x84"; // 0xA5 in Windows-1250 is U+0104
    return s;
}

// The limits row pins down several conversions: $FFFFFFFF reads as -1, and both $80000000 and
// -$80000000 give -2147483648. The strength 0x7FFFFFFF is reported as 2147483648, the value that
// 2147483647 rounds to in a 32-bit float.
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::Values(
    BadInput{"missing file", 1, "File not found.\n", {}},
    BadInput{"folder", 1, "File access denied.\n", {}},
    BadInput{"named pipe with no writer", 1, "File access denied.\n", {}},
    BadInput{"/dev/zero", 1, "File access denied.\n", {}},
    BadInput{"/dev/urandom", 1, "File access denied.\n", {}},
    BadInput{"100 MB without a line break", 0, "", "Licz (500, 500)\n"},
    BadInput{"10 million empty lines", 1, "'' is not a valid integer value.\n", {}},
    BadInput{"501 objects", 1, "Too many objects: the table holds at most 500.\n", {}},
    BadInput{"500 objects and a blank line", 0, "", "Nazwa: o X: 499 Y: 7 C: 1\nLicz (500, 500)\n"},
    BadInput{"300-byte name of invalid UTF-8", 0, "", "Nazwa: " + cp1250A5Times(255) + " X: 1 Y: 2 C: 3\n"},
    BadInput{"numbers at the 32-bit limits", 0, "",
             "Nazwa: a X: 2147483647 Y: -2147483648 C: -1\nNazwa: b X: -2147483648 Y: -2147483648 C: 2147483648\n"},
    BadInput{"decimal beyond the top", 1, "'2147483648' is not a valid integer value.\n", {}},
    BadInput{"decimal beyond the bottom", 1, "'-2147483649' is not a valid integer value.\n", {}},
    BadInput{"hexadecimal beyond 32 bits", 1, "'$100000000' is not a valid integer value.\n", {}},
    BadInput{"extreme coordinates and strengths", 0, "", "nat_max: 2.14748365e+09\nnat_min: "}),
    [](const ::testing::TestParamInfo<BadInput>& param) {
        // Test names may hold only letters, digits and underscores, so "/dev/zero" becomes
        // "_dev_zero". Names must also be unique: two rows differing only in punctuation would
        // collide. The cast matters because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = param.param.what; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The parameterised tests are registered as Table/BadInputs, so this plain test forms a suite of
// its own. It stands apart from the table because it needs file permissions and, for root, another
// user.
TEST(BadInputs, UnreadableFileIsAccessDenied)
{
    const testing::ScratchDir scratch;
    const std::string file = scratch.write("secret.txt", "a\n1\n2\n3\n");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const QStringList args{QStringLiteral("--report"), QString::fromStdString(file)};
    QStringList wrapper;
    if (::geteuid() == 0) {
        // Root reads any file: run as the unprivileged user "nobody" instead.
        wrapper = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups")};
        // Tries the wrapper on a run that needs no objects file. If setpriv is missing or that
        // user cannot start the program, the test is skipped, rather than mistaking that failure
        // for the refusal it looks for.
        const Outcome probe = runExecutable({QStringLiteral("--version")}, false, 60000, wrapper);
        if (probe.status != 0)
            GTEST_SKIP() << "running as root, and the unprivileged user cannot run the program here: " << probe.err;
    }
    const Outcome run = runExecutable(args, false, 20000, wrapper);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "File access denied.\n");
}

} // namespace
} // namespace zorvane::cli
