#include "objects/editing.h"
#include "objects/loader.h"
#include "objects/writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace zorvane::objects {
namespace {

Tobiekt object(std::string_view name, std::int32_t x, std::int32_t y, float c)
{
    Tobiekt o;
    o.nazwa.assign(name);
    o.x = x;
    o.y = y;
    o.c = c;
    return o;
}

// Copies the names in table order, so the result stays valid when the table is edited afterwards.
std::vector<std::string> names(const ObjectTable& table)
{
    std::vector<std::string> result;
    for (const Tobiekt& o : table.inUse())
        result.emplace_back(o.nazwa.view());
    return result;
}

TEST(ObjectAt, FindsTheTopmostObjectWithinFourPixels)
{
    ObjectTable table;
    ASSERT_TRUE(addObject(table, object("a", 100, 100, 1)).ok());
    ASSERT_TRUE(addObject(table, object("b", 103, 100, 1)).ok());
    // Far enough out that differences overflow 32 bits: from x = -2147483648 to this object is
    // 4294967295, whose square is even beyond a signed 64-bit integer. The last case below asks
    // for just that.
    ASSERT_TRUE(addObject(table, object("far", 2147483647, -2147483648, 1)).ok());
    struct Case {
        std::int32_t x, y;
        std::optional<std::size_t> found;
    };
    // The reach is inclusive: (96, 100) is 4 from "a", and 16 <= 16 counts as a hit, while (95,
    // 100) gives 25. At (100, 104) "b" is out of reach with 9 + 16 = 25, so the lower object is
    // found.
    for (const Case& c : {Case{100, 100, 1}, // both within reach: the later one is drawn on top
                          Case{96, 100, 0}, Case{100, 104, 0}, Case{97, 103, std::nullopt}, // 3^2 + 3^2 > 16
                          Case{95, 100, std::nullopt}, Case{107, 100, 1}, Case{108, 100, std::nullopt},
                          Case{2147483647, -2147483647, 2}, Case{-2147483648, 2147483647, std::nullopt}})
        EXPECT_EQ(objectAt(table, c.x, c.y), c.found) << c.x << ", " << c.y;
}

TEST(Edits, AddInsertRemoveReplaceKeepTableOrder)
{
    auto table = std::make_unique<ObjectTable>();
    for (const char* n : {"a", "b", "c"})
        ASSERT_TRUE(addObject(*table, object(n, 1, 2, 3)).ok());
    // Removal closes the gap: "c" moves from index 2 to 1, which is why inserting at 1 restores
    // the old order.
    removeObject(*table, 1);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"a", "c"}));
    insertObject(*table, 1, object("b", 1, 2, 3)); // the undo of the removal
    EXPECT_EQ(names(*table), (std::vector<std::string>{"a", "b", "c"}));
    replaceObject(*table, 2, object("z", 7, 8, -9));
    EXPECT_EQ(names(*table), (std::vector<std::string>{"a", "b", "z"}));
    EXPECT_EQ(table->obiekty[2].x, 7);
    // The last object goes first, so that index 0 still means "a" in the next call.
    removeObject(*table, 2);
    removeObject(*table, 0);
    EXPECT_EQ(names(*table), (std::vector<std::string>{"b"}));
}

TEST(Edits, AFullTableRefusesAnotherObjectAndStaysAsItWas)
{
    auto table = std::make_unique<ObjectTable>();
    for (int k = 0; k < kMaxObjects; ++k)
        ASSERT_TRUE(addObject(*table, object("o", k, k, 1)).ok());
    const auto before = std::make_unique<ObjectTable>(*table);
    const platform::Status s = addObject(*table, object("one too many", 0, 0, 1));
    EXPECT_EQ(s.message(), kTooManyObjects);
    // The whole struct is compared, count included, so a partial write anywhere in it would show.
    EXPECT_EQ(std::memcmp(table.get(), before.get(), sizeof(ObjectTable)), 0);
}

TEST(NameProblem, RefusesWhatTheFileCannotHold)
{
    EXPECT_EQ(nameProblem(""), std::nullopt);
    EXPECT_EQ(nameProblem("tab\tis fine"), std::nullopt);
    EXPECT_EQ(nameProblem(std::string(255, 'x')), std::nullopt);
    // Only the exact text "//End" is the end mark; with a space after it, it is an ordinary name.
    EXPECT_EQ(nameProblem("//End "), std::nullopt);
    EXPECT_EQ(nameProblem("\xC5\x81\xC3\xB3\x64\xC5\xBA"), std::nullopt); // Łódź
    // The length 3 is passed because the string would otherwise stop at the zero byte. The literal
    // around \x1A is split because a hex escape takes every hex digit that follows, and b is one.
    for (const std::string& bad : {std::string(256, 'x'), std::string("a\nb"), std::string("a\rb"),
                                  std::string("a\0b", 3), std::string("a\x1A" "b"), std::string("//End")})
        EXPECT_NE(nameProblem(bad), std::nullopt) << bad;
}

