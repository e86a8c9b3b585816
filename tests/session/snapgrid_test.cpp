#include "session/snapgrid.h"

#include <gtest/gtest.h>

#include <climits>

namespace zorvane::session {
namespace {

TEST(SnapGrid, NearestLineHalfwayUpAndNegativeCellsAlike)
{
    struct Case {
        std::int32_t value, step, expected;
    };
    for (const Case c : {Case{0, 10, 0}, Case{4, 10, 0}, Case{5, 10, 10}, Case{14, 10, 10}, Case{499, 25, 500},
                         Case{487, 25, 475}, Case{-4, 10, 0}, Case{-5, 10, 0}, Case{-6, 10, -10}, Case{-13, 5, -15},
                         Case{123, 0, 123}, Case{INT32_MAX, 25, INT32_MAX}, Case{INT32_MIN, 25, INT32_MIN}})
        EXPECT_EQ(snapped(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST(SnapGrid, AKeyGoesToTheNextLineAtLeastItsCellsAway)
{
    struct Case {
        std::int32_t value, cells, step, expected;
    };
    for (const Case c : {Case{150, 1, 10, 160}, Case{152, 1, 10, 160}, Case{150, -1, 10, 140}, Case{152, -1, 10, 150},
                         Case{150, 10, 10, 160}, Case{150, 10, 25, 175}, Case{150, -10, 25, 125},
                         Case{150, 10, 5, 160}, Case{-3, 1, 5, 0}, Case{-3, -1, 5, -5}, Case{7, 3, 0, 10}})
        EXPECT_EQ(steppedOnGrid(c.value, c.cells, c.step), c.expected)
            << c.value << " by " << c.cells << " step " << c.step;
}

} // namespace
} // namespace zorvane::session
