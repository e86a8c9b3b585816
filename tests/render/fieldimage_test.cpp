/*
 * Checks how field vectors become a picture. Each vector is turned into one packed colour, and
 * drawing applies this over the computed window after clearing the surface, while captions,
 * progress and focus go to controls that are recorded here. The colour tests need only a vector
 * and settings; the drawing tests share a fixture with the field, the surface and the recorder.
 * The last test fills the field by the real computation, so both stages are tried together.
 */
#include "render/fieldimage.h"

#include "field/compute.h"
#include "recordingcontrols.h"
#include "memorysurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvane::render {
namespace {

using field::Twektor;
using testing::RecordingControls;

class FieldImage : public ::testing::Test {
protected:
    // Makes the whole picture count as computed; tests that need a smaller window lower these
    // values themselves.
    FieldImage()
    {
        m_field->zakres_x = 500;
        m_field->zakres_y = 500;
    }

    Twektor& cell(int i, int j) { return m_field->pole[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }

    void run(const DrawSettings& settings, bool kolor_b = true)
    {
        draw(m_obraz, *m_field, settings, chooseScheme(kolor_b), m_controls);
    }

    // Cells that a test does not set stay zero and are therefore expected to be white.
    std::unique_ptr<field::FieldState> m_field = std::make_unique<field::FieldState>();
    MemorySurface m_obraz{500, 500};
    RecordingControls m_controls;
};

// A direction channel is (component / z + 1) * silatla, truncated: with 127, a component of 0
// gives 127, one equal to z gives 254 and one equal to -z gives 0. Brightness is z * mnoz, capped
// by lux. The x channel has the weight 65536 in both schemes, while the y channel and the
// brightness swap the weights 1 and 256.
TEST(CellColour, ChannelsByDirectionBrightnessAndScheme)
{
    struct Case {
        const char* name;
        Twektor cell;
        DrawSettings settings;
        bool kolor_b;
        ColourValue expected;
    };
    DrawSettings bright;
    bright.mnoz = 10;
    DrawSettings dim; // silatla 100, brightness 2.5 * 3 = 7.5 truncated to 7
    dim.silatla = 100;
    dim.mnoz = 3;
    // Copied from bright so that only the cap differs: min(0, 50) is 0.
    DrawSettings noLux = bright;
    noLux.lux = 0;
    DrawSettings noMnoz;
    noMnoz.mnoz = 0;

    // Each scheme's weights: the three channels of "right" differ, so one row per
    // scheme pins which colour carries which.
    const std::vector<Case> cases = {
        // right: kanal_x = 2 * 127, kanal_y = 127; brightness min(200, 50) = 50
        {"right, scheme 1", {5, 0, 5}, bright, true, 254 * 65536 + 127 * 1 + 50 * 256},
        {"right, scheme 2", {5, 0, 5}, bright, false, 254 * 65536 + 127 * 256 + 50 * 1},
        {"left", {-5, 0, 5}, bright, true, 0 * 65536 + 127 + 50 * 256},
        {"down", {0, 5, 5}, bright, true, 127 * 65536 + 254 + 50 * 256},
        {"up", {0, -5, 5}, bright, true, 127 * 65536 + 0 + 50 * 256},
        // In double precision (1.5 / 2.5 + 1) * 100 is 160 but (-2 / 2.5 + 1) * 100 is
        // 19.999999999999996, which truncates to 19.
        {"oblique, truncated", {1.5f, -2.0f, 2.5f}, dim, true, 160 * 65536 + 19 + 7 * 256},
        // Where single precision would land on the other side of a whole number.
        {"double, not float: 40", {-0.75f, 0, 1.25f}, [] { DrawSettings s; s.silatla = 100; return s; }(), true,
         40 * 65536 + 100},
        {"double, not float: 84", {0.5f, 0, 0.75f}, [] { DrawSettings s; s.silatla = 51; return s; }(), true,
         84 * 65536 + 51},
        {"brightness capped by lux", {5, 0, 5}, [] { DrawSettings s; s.mnoz = 10000; return s; }(), true,
         254 * 65536 + 127 + 200 * 256},
        {"lux 0 gives brightness 0", {5, 0, 5}, noLux, true, 254 * 65536 + 127},
        {"mnoz 0 gives brightness 0", {5, 0, 5}, noMnoz, true, 254 * 65536 + 127},
        // Object cells: components beyond z are used unclamped and carry upward.
        {"x carries into the top byte", {3, 0, 1}, noMnoz, true, 508 * 65536 + 127},
        {"negative x borrows from the top byte", {-3, 0, 1}, noMnoz, true, -254 * 65536 + 127},
        {"red carries into green", {0, 2, 1}, noMnoz, true, 127 * 65536 + 381},
        {"green carries into blue (scheme 2)", {0, 2, 1}, noMnoz, false, 127 * 65536 + 381 * 256},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellColour(c.cell, c.settings, chooseScheme(c.kolor_b)), c.expected) << c.name;
}

TEST(CellColour, SumWrapsInInt32)
{
    DrawSettings s;
    s.silatla = 127;
    // kanal_x = (1e6 + 1) * 127 = 127000127; times 65536 is far beyond int32.
    const ColourValue v = cellColour({1e6f, 0, 1}, s, chooseScheme(true));
    // Unsigned arithmetic wraps by definition, whereas the same product in int would be undefined.
    // Only the low 16 bits of 127000127, which are 56895, survive the multiplication.
    const auto expected = static_cast<ColourValue>(127000127u * 65536u + 127u);
    EXPECT_EQ(v, expected);
}

TEST_F(FieldImage, DrawsComputedCellsAndLeavesZeroCellsWhite)
{
    cell(10, 20) = {0, 4, 4};
    // The channels divide by z, which is 0 here, so this cell must keep the white of the clear.
    cell(11, 20) = {0, 0, 0};
    m_obraz.fillRect(0, 0, 500, 500, 0x123456); // the clear must come first
    run({});
    // x is 0 and y equals z, so the channels are 127 and 254; with the default settings brightness
    // adds nothing.
    EXPECT_EQ(m_obraz.raw(10, 20), 127 * 65536 + 254);
    EXPECT_EQ(m_obraz.raw(11, 20), kWhite);
    EXPECT_EQ(m_obraz.raw(499, 499), kWhite);
    EXPECT_EQ(m_obraz.repaints(), 1);
    EXPECT_EQ(m_controls.captions[platform::Control::Rysuj], "Rysuj (500, 500)");
}

TEST_F(FieldImage, BoundedByTheComputedWindowAndByLoweredSliders)
{
    // Every cell of the picture gets a colour, so white in the result can come only from the
    // bounds.
    for (int i = 0; i < 500; ++i)
        for (int j = 0; j < 500; ++j)
            cell(i, j) = {1, 0, 1};

    struct Case {
        std::int32_t zakres_x, zakres_y, bndx, bndy;
        const char* caption;
    };
    for (const Case& c : std::vector<Case>{{100, 50, 500, 500, "Rysuj (100, 50)"},
                                           {500, 500, 30, 40, "Rysuj (30, 40)"},
                                           {100, 50, 30, 400, "Rysuj (30, 50)"}}) {
        // The smaller limit wins on each axis separately: the third case takes 30 from the slider
        // and 50 from the field.
        m_field->zakres_x = c.zakres_x;
        m_field->zakres_y = c.zakres_y;
        DrawSettings s;
        s.bndx = c.bndx;
        s.bndy = c.bndy;
        run(s);
        const int nx = std::min(c.zakres_x, c.bndx);
        const int ny = std::min(c.zakres_y, c.bndy);
        EXPECT_NE(m_obraz.pixel(nx, ny), kWhite) << c.caption; // inclusive bounds
        // The surface is reused between cases. In the second one, column 31 was coloured by the
        // first, so it is white only if the old picture was cleared.
        EXPECT_EQ(m_obraz.pixel(nx + 1, 0), kWhite) << c.caption;
        EXPECT_EQ(m_obraz.pixel(0, ny + 1), kWhite) << c.caption;
        EXPECT_EQ(m_controls.captions[platform::Control::Rysuj], c.caption);
    }
}

TEST_F(FieldImage, ProgressFocusAndAutomaticThreads)
{
    m_field->zakres_x = 4;
    DrawSettings s;
    s.nitki_ch = true;
    run(s);
    // Columns 0 to 4 are drawn, both bounds included, and each reports column * 100 / 4.
    EXPECT_EQ(m_controls.positions[platform::Control::p2], (std::vector<std::int32_t>{0, 25, 50, 75, 100}));
    EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"caption Rysuj Rysuj (4, 500)", "show p2", "hide p2",
                                                          "click rys_nit", "focus rys_nit"}));
    // The recorder keeps adding to its lists, so without this reset the click of the first run
    // would be counted in the second.
    m_controls = {};
    run({});
    EXPECT_EQ(m_controls.calls.back(), "focus rys_nit");
    EXPECT_EQ(std::count(m_controls.calls.begin(), m_controls.calls.end(), "click rys_nit"), 0);
}

