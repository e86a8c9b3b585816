#include "objects/loader.h"

#include "recordingcontrols.h"
#include "scratchdir.h"
#include "syscallwatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::objects {
namespace {

using platform::Status;

// Each record is four lines, in the order name, x, y and c, and //End closes the data.
const std::string kExample = "plus\n150\n250\n10\nminus\n350\n250\n-10\n//End\n";

// Calls readObjects directly, with no file and no controls. The table belongs to the caller and
// may already hold a list, which the failure tests depend on.
Status readString(std::string_view bytes, ObjectTable& table)
{
    platform::StringSource source(bytes);
    platform::TextReader reader(source);
    return readObjects(reader, table);
}

// A failed load is recorded by EXPECT_TRUE but does not stop the test, so the caller then gets the
// table as readObjects left it.
std::unique_ptr<ObjectTable> loaded(std::string_view bytes)
{
    auto table = std::make_unique<ObjectTable>();
    Status s = readString(bytes, *table);
    EXPECT_TRUE(s.ok()) << s.message();
    return table;
}

// Object k is named "o" plus k and has x = k, y = k + 1 and c = -(k % 7), so k = 8 gives the lines
// o8, 8, 9, -1. Where k % 7 is 0 the last line reads "-0", which has to load as a number too. The
// tail follows the last complete record directly, so a test can put an end line, a blank line or a
// half-finished record there.
std::string objects(int n, const std::string& tail = "//End\n")
{
    std::string text;
    for (int k = 0; k < n; ++k)
        text += "o" + std::to_string(k) + "\n" + std::to_string(k) + "\n" + std::to_string(k + 1) + "\n-" +
                std::to_string(k % 7) + "\n";
    return text + tail;
}

// Compares the full memory of both tables, so slots beyond liczba_ob and bytes behind the end of a
// name count as well. A comparison of the listings would miss a failed load that wrote into an
// unused slot.
bool sameBytes(const ObjectTable& a, const ObjectTable& b)
{
    return std::memcmp(&a, &b, sizeof(ObjectTable)) == 0;
}

TEST(ReadObjects, TheTwoObjectExample)
{
    const auto table = loaded(kExample);
    ASSERT_EQ(table->liczba_ob, 2);
    const Tobiekt& plus = table->obiekty[0];
    EXPECT_EQ(plus.nazwa.view(), "plus");
    EXPECT_EQ(plus.x, 150);
    EXPECT_EQ(plus.y, 250);
    // The line holds an integer but the field is a float; the listing still shows it without a
    // fraction.
    EXPECT_EQ(plus.c, 10.0f);
    EXPECT_EQ(table->obiekty[1].c, -10.0f);
    EXPECT_EQ(listing(*table), (std::vector<std::string>{"Nazwa: plus X: 150 Y: 250 C: 10",
                                                          "Nazwa: minus X: 350 Y: 250 C: -10"}));
}

// The input must load without an error whatever its count, because the test reads it through
// loaded.
struct CountCase {
    const char* what;
    std::string bytes;
    int count;
};

// GoogleTest finds this overload through the argument's namespace and prints the short label
// instead of the raw bytes, which can be 500 records long or contain control characters.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.what;
}

class ObjectCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ObjectCount, CountsOnlyCompleteObjects)
{
    EXPECT_EQ(loaded(GetParam().bytes)->liczba_ob, GetParam().count) << GetParam().what;
}

