#include "memorysurface.h"

#include "render/pixelsurface.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace zorvane::render {
namespace {

using Points = std::set<std::pair<int, int>>;

Points yellowPixels(const MemorySurface& s)
{
    Points points;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == kYellow)
                points.insert({x, y});
    return points;
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    Points expected;
};

TEST(SurfaceLine, PixelsAlongTheLongerAxisWithoutTheEndPoint)
{
    // A line and its reverse may cover different pixels: "halves" has (1, 0) and (3, 1), its
    // reverse (1, 1) and (3, 2), because ties go toward the start point. A line to itself draws
    // nothing, since its one pixel is also the end point.
    const std::vector<LineCase> cases = {
        {"to itself", 5, 5, 5, 5, {}},
        {"one step right", 5, 5, 6, 5, {{5, 5}}},
        {"right", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"left", 6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"up", 4, 6, 4, 3, {{4, 6}, {4, 5}, {4, 4}}},
        {"diagonal down-left", 6, 2, 2, 6, {{6, 2}, {5, 3}, {4, 4}, {3, 5}}},
        // slope 1/3: the row changes where the exact position passes the half pixel
        {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        // slope 1/2: positions 0.5 and 1.5 round toward the start
        {"halves", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"halves backwards", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {"steep", 1, 1, 3, 7, {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 6}}},
    };
    for (const LineCase& c : cases) {
        MemorySurface s(10, 10);
        s.setPenColour(kYellow);
        s.line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(yellowPixels(s), c.expected) << c.name;
    }
}

TEST(SurfaceLine, FarEndPointsAreClippedNotWalked)
{
    MemorySurface s(10, 10);
    s.setPenColour(kYellow);
    s.line(2, 5, 2'000'000'000, 5);
    s.line(-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000);
    Points expected;
    for (int x = 2; x < 10; ++x)
        expected.insert({x, 5});
    for (int k = 0; k < 10; ++k)
        expected.insert({k, k});
    EXPECT_EQ(yellowPixels(s), expected);
    EXPECT_LE(s.writes(), 20);

    // Just under 2^30 steps, where the products are the largest that 64 bits take.
    MemorySurface near(10, 10);
    near.setPenColour(kYellow);
    constexpr int kFar = (1 << 30) - 11;
    near.line(-kFar, -kFar, 10, 10);
    near.line(-kFar, 0, 10, 3);
    Points nearExpected;
    for (int k = 0; k < 10; ++k) {
        nearExpected.insert({k, k});
        nearExpected.insert({k, 3});
    }
    EXPECT_EQ(yellowPixels(near), nearExpected);
}

TEST(MemorySurface, KeepsRawValuesAndShowsTheLow24Bits)
{
    MemorySurface s(4, 4);
    s.setPixel(1, 2, 0x01FC007F);
    s.setPixel(2, 2, -1);
    s.setPixel(9, 9, 0); // outside: ignored
    EXPECT_EQ(s.raw(1, 2), 0x01FC007F);
    EXPECT_EQ(s.pixel(1, 2), 0xFC007F);
    EXPECT_EQ(s.pixel(2, 2), 0xFFFFFF);
    EXPECT_EQ(s.pixel(0, 0), kWhite);

    const Rgb rgb = toRgb(0x01FC007F);
    EXPECT_EQ(rgb.red, 0x7F);
    EXPECT_EQ(rgb.green, 0x00);
    EXPECT_EQ(rgb.blue, 0xFC);
}

TEST(Surface, Argb32PixelsHoldTheShownColour)
{
    // value (blue, green, red), pixel 0xFFRRGGBB
    EXPECT_EQ(toArgb32(0x7F), 0xFF7F0000u);
    EXPECT_EQ(toArgb32(0x7F00), 0xFF007F00u);
    EXPECT_EQ(toArgb32(0x7F0000), 0xFF00007Fu);
    EXPECT_EQ(toArgb32(0x01FC007F), 0xFF7F00FCu) << "a carry beyond 24 bits is not shown";
    EXPECT_EQ(toArgb32(-1), 0xFFFFFFFFu);
    // The round trip gives shown(v), not v: 0x01FC007F comes back as 0xFC007F and -1 as 0xFFFFFF.
    for (const ColourValue v : {0, 0x7F, 0x7F00, 0x7F0000, kSkyBlue, kWhite, 0x01FC007F, -1})
        EXPECT_EQ(fromArgb32(toArgb32(v)), shown(v)) << v;
    EXPECT_EQ(fromArgb32(0x127F00FCu), 0xFC007F) << "the alpha byte is not read";
}

// A PixelSurface whose runs of pixels can also be written the general way, pixel by
// pixel through setPixel (Surface's own setColumn and setRow).
class Pixels final : public PixelSurface {
public:
    Pixels() : PixelSurface(7, 5, m_memory) {}
    void textOut(int, int, std::string_view) override {}
    std::uint32_t m_memory[7 * 5];
};

TEST(PixelSurface, RunsOfPixelsAreWhatSetPixelAndPixelDoOneByOne)
{
    // Raw values with carries beyond 24 bits and negative ones among them, clipped
    // wherever they leave the surface.
    std::vector<ColourValue> colours;
    for (int k = 0; k < 12; ++k)
        colours.push_back(k % 3 == 0 ? -k : 0x01000000 * k + 0x10203 * k);
    struct Run {
        int at;  // the column (setColumn) or row (setRow)
        int top; // setColumn's first row
        std::size_t count;
    };
    const Run runs[] = {{0, 0, 5}, {6, 1, 3}, {3, -2, 4}, {2, 3, 9}, {1, -20, 12}, {-1, 0, 5}, {7, 0, 5},
                        {4, 5, 2}, {5, 2, 0}, {0, 0, 12}, {4, 0, 7}, {2, 0, 3}};
    for (const Run& r : runs) {
        const std::span<const ColourValue> run(colours.data(), r.count);
        Pixels bulk;
        Pixels single;
        bulk.setColumn(r.at, r.top, run);
        single.Surface::setColumn(r.at, r.top, run);
        EXPECT_TRUE(std::equal(bulk.m_memory, bulk.m_memory + 35, single.m_memory)) << "column " << r.at << ", " << r.top;
        bulk.setRow(r.at, run);
        single.Surface::setRow(r.at, run);
        EXPECT_TRUE(std::equal(bulk.m_memory, bulk.m_memory + 35, single.m_memory)) << "row " << r.at;
        std::vector<ColourValue> read(r.count, 0x123456);
        std::vector<ColourValue> readOne(r.count, 0x123456);
        bulk.readRow(r.at, read);
        single.Surface::readRow(r.at, readOne);
        EXPECT_EQ(read, readOne) << "reading row " << r.at;
    }
}

TEST(MemorySurface, TextBoxIsFilledWhiteBeforeTheLetters)
{
    MemorySurface s(40, 20);
    // A background other than white makes the edges of the white box visible.
    s.fillRect(0, 0, 40, 20, 0x123456);
    s.setFontColour(kLime);
    s.textOut(2, 3, "ab");
    // The box: 2 characters wide, one glyph cell high.
    EXPECT_EQ(s.pixel(2, 3), kWhite);
    EXPECT_EQ(s.pixel(2 + 2 * MemorySurface::kGlyphWidth - 1, 3 + MemorySurface::kGlyphHeight - 1), kWhite);
    EXPECT_EQ(s.pixel(2 + 2 * MemorySurface::kGlyphWidth, 3), 0x123456);
    EXPECT_EQ(s.pixel(1, 3), 0x123456);
    EXPECT_EQ(s.pixel(2 + 1, 3 + 2), kLime);
    // A two-byte UTF-8 character is one character.
    MemorySurface t(40, 20);
    t.textOut(0, 0, "\xC5\x81x");
    EXPECT_EQ(t.pixel(2 * MemorySurface::kGlyphWidth - 1, 0), kWhite);
    t.fillRect(0, 0, 40, 20, 0x123456);
    // Counting bytes instead of characters would make the box three cells wide and turn the pixel
    // checked next white.
    t.textOut(0, 0, "\xC5\x81x");
    EXPECT_EQ(t.pixel(2 * MemorySurface::kGlyphWidth, 0), 0x123456);
}

} // namespace
} // namespace zorvane::render