TEST_F(FieldImage, BeforeAnyComputationColumnZeroIsDoneAtOnce)
{
    m_field->zakres_x = 0;
    m_field->zakres_y = 0;
    run({});
    // Progress is a share of the last column, which is 0 here, so this case needs its own answer:
    // one report of 100 and no division by zero.
    EXPECT_EQ(m_controls.positions[platform::Control::p2], std::vector<std::int32_t>{100});
    EXPECT_EQ(m_controls.captions[platform::Control::Rysuj], "Rysuj (0, 0)");
    EXPECT_EQ(m_controls.calls.back(), "focus rys_nit");
}

TEST_F(FieldImage, ComputedObjectCellCarries)
{
    // Two objects one pixel apart: at (100, 100) z = |C| = 1 while x holds the
    // neighbour's pull of 10, so kanal_x = (10 + 1) * 127.
    objects::ObjectTable table;
    table.obiekty[0] = {.x = 100, .y = 100, .c = 1, .nazwa = {}};
    table.obiekty[1] = {.x = 101, .y = 100, .c = 10, .nazwa = {}};
    table.liczba_ob = 2;
    field::compute(*m_field, table, {}, m_controls);
    run({});
    // raw gives the value as written, pixel the colour as displayed. 11 * 127 is 1397, or 5 * 256
    // + 117, so 5 lands in the top byte, and the next line checks that the surface displays such a
    // value just as shown converts it.
    EXPECT_EQ(m_obraz.raw(100, 100), 11 * 127 * 65536 + 127);
    EXPECT_EQ(m_obraz.pixel(100, 100), shown(11 * 127 * 65536 + 127));
}

} // namespace
} // namespace zorvane::render