// A record counts once its fourth line has been read: in "cut short by //End" record a is whole
// and b has one number, which gives 1. For the same reason a full table of 500 accepts the
// beginning of another record. Byte 26 ends the data only as the first byte of a line; the
// mid-line case checks the count, not the number read. The literals are split after \x1A because a
// hex escape would swallow the following b or 0 as further digits.
INSTANTIATE_TEST_SUITE_P(Table, ObjectCount, ::testing::Values(
    CountCase{"empty file", "", 0},
    CountCase{"only //End", "//End\n", 0},
    CountCase{"four lines, no end line, no break", "a\n1\n2\n3", 1},
    CountCase{"four lines, no end line, final break", "a\n1\n2\n3\n", 1},
    CountCase{"four lines then //End", "a\n1\n2\n3\n//End", 1},
    CountCase{"four lines then a blank line", "a\n1\n2\n3\n\n", 1},
    CountCase{"cut short by //End", "a\n1\n2\n3\nb\n4\n//End\n5\n6\n", 1},
    CountCase{"cut short by the end", "a\n1\n2\n3\nb\n4\n5\n", 1},
    CountCase{"nothing after //End is read", "//End\nnot a number line follows\nx\n", 0},
    CountCase{"byte 26 first on a line ends the data", "a\n1\n2\n3\n\x1A" "b\nbad\n", 1},
    CountCase{"byte 26 mid-line keeps reading", "a\n1\n2\n15\x1A" "0\nb\n4\n5\n6\n", 2},
    CountCase{"//End with a trailing blank is a name", "//End \n1\n2\n3\n//End\n", 1},
    CountCase{"CR LF lines", "a\r\n1\r\n2\r\n3\r\n", 1},
    CountCase{"500 objects then a blank line", objects(500, "\n"), 500},
    CountCase{"500 objects then a name only", objects(500, "extra\n"), 500},
    CountCase{"500 objects then three lines", objects(500, "extra\n1\n2\n"), 500}));

TEST(ReadObjects, NumberLinesFollowTheIntegerRules)
{
    // $FFFFFFFF is taken as a 32-bit pattern and gives -1, and the minus sign turns $10 into -16.
    // 16777217 is 2^24 + 1, which a float cannot hold, so c becomes 16777216, while x and y stay
    // exact integers.
    const auto table = loaded("hex\n$FFFFFFFF\n-$10\n$FFFFFFFF\nbig\n-2147483648\n2147483647\n16777217\n");
    ASSERT_EQ(table->liczba_ob, 2);
    EXPECT_EQ(table->obiekty[0].x, -1);
    EXPECT_EQ(table->obiekty[0].y, -16);
    EXPECT_EQ(table->obiekty[0].c, -1.0f);
    EXPECT_EQ(table->obiekty[1].x, INT32_MIN);
    EXPECT_EQ(table->obiekty[1].c, 16777216.0f);
    EXPECT_EQ(listingLine(table->obiekty[1]), "Nazwa: big X: -2147483648 Y: 2147483647 C: 16777216");
}

TEST(ReadObjects, NamesKeepTheirBytesUpTo255)
{
    const std::string longName(300, 'n');
    // The 45 bytes of the long name beyond 255 must be skipped and not taken for the next line,
    // which x = 5 shows. The third record has an empty name: a blank line where a name is due is a
    // name if its three numbers follow.
    const auto table = loaded(longName + "\n5\n6\n7\n" + "\xB3\xF3\xBF\r\x01\n1\n1\n1\n\n0\n0\n0\n");
    ASSERT_EQ(table->liczba_ob, 3);
    EXPECT_EQ(table->obiekty[0].nazwa.view(), std::string(255, 'n'));
    EXPECT_EQ(table->obiekty[0].x, 5);
    EXPECT_EQ(table->obiekty[1].nazwa.view(), "\xB3\xF3\xBF\x01"); // CR dropped, other bytes kept
    EXPECT_EQ(table->obiekty[2].nazwa.view(), "");
    EXPECT_EQ(listingLine(table->obiekty[2]), "Nazwa:  X: 0 Y: 0 C: 0");

    Nazwa fromNothing;
    fromNothing.assign("old");
    // A default string_view has a null data pointer and size 0; assigning it must still clear the
    // earlier name.
    fromNothing.assign(std::string_view{});
    EXPECT_EQ(fromNothing.view(), "");
}

TEST(ReadObjects, AUtf8NameCutInsideACharacterIsListedWithoutIt)
{
    std::string name;
    for (int i = 0; i < 128; ++i)
        name += "\xC5\x81"; // Ł, 256 bytes: the limit cuts the last one in half
    const auto table = loaded(name + "\n1\n2\n3\n");
    // The limit counts bytes: 255 of them are 127 whole two-byte characters and the first half of
    // the 128th. The table keeps that half, and only the listing leaves it out, hence the 254
    // bytes expected below.
    ASSERT_EQ(table->obiekty[0].nazwa.view().size(), 255u);
    EXPECT_EQ(listingLine(table->obiekty[0]), "Nazwa: " + name.substr(0, 254) + " X: 1 Y: 2 C: 3");
}