TEST(ObjectFromFields, TakesTheFilesIntegerSyntaxAndNamesTheBadField)
{
    Tobiekt o;
    // A leading blank is accepted, and $ introduces hexadecimal. $FFFFFFFF is taken as a 32-bit
    // pattern with all bits set, which is -1.
    ASSERT_TRUE(objectFromFields("n", "150", " -7", "$FFFFFFFF", o).ok());
    EXPECT_EQ(o.nazwa.view(), "n");
    EXPECT_EQ(o.x, 150);
    EXPECT_EQ(o.y, -7);
    EXPECT_EQ(o.c, -1.0f);

    const Tobiekt kept = o;
    // 2147483648 is one above the largest 32-bit integer. The name and x before it are valid, so
    // this also shows that the object is not filled in field by field before a later one fails.
    const platform::Status s = objectFromFields("m", "1", "2147483648", "3", o);
    EXPECT_EQ(s.message(), "'2147483648' is not a valid integer value");
    EXPECT_EQ(o.nazwa.view(), kept.nazwa.view());
}

// The dialog "Obiekt" as both front ends read it: the fields' checks, and a name left
// as shown keeping the original's bytes (also when they are no UTF-8).
TEST(ObjectFromDialog, ReadsTheFieldsAndKeepsAnUnchangedNamesBytes)
{
    const Tobiekt eightBit = object("\xB3\xF3\xBF", 1, 2, 3); // Windows-1250, shown as "łóż"
    const Tobiekt endName = object("//End ", 1, 2, 3);
    struct Case {
        const Tobiekt* original;
        std::string name, x, y, c;
        std::string bytes;   // the name's bytes taken, when taken
        std::string problem; // otherwise
    };
    for (const Case& c : {
             Case{nullptr, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "40", "60", "-5", "\xC5\x81\xC3\xB3\x64\xC5\xBA", ""},
             Case{&eightBit, "\xC5\x82\xC3\xB3\xC5\xBC", "1", "4", "3", "\xB3\xF3\xBF", ""}, // left as shown
             Case{&eightBit, "\xC5\x82\xC3\xB3\xC5\xBC!", "1", "4", "3", "\xC5\x82\xC3\xB3\xC5\xBC!", ""},
             Case{nullptr, "\xC5\x82\xC3\xB3\xC5\xBC", "1", "4", "3", "\xC5\x82\xC3\xB3\xC5\xBC", ""},
             Case{nullptr, "a", "12 ", "1", "1", "", "'12 ' is not a valid integer value."},
             Case{nullptr, "a", "1", "1", "abc", "", "'abc' is not a valid integer value."},
             Case{nullptr, "//End", "12", "1", "1", "",
                  "Nazwa nie może brzmieć \"//End\": ten wiersz kończy plik obiektów."},
             Case{nullptr, std::string(256, 'x'), "1", "1", "1", "", "Nazwa może mieć najwyżej 255 bajtów (ta ma 256)."},
             // A name the file could not hold now is kept when left as it came.
             Case{&endName, "//End ", "1", "1", "1", "//End ", ""},
         }) {
        Tobiekt taken = object("untouched", 9, 9, 9);
        const platform::Status s = objectFromDialog(c.original, c.name, c.x, c.y, c.c, taken);
        if (c.problem.empty()) {
            ASSERT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(taken.nazwa.view(), c.bytes);
        } else {
            EXPECT_EQ(s.message(), c.problem);
            EXPECT_EQ(taken, object("untouched", 9, 9, 9));
        }
    }
}

TEST(ProposeObject, OffersTheCellStrength10AndTheNextNumberUntilTheTableIsFull)
{
    auto table = std::make_unique<ObjectTable>();
    NewObject proposal;
    ASSERT_TRUE(proposeObject(*table, 40, 60, proposal).ok());
    EXPECT_EQ(proposal.object, object("", 40, 60, 10));
    EXPECT_EQ(proposal.number, 1u);
    while (table->inUse().size() < static_cast<std::size_t>(kMaxObjects) - 1)
        ASSERT_TRUE(addObject(*table, object("o", 1, 1, 1)).ok());
    ASSERT_TRUE(proposeObject(*table, -3, 2147483647, proposal).ok());
    EXPECT_EQ(proposal.number, 500u);
    ASSERT_TRUE(addObject(*table, proposal.object).ok());
    EXPECT_EQ(proposeObject(*table, 0, 0, proposal).message(), kTooManyObjects);
}

TEST(SavedStrength, WritesTheIntegerThatReadsBackAsTheSameFloat)
{
    // A float holds 24 significant bits, so 16777217 is already held as 16777216. The saved
    // integer need not be the one typed, only one that converts to the same float.
    for (const std::int32_t c : {0, 1, -1, 16777217, 2147483647, -2147483647 - 1, 123456789}) {
        const float held = static_cast<float>(c);
        EXPECT_EQ(static_cast<float>(savedStrength(held)), held) << c;
    }
    // The float nearest to 2147483647 is 2147483648, which does not fit in 32 bits. Saving the
    // largest integer instead loses nothing, as it converts back to that same float.
    EXPECT_EQ(savedStrength(2147483648.0f), 2147483647);
}

