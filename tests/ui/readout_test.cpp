#include "ui/readout.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace zorvane::ui {
namespace {

TEST(PointerToCell, MapsLogicalPixelsToPicturePixelsAndDropsOutsidePositions)
{
    struct Case {
        double px, py, width, height;
        bool inside;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 500, 500, true, 0, 0},
        {499.9, 499.9, 500, 500, true, 499, 499},
        {12.5, 7.0, 500, 500, true, 12, 7},
        {500, 10, 500, 500, false, 0, 0},     // one past the last column
        {10, 500, 500, 500, false, 0, 0},
        {-0.5, 10, 500, 500, false, 0, 0},    // dragged out to the left
        {10, -1, 500, 500, false, 0, 0},
        {1e9, 10, 500, 500, false, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 10, 500, 500, false, 0, 0},
        // Shown at another scale, the picture still has 500 x 500 pixels.
        {999, 1, 1000, 1000, true, 499, 0},
        {124.9, 125, 250, 250, true, 249, 250},
    };
    for (const Case& c : cases) {
        const auto cell = pointerToCell(c.px, c.py, c.width, c.height);
        ASSERT_EQ(cell.has_value(), c.inside) << c.px << ", " << c.py << " in " << c.width;
        if (cell) {
            EXPECT_EQ(cell->x, c.x) << c.px;
            EXPECT_EQ(cell->y, c.y) << c.py;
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
    auto field = std::make_unique<field::FieldState>();
    field->skala = 26;
    field->pole[150][250] = {-0.002f, 0, 0.002f};
    field->pole[500][500] = {1, 1, 1}; // has no pixel; never read through the picture

    Readout r = readPoint(*field, {150, 250}, 560, 5, ",");
    EXPECT_EQ(r.caption, "x, y: 150, 250 0,002");
    EXPECT_EQ(r.poziom, 29); // round(560 * 0.002 * 26) = round(29.12)
    EXPECT_EQ(r.nav.left, -40);
    EXPECT_EQ(r.nav.top, 0);

    // Before any computation every cell reads 0.
    r = readPoint(*field, {0, 0}, 1, 5, ".");
    EXPECT_EQ(r.caption, "x, y: 0, 0 0");
    EXPECT_EQ(r.poziom, 0);
    EXPECT_EQ(r.nav.left, 0);
    EXPECT_EQ(r.nav.top, 0);
}

} // namespace
} // namespace zorvane::ui