struct FailCase {
    const char* what;
    std::string bytes;
    std::string message;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.what;
}

class FailedLoad : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailedLoad, ChangesNothing)
{
    auto table = loaded(objects(7));
    // Slot 300 lies far behind the seven loaded objects. Text there makes the check notice a
    // failed load that clears or reuses slots beyond the count.
    table->obiekty[300].nazwa.assign("left over from an earlier load");
    const ObjectTable before = *table;

    Status s = readString(GetParam().bytes, *table);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), GetParam().message);
    EXPECT_TRUE(sameBytes(*table, before));
}

// The message quotes the line with its blanks, and a line of 300 digits is quoted with 255. Good
// records before the bad line do not save the load. An empty line where a number is due is an
// error, although data that simply ends there is not. In the 501st record a bad number is reported
// rather than the full table, since the limit applies only to a record that is complete.
INSTANTIATE_TEST_SUITE_P(Table, FailedLoad, ::testing::Values(
    FailCase{"trailing blank", "a\n12 \n", "'12 ' is not a valid integer value"},
    FailCase{"bad line after good objects", "a\n1\n2\n3\nb\n4\nfive\n6\n", "'five' is not a valid integer value"},
    FailCase{"empty number line", "a\n\n", "'' is not a valid integer value"},
    FailCase{"decimal beyond int32", "a\n1\n2\n2147483648\n", "'2147483648' is not a valid integer value"},
    FailCase{"quoted as read, cut at 255", "a\n" + std::string(300, '9') + "\n",
             "'" + std::string(255, '9') + "' is not a valid integer value"},
    FailCase{"a complete 501st object", objects(501), std::string(kTooManyObjects)},
    FailCase{"a bad line in the 501st object", objects(500, "extra\nbad\n"), "'bad' is not a valid integer value"}));

TEST(ReadObjects, AShorterListAfterALongerOneUsesOnlyItsOwnRecords)
{
    auto table = loaded(objects(5));
    ASSERT_TRUE(readString("only\n1\n2\n3\n", *table).ok());
    // The count and the listing must cover the new record alone, whatever the four slots behind it
    // still hold.
    EXPECT_EQ(table->liczba_ob, 1);
    EXPECT_EQ(listing(*table), std::vector<std::string>{"Nazwa: only X: 1 Y: 2 C: 3"});
}

class LoadCommand : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) const { return m_scratch.write(name, bytes); }

    testing::ScratchDir m_scratch;
    // Must stay below m_scratch: members are initialised in the order of declaration, so the other
    // way round dir() would be called on an object not yet built.
    const std::filesystem::path& m_dir = m_scratch.dir();
    ObjectTable m_table;
    testing::RecordingControls m_controls;
};

// Reads a file in small pieces and cuts it short after the first piece, as another
// program truncating the file while it is read would.
class TruncatedWhileRead : public platform::ByteSource {
public:
    // The source is borrowed and must outlive this object; the path has to name the same file,
    // since the size is changed by name.
    TruncatedWhileRead(platform::ByteSource& file, std::string path, std::uintmax_t newSize)
        : m_file(file), m_path(std::move(path)), m_newSize(newSize) {}

    Status read(std::span<char> buffer, std::size_t& got) override
    {
        // Asks for at most 4096 bytes a call, however large the reader's buffer is, so a longer
        // file needs several reads.
        Status s = m_file.read(buffer.first(std::min<std::size_t>(buffer.size(), 4096)), got);
        // The size changes once, after the first read has returned, so the bytes already delivered
        // come from the file as it was. This form of resize_file throws if it fails.
        if (m_first) {
            m_first = false;
            std::filesystem::resize_file(m_path, m_newSize);
        }
        return s;
    }

private:
    platform::ByteSource& m_file;
    std::string m_path;
    std::uintmax_t m_newSize;
    bool m_first = true;
};