TEST(ObjectsFileText, TheTwoObjectExampleInBothLineEndings)
{
    ObjectTable table;
    ASSERT_TRUE(addObject(table, object("plus", 150, 250, 10)).ok());
    ASSERT_TRUE(addObject(table, object("minus", 350, 250, -10)).ok());
    EXPECT_EQ(objectsFileText(table, LineEnd::Lf), "plus\n150\n250\n10\nminus\n350\n250\n-10\n//End\n");
    EXPECT_EQ(objectsFileText(table, LineEnd::CrLf),
              "plus\r\n150\r\n250\r\n10\r\nminus\r\n350\r\n250\r\n-10\r\n//End\r\n");
    // Even an empty table writes the end mark, so each saved text has a first line that shows its
    // line ending.
    EXPECT_EQ(objectsFileText(ObjectTable{}, LineEnd::Lf), "//End\n");
}

// Any table the reader or the edits can make, written and read again, gives the same
// records byte for byte: names of any bytes the reader keeps (not UTF-8 too), the
// 255-byte limit, and every extreme of x, y and c.
TEST(ObjectsFileText, SaveAndLoadGiveTheSameTable)
{
    std::mt19937 rng(20261215);
    const auto pick = [&](std::uint32_t n) { return rng() % n; };
    const std::int32_t extremes[] = {0, 1, -1, 499, 500, 2147483647, -2147483647 - 1, 16777217, -16777217};
    for (int round = 0; round < 200; ++round) {
        auto table = std::make_unique<ObjectTable>();
        // Every fortieth round draws up to 500 objects, the others at most 7, which keeps 200
        // rounds quick.
        const auto count = static_cast<int>(pick(round % 40 == 0 ? 501 : 8));
        for (int k = 0; k < count; ++k) {
            std::string name;
            // About one name in eight has the full 255 bytes; the rest have 0 to 11, so empty
            // names occur too.
            const auto length = pick(8) == 0 ? 255 : pick(12);
            for (std::uint32_t n = 0; n < length; ++n) {
                char ch = static_cast<char>(pick(256));
                // Line breaks and byte 26 would not come back as part of a name, so they are
                // replaced before the table is built.
                if (ch == '\n' || ch == '\r' || ch == 26)
                    ch = '\t';
                name += ch;
            }
            // A name equal to the end mark would stop the reading early.
            if (name == "//End")
                name = "//End?";
            const auto value = [&] {
                return pick(3) == 0 ? extremes[pick(std::size(extremes))] : static_cast<std::int32_t>(rng());
            };
            // x and y are drawn in separate statements because the order in which function
            // arguments are evaluated is unspecified; drawn inside the call, the same seed could
            // give different tables on different compilers.
            const std::int32_t x = value();
            const std::int32_t y = value();
            (void)addObject(*table, object(name, x, y, static_cast<float>(value())));
        }
        const LineEnd end = pick(2) == 0 ? LineEnd::Lf : LineEnd::CrLf;
        const std::string text = objectsFileText(*table, end);

        auto again = std::make_unique<ObjectTable>();
        platform::StringSource source(text);
        platform::TextReader reader(source);
        ASSERT_TRUE(readObjects(reader, *again).ok());
        EXPECT_EQ(reader.firstLineEndedWithCrLf(), end == LineEnd::CrLf);
        // Checked before the loop, which indexes both tables by the count of the first.
        ASSERT_EQ(again->liczba_ob, table->liczba_ob);
        for (std::size_t k = 0; k < table->inUse().size(); ++k) {
            const Tobiekt& a = table->obiekty[k];
            const Tobiekt& b = again->obiekty[k];
            ASSERT_EQ(a.nazwa.view(), b.nazwa.view()) << k;
            ASSERT_EQ(a.x, b.x) << k;
            ASSERT_EQ(a.y, b.y) << k;
            // Compares the bits of the float, which is stricter than ==: 0 and -0 would differ.
            ASSERT_EQ(std::memcmp(&a.c, &b.c, sizeof a.c), 0) << k;
        }
    }
}

TEST(TextReader, TellsHowTheFirstLineEnded)
{
    struct Case {
        std::string bytes;
        bool crLf;
    };
    // Only the first line counts, so a later \r\n changes nothing, and a line without any ending
    // gives false. The 300-byte line and the one holding byte 26 show that neither length nor that
    // byte hides the ending.
    for (const Case& c : {Case{"a\r\nb\n", true}, Case{"a\nb\r\n", false}, Case{"", false}, Case{"a", false},
                          Case{std::string(300, 'n') + "\r\nb\n", true}, Case{"1\x1A" "2\r\nb", true}}) {
        platform::StringSource source(c.bytes);
        platform::TextReader reader(source);
        std::string line;
        // Reads to the end before asking, so that the endings of later lines get their chance to
        // disturb the answer.
        while (reader.readLine(line) == platform::TextReader::Result::Line) {
        }
        EXPECT_EQ(reader.firstLineEndedWithCrLf(), c.crLf) << c.bytes.substr(0, 10);
    }
}

} // namespace
} // namespace zorvane::objects
