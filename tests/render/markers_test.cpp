#include "render/markers.h"

#include "recordingcontrols.h"
#include "memorysurface.h"

#include <gtest/gtest.h>

#include <limits>

namespace zorvane::render {
namespace {

using testing::RecordingControls;
constexpr int kW = MemorySurface::kGlyphWidth;

class Markers : public ::testing::Test {
protected:
    void add(std::int32_t x, std::int32_t y, std::string_view name)
    {
        auto& o = m_table.obiekty[static_cast<std::size_t>(m_table.liczba_ob++)];
        o.x = x;
        o.y = y;
        o.c = 1;
        o.nazwa.assign(name);
    }

    void run(bool dots, bool names)
    {
        m_controls = {};
        showObjects(m_layer, m_table, {.Kropki1 = dots, .Nazwy1 = names}, m_controls);
    }

    objects::ObjectTable m_table;
    MemorySurface m_layer{500, 500};
    RecordingControls m_controls;
};

TEST_F(Markers, LaterNameBoxHidesEarlierDotsAndNamesButNotTheReverse)
{
    add(100, 100, "abc"); // box from (103, 103), 3 characters
    add(96, 96, "xy");    // box from (99, 99): covers the dot above and part of its name
    add(200, 200, "long name");
    add(205, 206, "");    // its dot lies in the earlier box, drawn after it
    run(true, true);

    EXPECT_EQ(m_layer.pixel(100, 100), kWhite); // first dot, under the second box
    EXPECT_EQ(m_layer.pixel(96, 96), kYellow);
    EXPECT_EQ(m_layer.pixel(104, 105), kWhite); // first name's letter, under the second box's margin
    EXPECT_EQ(m_layer.pixel(116, 105), kLime);  // first name, beyond the second box
    EXPECT_EQ(m_layer.pixel(100, 101), kLime);  // second name's first letter
    EXPECT_EQ(m_layer.pixel(205, 206), kYellow);
    EXPECT_EQ(m_layer.pixel(203 + 9 * kW - 2, 205), kLime); // last letter of "long name"
}

TEST_F(Markers, OptionsChooseDotsAndNames)
{
    add(10, 10, "n");
    add(-20, 40, "a name far left"); // no dot, the end of its name still shows
    add(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), "nowhere");

    struct Case {
        bool dots, names;
        ColourValue dot, letter, farLetter;
    };
    for (const Case& c : {Case{true, false, kYellow, kWhite, kWhite}, Case{false, true, kWhite, kLime, kLime},
                          Case{true, true, kYellow, kLime, kLime}, Case{false, false, kWhite, kWhite, kWhite}}) {
        m_layer.fillRect(0, 0, 500, 500, 0x123456);
        run(c.dots, c.names);
        EXPECT_EQ(m_layer.pixel(10, 10), c.dot);
        EXPECT_EQ(m_layer.pixel(14, 15), c.letter);
        EXPECT_EQ(m_layer.pixel(-17 + 14 * kW + 1, 45), c.farLetter);
        EXPECT_EQ(m_layer.pixel(300, 300), kWhite);
        EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"hide obiekty_i", "show obiekty_i"}));
    }
}

TEST_F(Markers, NoObjectsClearsAndShowsTheLayer)
{
    m_layer.setPixel(5, 5, 0);
    run(true, true);
    EXPECT_EQ(m_layer.pixel(5, 5), kWhite);
    EXPECT_EQ(m_controls.visible[platform::Control::obiekty_i], true);
}

} // namespace
} // namespace zorvane::render