TEST_F(LoadCommand, AFileTruncatedWhileReadGivesWhatRemains)
{
    const std::string text = objects(400);
    const std::string path = write("shrinking.txt", text);
    std::unique_ptr<platform::FileSource> file;
    ASSERT_TRUE(platform::FileSource::open(path, file).ok());
    TruncatedWhileRead source(*file, path, 10000);
    platform::TextReader reader(source);
    ASSERT_TRUE(readObjects(reader, m_table).ok());

    auto expected = std::make_unique<ObjectTable>();
    ASSERT_TRUE(readString(text.substr(0, 10000), *expected).ok());
    EXPECT_GT(expected->liczba_ob, 100);
    EXPECT_EQ(m_table.liczba_ob, expected->liczba_ob);
    EXPECT_EQ(listing(m_table), listing(*expected));
}

std::vector<std::string> alternating(const std::string& a, const std::string& b, int n)
{
    std::vector<std::string> texts;
    for (int k = 0; k < n; ++k)
        texts.push_back(k % 2 == 0 ? a : b);
    return texts;
}

// Another program rewriting the file in place while it loads (a read of the file
// returned, then the file was written anew, `times` times): the load reads it again
// and takes the file as it now stands, whole, or says that it kept changing and
// changes nothing.
TEST_F(LoadCommand, AFileRewrittenWhileItLoadsIsReadAgain)
{
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> rewrites; // one after each read, while any are left
        int objects;                       // loaded; -1: the load fails
    };
    const std::vector<Case> cases = {
        {"grows", objects(3), {objects(5)}, 5},
        {"shrinks", objects(400), {objects(2)}, 2},
        {"grows, then shrinks", objects(3), {objects(300), objects(1)}, 1},
        // Each rewrite of a new size, so that the change shows whatever the clock.
        {"never stops", objects(3), alternating(objects(4), objects(6), 100), -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(m_table, write("1.txt", kExample), true, m_controls).ok());
        const ObjectTable before = m_table;
        const std::string path = write("changing.txt", c.before);
        struct stat file {};
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        std::size_t next = 0;
        testing::syscalls::afterRead([&](int fd) {
            struct stat info {};
            if (next == c.rewrites.size() || ::fstat(fd, &info) != 0 || info.st_ino != file.st_ino)
                return;
            const std::string bytes = c.rewrites[next++];
            std::ofstream(path, std::ios::binary) << bytes; // in place: truncated, then written
        });
        platform::FileStamp stamp;
        const Status s = load(m_table, path, true, m_controls, nullptr, &stamp);
        testing::syscalls::afterRead({});
        if (c.objects < 0) {
            ASSERT_FALSE(s.ok()) << c.what;
            EXPECT_EQ(s.message(), kChangedWhileRead) << c.what;
            EXPECT_TRUE(sameBytes(m_table, before)) << c.what;
        } else {
            ASSERT_TRUE(s.ok()) << c.what << ": " << s.message();
            EXPECT_EQ(m_table.liczba_ob, c.objects) << c.what;
            EXPECT_EQ(listing(m_table), listing(*loaded(c.rewrites.back()))) << c.what;
            // The stamp is of the bytes loaded.
            EXPECT_EQ(stamp.hash, platform::stampOf(c.rewrites.back()).hash) << c.what;
            EXPECT_EQ(stamp.size, c.rewrites.back().size()) << c.what;
        }
    }
}

TEST_F(LoadCommand, ListsDrawsMarkersAndMovesTheFocus)
{
    ASSERT_TRUE(load(m_table, write("1.txt", kExample), true, m_controls).ok());
    // The calls are compared as one list, so an additional call or another order fails as well.
    // With the flag true, the step between the listing and the focus is a click on pok_ob.
    EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"lines Memo 2", "click pok_ob", "focus Licz"}));
    EXPECT_EQ(m_controls.memo[1], "Nazwa: minus X: 350 Y: 250 C: -10");
}

TEST_F(LoadCommand, WithoutAutomaticMarkersHidesTheLayer)
{
    ASSERT_TRUE(load(m_table, write("1.txt", kExample), false, m_controls).ok());
    // With the flag false only the middle step differs: obiekty_i is hidden and pok_ob is not
    // clicked.
    EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"lines Memo 2", "hide obiekty_i", "focus Licz"}));
}

