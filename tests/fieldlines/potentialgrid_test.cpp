/*
 * Checks the merged sources and the potential grid built from them against the long double sums in
 * physics.h. Tables are filled by hand or read from example files, turned into Sources, and then
 * asked for values at single points or over the whole grid. Tolerances scale with the sum of |c| /
 * r, because terms of opposite sign may cancel while their rounding errors remain.
 */
#include "fieldlines/potentialgrid.h"

#include "physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace zorvane::fieldlines {
namespace {

using testing::addObject;
using testing::magnitudeScale;

// Objects inside the picture, on its edge, just outside it (where the grid's tables
// no longer reach) and far away, with repeated points and a zero strength.
objects::ObjectTable mixedObjects()
{
    objects::ObjectTable table;
    addObject(table, 120, 80, 30);
    addObject(table, 0, 500, -12);
    addObject(table, 260, 300, -45);
    addObject(table, 260, 300, 5); // shares a point: one source of -40
    addObject(table, 33, 410, 0);
    addObject(table, -7, 250, 18);
    addObject(table, 505, -3, -9);
    // Opposite ends of the 32-bit range: the distance to a picture point, such as 500 + 2147483648
    // in y, does not fit in 32 bits. The minimum is written as a subtraction because 2147483648 is
    // too large for an int literal.
    addObject(table, 2147483647, -2147483647 - 1, 1000);
    return table;
}

TEST(Sources, PotentialAndFieldMatchTheDefinition)
{
    const objects::ObjectTable table = mixedObjects();
    const Sources sources(table.inUse());
    EXPECT_EQ(sources.sources().size(), 6u); // the shared point merged, c = 0 dropped
    // Eight objects stand on seven different points. The one with c = 0 is no source but still
    // keeps its point.
    EXPECT_EQ(sources.objectPoints().size(), 7u);
    EXPECT_EQ(sources.largestAbsC(), 1000);

    std::mt19937 random(7);
    // The range goes 20 beyond the picture on each side, so points near the objects at x = -7 and
    // x = 505 are tried too.
    std::uniform_real_distribution<double> coordinate(-20, 520);
    for (int k = 0; k < 2000; ++k) {
        const Point p{coordinate(random), coordinate(random)};
        const double scale = magnitudeScale(table, p.x, p.y);
        EXPECT_NEAR(sources.potential(p), testing::potentialAt(table, p.x, p.y), 1e-14 * scale);
        double nearest = 0;
        const Vec2 f = sources.field(p, nearest);
        const testing::Vec expected = testing::fieldAt(table, p.x, p.y);
        // The bound needs every nonzero |c| to be at least 1: then |c| / r^2 <= (|c| / r)^2, and
        // the sum of the squares is at most the square of the sum. Adding a weaker object to
        // mixedObjects could break it.
        const double fieldScale = std::max(scale * scale, 1.0); // sum |c| / r^2 is at most this
        EXPECT_NEAR(f.x, expected.x, 1e-13 * fieldScale);
        EXPECT_NEAR(f.y, expected.y, 1e-13 * fieldScale);
        double closest = INFINITY;
        for (const Source& s : sources.sources())
            closest = std::min(closest, (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y));
        // nearest is a squared distance and counts sources only, so the zero strength at (33, 410)
        // has no part in it.
        EXPECT_EQ(nearest, closest);
    }
}

TEST(Sources, ObjectsThatCancelAreNoSource)
{
    objects::ObjectTable table;
    addObject(table, 50, 60, 7);
    addObject(table, 50, 60, -7);
    const Sources sources(table.inUse());
    EXPECT_TRUE(sources.sources().empty());
    // 7 - 7 leaves no strength to sum, yet the point itself stays known.
    ASSERT_EQ(sources.objectPoints().size(), 1u);
    EXPECT_EQ(sources.objectPoints()[0], (Point{50, 60}));
    EXPECT_EQ(sources.potential({10, 10}), 0);
}

TEST(PotentialGrid, ValuesNaNAtObjectsAndOutsideTheWindow)
{
    const objects::ObjectTable table = mixedObjects();
    const Sources sources(table.inUse());
    struct Case {
        Window window;
    };
    // Window bounds are inclusive: {1, 1} covers four grid points and {0, 0} just the one at the
    // origin. The array keeps its 501 by 501 size for each of them.
    for (const Case& c : {Case{{500, 500}}, Case{{300, 200}}, Case{{1, 1}}, Case{{0, 0}}}) {
        const PotentialGrid grid = potentialGrid(sources, c.window);
        EXPECT_EQ(grid.window().bndx, c.window.bndx);
        ASSERT_EQ(grid.values().size(), 501u * 501u);
        for (int i = 0; i <= 500; ++i) {
            for (int j = 0; j <= 500; ++j) {
                // The column is the major index: (120, 80) is found at 120 * 501 + 80 = 60200.
                const double v = grid.values()[static_cast<std::size_t>(i) * 501 + static_cast<std::size_t>(j)];
                // Compared as bits, since a NaN is not equal even to itself.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(grid.at(i, j)))
                    << "[column][row] order";
                const bool inside = i <= c.window.bndx && j <= c.window.bndy;
                // The point (33, 410) is NaN although its strength is 0. Objects outside the
                // picture have no cell to mark.
                const bool object = (i == 120 && j == 80) || (i == 0 && j == 500) || (i == 260 && j == 300) ||
                                    (i == 33 && j == 410);
                if (!inside || object) {
                    ASSERT_TRUE(std::isnan(v)) << i << "," << j;
                } else if ((i + 3 * j) % 7 == 0) { // a sample, to keep the long-double sums short
                    ASSERT_NEAR(v, testing::potentialAt(table, i, j), 1e-14 * magnitudeScale(table, i, j))
                        << i << "," << j;
                }
            }
        }
    }
}

TEST(PotentialGrid, SymmetricObjectsGiveExactZeroOnTheMiddleLine)
{
    // The drawing of the level Phi = 0 relies on it: both objects' terms are the
    // same products, so they cancel exactly.
    const auto table = testing::loadExample("dipole.txt");
    const PotentialGrid grid = potentialGrid(Sources(table->inUse()), {});
    for (int j = 0; j <= 500; ++j)
        ASSERT_EQ(grid.at(250, j), 0.0) << j;
    // The signs on either side show that the zeros come from cancelling, not from a grid left at
    // zero.
    EXPECT_GT(grid.at(249, 250), 0.0);
    EXPECT_LT(grid.at(251, 250), 0.0);
}

TEST(PotentialGrid, ManyObjectsUseTheHelperThreadAndAgree)
{
    const auto table = testing::loadExample("random500.txt");
    const Sources sources(table->inUse());
    prepareGrids();
    const PotentialGrid grid = potentialGrid(sources, {});
    // Steps of 37 and 41 give 14 columns by 13 rows, 182 samples at most.
    for (int i = 0; i <= 500; i += 37) {
        for (int j = 0; j <= 500; j += 41) {
            // A NaN cell lies on an object, where the reference sum would divide by zero.
            if (!std::isnan(grid.at(i, j))) {
                EXPECT_NEAR(grid.at(i, j), testing::potentialAt(*table, i, j), 1e-13 * magnitudeScale(*table, i, j));
            }
        }
    }
}

} // namespace
} // namespace zorvane::fieldlines
