/*
 * Sets single field cells or the whole grid, runs drawThreads on a 500 x 500 surface and compares
 * the yellow strokes and aqua tips with expected positions. The fixture's run() resets the
 * recorded control calls but keeps the field and the surface, so repeated runs in one test also
 * depend on drawThreads clearing the layer. Further tests cover the window bounds, the smallest
 * step, cells without a field and the progress reported to the controls.
 */
#include "render/threads.h"

#include "recordingcontrols.h"
#include "memorysurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace zorvane::render {
namespace {

using field::Twektor;
using platform::Control;
using testing::RecordingControls;
using Points = std::set<std::pair<int, int>>;

class Threads : public ::testing::Test {
protected:
    Twektor& cell(int i, int j) { return m_field->pole[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }

    void fillAll(Twektor v)
    {
        for (auto& column : m_field->pole)
            column.fill(v);
    }

    void run(std::int32_t bndx, std::int32_t bndy, std::int32_t step = 8)
    {
        m_controls = {};
        drawThreads(m_nitki, *m_field, {.bndx = bndx, .bndy = bndy, .skok_nitek = step}, m_controls);
    }

    Points pixelsOf(ColourValue colour) const
    {
        Points points;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                if (m_nitki.pixel(x, y) == colour)
                    points.insert({x, y});
        return points;
    }

    std::unique_ptr<field::FieldState> m_field = std::make_unique<field::FieldState>();
    MemorySurface m_nitki{500, 500};
    RecordingControls m_controls;
};

TEST_F(Threads, StrokesFollowTheFieldAndEndInAnAquaTip)
{
    // The offset is 6, for step 8, times x / z and y / z: 6 * 3 / 3 = 6 puts this tip at (6, 0). y
    // grows downward.
    cell(0, 0) = {3, 0, 3};                                   // right
    cell(16, 8) = {0, 2, 2};                                  // down
    cell(8, 24) = {-1, -1, std::sqrt(2.0f)};                  // up-left: 6 / sqrt 2 = 4.24 -> 4
    cell(24, 24) = {0.5f, 0, 0.25f};                          // object cell: 6 * 2 = 12 long
    run(500, 500);
    EXPECT_EQ(pixelsOf(kAqua), (Points{{6, 0}, {16, 14}, {4, 20}, {36, 24}}));
    EXPECT_EQ(pixelsOf(kYellow), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                          {16, 8}, {16, 9}, {16, 10}, {16, 11}, {16, 12}, {16, 13},
                                          {8, 24}, {7, 23}, {6, 22}, {5, 21},
                                          {24, 24}, {25, 24}, {26, 24}, {27, 24}, {28, 24}, {29, 24},
                                          {30, 24}, {31, 24}, {32, 24}, {33, 24}, {34, 24}, {35, 24}}));
}

TEST_F(Threads, LatticeStopsBeforeTheWindowsLastColumnAndRow)
{
    fillAll({1, 0, 1});
    struct Case {
        std::int32_t bndx, bndy;
        std::set<int> columns, rows;
    };
    std::set<int> allRows;
    for (int j = 0; j < 500; j += 8)
        allRows.insert(j);
    // Lattice points are the multiples of the step below the bound: 16 gives columns 0 and 8,
    // while 17 gives rows 0, 8 and 16.
    for (const Case& c : {Case{1, 500, {0}, allRows}, Case{16, 17, {0, 8}, {0, 8, 16}}, Case{9, 8, {0, 8}, {0}}}) {
        // The cases share one surface, so tips left over from the case before would show up in the
        // comparison.
        run(c.bndx, c.bndy);
        Points tips;
        for (int i : c.columns)
            for (int j : c.rows)
                tips.insert({i + 6, j});
        EXPECT_EQ(pixelsOf(kAqua), tips) << c.bndx << "," << c.bndy;
        // drawThreads stores the window's size in the field, where threadStrokes finds it.
        EXPECT_EQ(m_field->zakres_x, c.bndx);
        EXPECT_EQ(m_field->zakres_y, c.bndy);
    }
}

TEST_F(Threads, ZeroCellsGetNoStroke)
{
    // z is the divisor, so a cell left at zero has no direction to draw. This one cell gives 6
    // yellow pixels and a tip.
    cell(8, 8) = {1, 0, 1};
    run(500, 500);
    EXPECT_EQ(pixelsOf(kAqua), (Points{{14, 8}}));
    EXPECT_EQ(pixelsOf(kYellow).size(), 6u);
}

TEST_F(Threads, StepBelowFiveIsTakenAsFive)
{
    fillAll({0, 1, 1});
    // With a step of 0 or less the lattice would never advance. At 5 the columns below 11 are 0, 5
    // and 10 and the rows below 6 are 0 and 5; strokes are 3 long, so the tips lie at y = 3 and 8.
    for (std::int32_t step : {-3, 0, 1, 4, 5}) {
        run(11, 6, step);
        EXPECT_EQ(pixelsOf(kAqua), (Points{{0, 3}, {5, 3}, {10, 3}, {0, 8}, {5, 8}, {10, 8}})) << step;
    }
}

TEST_F(Threads, ControlsAndAnEmptyWindow)
{
    run(40, 40);
    EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"show p2", "hide p2", "show nitki"}));
    // Progress is 100 * column / bndx at each lattice column: 0, 8, 16, 24 and 32 of 40 give 0 to
    // 80.
    EXPECT_EQ(m_controls.positions[Control::p2], (std::vector<std::int32_t>{0, 20, 40, 60, 80}));

    m_nitki.fillRect(0, 0, 500, 500, 0x123456);
    run(0, 0);
    // A window of no width has no columns to report and would be a zero divisor, so the bar gets
    // 100 at once. The layer is still cleared and shown.
    EXPECT_EQ(m_controls.positions[Control::p2], std::vector<std::int32_t>{100});
    EXPECT_EQ(m_controls.calls.back(), "show nitki");
    EXPECT_EQ(m_nitki.pixel(250, 250), kWhite);

    m_controls = {};
    hideThreads(m_controls);
    EXPECT_EQ(m_controls.calls, std::vector<std::string>{"hide nitki"});
}

} // namespace
} // namespace zorvane::render