TEST_F(LoadCommand, AFailureTouchesNoControlAndNoRecord)
{
    ASSERT_TRUE(load(m_table, write("1.txt", kExample), true, m_controls).ok());
    const ObjectTable before = m_table;
    // Drops the calls of the successful load, so that an entry found after the loop can only come
    // from a failing one.
    m_controls.calls.clear();

    // The list is built before the first pass, so bad.txt already exists when the loop starts. The
    // first three names fail as files; the last opens and fails in its second record, after a good
    // one. The table and the calls are checked once after the loop, because a change made by one
    // failure would still be visible then.
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {(m_dir / "missing.txt").string(), "File not found"},
             {m_dir.string(), "File access denied"},
             {"", "Invalid filename"},
             {write("bad.txt", "x\n1\n2\n3\ny\n1 \n"), "'1 ' is not a valid integer value"}}) {
        Status s = load(m_table, name, true, m_controls);
        ASSERT_FALSE(s.ok()) << name;
        EXPECT_EQ(s.message(), message) << name;
    }
    EXPECT_TRUE(m_controls.calls.empty());
    EXPECT_TRUE(sameBytes(m_table, before));
}

} // namespace
} // namespace zorvane::objects

namespace zorvane::objects {
namespace {

// Any bytes: a load either succeeds with the complete objects the data holds, or
// fails with one of the defined messages and leaves the table as it was.
TEST(ReadObjects, AnyBytesLoadWholeOrNotAtAll)
{
    std::mt19937 rng(12345);
    // Made of digits, signs, hexadecimal prefixes, line ends, byte 26 and the characters of //End,
    // so that random text often comes close to valid data. The line feed appears three times to
    // give many short lines.
    const std::string alphabet = "0123456789$xX-+ \n\n\n\r\x1A/Ednaf";
    // One table serves all rounds, so a load starts from what earlier successful rounds left and
    // not from an empty table.
    auto table = std::make_unique<ObjectTable>();
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // One round in ten may reach 3000 bytes, the others 60 at most.
        const int length = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 3000 : 60)(rng);
        for (int n = 0; n < length; ++n) {
            bytes += rng() % 8 == 0 ? static_cast<char>(rng() % 256)
                                    : alphabet[rng() % alphabet.size()];
        }
        const ObjectTable before = *table;
        Status s = readString(bytes, *table);
        if (s.ok()) {
            ASSERT_GE(table->liczba_ob, 0);
            ASSERT_LE(table->liczba_ob, kMaxObjects);
        } else {
            // The ending compared here is 30 characters long, so a size above 30 means that the
            // opening quote is a character of its own. An empty line gives the shortest message,
            // with 31.
            const bool conversion = s.message().size() > 30 && s.message().front() == '\'' &&
                                    s.message().ends_with("' is not a valid integer value");
            ASSERT_TRUE(conversion || s.message() == kTooManyObjects) << s.message();
            ASSERT_TRUE(sameBytes(*table, before));
        }
    }
}

