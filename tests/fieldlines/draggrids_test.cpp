#include "fieldlines/draggrids.h"

#include "objects/editing.h"
#include "physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zorvane::fieldlines {
namespace {

// Sum of |c| / r^power over the sources not at the point: the scale of the rounding
// in a potential (1) or a field (2).
double scale(const Sources& sources, double px, double py, int power)
{
    double sum = 0;
    for (const Source& s : sources.sources()) {
        const double r2 = (s.x - px) * (s.x - px) + (s.y - py) * (s.y - py);
        if (r2 > 0)
            sum += std::fabs(s.c) / (power == 1 ? std::sqrt(r2) : r2);
    }
    return sum;
}

// The kept grids against the full sums for the same objects: NaN at the same cells,
// the values within rounding (at every seventh column and the cells objects left).
void expectLikeFullSums(const DragGrids& kept, const objects::ObjectTable& table, const Window& window,
                        const std::vector<Point>& left)
{
    const Sources sources(table.inUse());
    const PotentialGrid full = potentialGrid(sources, window);
    const auto expectNear = [&](int i, int j) {
        const double b = full.at(i, j);
        if (!std::isnan(b)) {
            ASSERT_NEAR(kept.potential().at(i, j), b, 1e-12 * scale(sources, i, j, 1)) << i << ", " << j;
        }
    };
    for (int i = 0; i < PotentialGrid::kSize; ++i) {
        for (int j = 0; j < PotentialGrid::kSize; ++j) {
            ASSERT_EQ(std::isnan(kept.potential().at(i, j)), std::isnan(full.at(i, j))) << i << ", " << j;
            if (i % 7 == 0)
                expectNear(i, j);
        }
    }
    for (const Point& p : left) {
        if (window.contains(p))
            expectNear(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    ASSERT_NE(kept.field(), nullptr);
    FarFieldGrid fullField;
    FieldModel::sumGrid(sources.sources(), window, fullField);
    const FarFieldGrid& f = *kept.field();
    ASSERT_EQ(f.columns, fullField.columns);
    ASSERT_EQ(f.points, fullField.points);
    for (int a = 0; a < f.columns; ++a) {
        for (int b = 0; b < f.points; b += 3) {
            const auto k = static_cast<std::size_t>(a * f.points + b);
            const double within = 1e-12 * scale(sources, 2.0 * (a - 1), 2.0 * (b - 1), 2);
            ASSERT_NEAR(f.x[k], fullField.x[k], within) << a << ", " << b;
            ASSERT_NEAR(f.y[k], fullField.y[k], within) << a << ", " << b;
        }
    }
}

TEST(DragGrids, StayWithinRoundingOfTheFullSumsAsObjectsMove)
{
    auto table = testing::loadExample("random500.txt");
    // An object of no strength in the last one's place (the table is full): no
    // source, but its cell holds NaN wherever it goes.
    const std::size_t still = table->inUse().size() - 1;
    objects::Tobiekt none = table->obiekty[still];
    none.x = 40;
    none.y = 40;
    none.c = 0;
    objects::replaceObject(*table, still, none);
    const Window window{};
    DragGrids kept;
    kept.update(Sources(table->inUse()), window, true, true);
    EXPECT_TRUE(kept.lastUpdateWasFull());

    const auto move = [&](std::size_t k, int dx, int dy) {
        objects::Tobiekt o = table->obiekty[k];
        o.x += dx;
        o.y += dy;
        objects::replaceObject(*table, k, o);
    };
    struct Step {
        std::string what;
        std::function<void()> change;
        Window window{};
        bool full = false;
    };
    const objects::Tobiekt second = table->obiekty[2];
    const std::vector<Step> steps{
        {"one object a pixel", [&] { move(1, 1, 0); }},
        {"the same again, diagonally", [&] { move(1, 3, -2); }},
        {"the object of no strength", [&] { move(still, 17, 5); }},
        {"two objects at once", [&] { move(1, -4, 0), move(3, 0, 9); }},
        {"onto another object's point: the two merge",
         [&] {
             objects::Tobiekt o = table->obiekty[1];
             o.x = second.x;
             o.y = second.y;
             objects::replaceObject(*table, 1, o);
         },
         {}, true},
        {"many objects at once",
         [&] {
             for (std::size_t k = 10; k < 20; ++k)
                 move(k, 1, 1);
         },
         {}, true},
        {"a smaller window", [] {}, {300, 200}, true},
        {"then a move in it", [&] { move(4, -2, 2); }, {300, 200}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Sources before(table->inUse());
        const std::vector<Point> left(before.objectPoints().begin(), before.objectPoints().end());
        step.change();
        kept.update(Sources(table->inUse()), step.window, true, true);
        EXPECT_EQ(kept.lastUpdateWasFull(), step.full);
        expectLikeFullSums(kept, *table, step.window, left);
    }
}

} // namespace
} // namespace zorvane::fieldlines
