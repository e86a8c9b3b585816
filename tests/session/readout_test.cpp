/*
 * Pins down the small conversions behind the readout: a pointer position to a picture cell, a
 * level to a bar position, the field to a navigator offset, and readPoint, which gives caption,
 * level and offset for one cell. The inputs are plain values, so each case stands alone; many of
 * them sit on a border, a tie or a limit, where a change of rounding shows first.
 */
#include "session/readout.h"

#include <gtest/gtest.h>

#include <limits>

namespace zorvane::session {
namespace {

// Column c holds the points with c < x <= c + 1, and rows go the same way. So 1 is in column 0,
// 1.0001 in column 1, 500 in column 499, and 0 is in none.
TEST(PointerToCell, GivesThePixelHoldingThePointAndDropsPointsOutsideThePicture)
{
    struct Case {
        double x, y;
        bool inside;
        int column, row;
    };
    const Case cases[] = {
        {0.5, 0.5, true, 0, 0},
        {1, 1, true, 0, 0}, // on a border: the pixel before it
        {1.0001, 0.5, true, 1, 0},
        {500, 499.5, true, 499, 499},
        {150.75, 250.25, true, 150, 250},
        {0, 10, false, 0, 0},
        {500.01, 10, false, 0, 0}, // past the last column
        {10, 500.5, false, 0, 0},
        {-0.25, 10, false, 0, 0}, // dragged out to the left
        {10, -1, false, 0, 0},
        {1e9, 10, false, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto cell = pointerToCell(c.x, c.y);
        ASSERT_EQ(cell.has_value(), c.inside) << c.x << ", " << c.y;
        if (cell) {
            EXPECT_EQ(cell->x, c.column) << c.x;
            EXPECT_EQ(cell->y, c.row) << c.y;
        }
    }
}

TEST(LevelBar, ShowsValuesOutsideItsRangeAtTheNearestEnd)
{
    EXPECT_EQ(levelBarPosition(-7), 0);
    EXPECT_EQ(levelBarPosition(0), 0);
    EXPECT_EQ(levelBarPosition(130), 130);
    EXPECT_EQ(levelBarPosition(255), 255);
    EXPECT_EQ(levelBarPosition(256), 255);
    EXPECT_EQ(levelBarPosition(std::numeric_limits<std::int32_t>::max()), 255);
}

// Each offset is 40 times the component divided by z: for {5, 3, 4} it is 40 * 3 / 5 = 24 and 40 *
// 4 / 5 = 32. A z of 0 allows no division and has to give 0, 0.
TEST(Navigator, OffsetIsFortyPixelsAlongTheFieldRoundedTiesToEven)
{
    struct Case {
        float z, x, y;
        std::int32_t left, top;
    };
    const Case cases[] = {
        {5, 3, 4, 24, 32},
        {5, -3, 4, -24, 32},
        {0, 7, 7, 0, 0},      // no field: back to the base
        {10, 0, 0, 0, 0},     // an object's cell with no other field
        {0.5f, -1, 0, -80, 0}, // an object's cell: longer than 40
        {80, 1, 3, 0, 2},     // 0.5 -> 0 and 1.5 -> 2
        {16, 5, 7, 12, 18},   // 12.5 -> 12, 17.5 -> 18
    };
    for (const Case& c : cases) {
        const NavOffset n = navigatorOffset(c.z, c.x, c.y);
        EXPECT_EQ(n.left, c.left) << c.x << "/" << c.z;
        EXPECT_EQ(n.top, c.top) << c.y << "/" << c.z;
    }
}

TEST(ReadPoint, CaptionLevelAndNavigatorOfOneCell)
{
    Readout r = readPoint({150, 250}, {.natezenie = 0.002f, .skladowa_x = -0.002f, .skladowa_y = 0, .wskaznik = 29},
                          5, ",");
    // The separator replaces only the decimal point of the value; the commas between the
    // coordinates stay. The offset is 40 * -0.002 / 0.002 = -40.
    EXPECT_EQ(r.caption, "x, y: 150, 250 0,002");
    EXPECT_EQ(r.poziom, 29);
    EXPECT_EQ(r.nav.left, -40);
    EXPECT_EQ(r.nav.top, 0);

    r = readPoint({7, 8}, {.natezenie = 1, .skladowa_x = 0, .skladowa_y = 0, .wskaznik = 300}, 5, ".");
    EXPECT_EQ(r.poziom, 255);

    // Before any computation every cell reads 0.
    r = readPoint({0, 0}, {}, 5, ".");
    EXPECT_EQ(r.caption, "x, y: 0, 0 0");
    EXPECT_EQ(r.poziom, 0);
    EXPECT_EQ(r.nav.left, 0);
    EXPECT_EQ(r.nav.top, 0);
}

} // namespace
} // namespace zorvane::session