// Files written from known objects, in every form the format allows (blanks, signs,
// hexadecimal, CR LF, stray CRs, long names, any end), load exactly those objects;
// the same files with one bad number line fail on that line and change nothing.
TEST(ReadObjects, GeneratedFilesLoadExactlyTheirObjects)
{
    std::mt19937 rng(777);
    // Gives a number from 0 to n - 1. It divides by n, so n must not be 0.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Writes v in one of four forms that must all read back as v, after up to two blanks. For v =
    // -16 they are "-16" twice, a hexadecimal pattern such as "$FFFFFFF0" without a sign, and
    // "-00016".
    const auto numberText = [&](std::int32_t v) {
        std::string blanks(static_cast<std::size_t>(pick(3)), ' ');
        switch (pick(4)) {
        case 0: return blanks + std::to_string(v);
        case 1: return blanks + (v >= 0 ? "+" : "") + std::to_string(v);
        case 2: {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", static_cast<std::uint32_t>(v));
            const char* prefixes[] = {"$", "x", "X", "0x", "0X"};
            return blanks + prefixes[pick(5)] + std::string(static_cast<std::size_t>(pick(3)), '0') + hex;
        }
        default: {
            // Widened to 64 bits before the sign is changed, because the magnitude of INT32_MIN,
            // 2147483648, does not fit into 32 bits.
            const std::int64_t magnitude = v < 0 ? -static_cast<std::int64_t>(v) : v;
            return blanks + (v < 0 ? "-" : "") + "000" + std::to_string(magnitude);
        }
        }
    };
    for (int round = 0; round < 300; ++round) {
        const int count = pick(round % 50 == 0 ? 501 : 12);
        std::vector<Tobiekt> expected;
        std::vector<std::string> lines;
        std::string file;
        // Keeps two versions of a line: `lines` gets the text the loader should see, `file` the
        // bytes written, with CR LF or LF at random. Four calls per object keep `lines` in step
        // with the record layout, which the spoilt index further down needs.
        const auto addLine = [&](const std::string& text, const std::string& written) {
            lines.push_back(text);
            file += written + (pick(2) ? "\r\n" : "\n");
        };
        for (int k = 0; k < count; ++k) {
            Tobiekt o;
            std::string name;
            const int length = pick(10) == 0 ? 300 : pick(20);
            for (int n = 0; n < length; ++n) {
                char ch = static_cast<char>(rng() % 256);
                // These bytes have a meaning in the format: LF ends a line, CR is dropped and 26
                // at the start of a line ends the data. Left in, the name would no longer be what
                // the load must give.
                if (ch == '\n' || ch == '\r' || ch == 26)
                    ch = 'n';
                name += ch;
            }
            // A name line that is exactly //End would end the data before this object.
            if (name == "//End")
                name += "!";
            // The expected name goes through the same assign, so a name of 300 bytes is expected
            // in its cut form.
            o.nazwa.assign(name);
            std::string written = name;
            if (pick(4) == 0)
                written.insert(static_cast<std::size_t>(pick(static_cast<int>(written.size()) + 1)), "\r"); // dropped
            addLine(name, written);
            const auto value = [&] {
                return pick(3) == 0 ? static_cast<std::int32_t>(rng()) : pick(1000) - 500;
            };
            o.x = value();
            o.y = value();
            // The integer is kept beside the float because the line is written from it; a large
            // value may be rounded in o.c.
            const std::int32_t c = value();
            o.c = static_cast<float>(c);
            for (std::int32_t v : {o.x, o.y, c}) {
                const std::string text = numberText(v);
                addLine(text, text);
            }
            expected.push_back(o);
        }
        // None of these endings may change the count: a blank line or no end line adds no object,
        // and the text behind byte 26 or //End is not read.
        const char* endings[] = {"//End\n", "//End", "", "\n", "\x1A" "junk\n", "//End\nbad\n"};
        file += endings[pick(6)];

        auto table = std::make_unique<ObjectTable>();
        Status s = readString(file, *table);
        if (count > kMaxObjects) {
            EXPECT_EQ(s.message(), kTooManyObjects);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_EQ(table->liczba_ob, count);
        for (int k = 0; k < count; ++k) {
            const Tobiekt& got = table->obiekty[static_cast<std::size_t>(k)];
            const Tobiekt& want = expected[static_cast<std::size_t>(k)];
            ASSERT_EQ(got.nazwa.view(), want.nazwa.view()) << k;
            ASSERT_EQ(got.x, want.x) << k;
            ASSERT_EQ(got.y, want.y) << k;
            ASSERT_EQ(got.c, want.c) << k;
        }

        // One number line spoilt: the load fails on it and the table stays.
        if (count == 0)
            continue;
        const ObjectTable before = *table;
        // An object takes four lines, the name first, so object * 4 is its name and the next three
        // are numbers. Object 2 with a last pick of 0 gives 9, the x line of the third object.
        const std::size_t spoilt = static_cast<std::size_t>(pick(count)) * 4 + 1 + static_cast<std::size_t>(pick(3));
        std::string bad;
        for (std::size_t n = 0; n < lines.size(); ++n)
            bad += (n == spoilt ? lines[n] + " " : lines[n]) + "\n";
        s = readString(bad, *table);
        ASSERT_FALSE(s.ok());
        // A blank at the end makes the number invalid, while blanks in front are allowed; both
        // stand in the quoted text.
        EXPECT_EQ(s.message(), "'" + lines[spoilt] + " ' is not a valid integer value");
        EXPECT_TRUE(sameBytes(*table, before));
    }
}

} // namespace
} // namespace zorvane::objects
