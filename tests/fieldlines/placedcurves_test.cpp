#include "fieldlines/placedcurves.h"

#include "fieldlines/fieldmodel.h"
#include "physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zorvane::fieldlines {
namespace {

using testing::addObject;

TEST(PlacedCurves, PointsOffThePictureOutsideTheWindowOrOnAnObjectAreRefused)
{
    objects::ObjectTable table;
    addObject(table, 100, 100, 5);
    addObject(table, 300, 300, 0); // no source, still an object's cell
    const Sources sources(table.inUse());
    struct Case {
        PlacedPoint p;
        Window window;
        std::optional<PlacedRefusal> expected;
    };
    for (const Case& c : {
             Case{{-1, 10}, {}, PlacedRefusal::OffPicture},
             Case{{10, 500}, {}, PlacedRefusal::OffPicture},
             Case{{500, 0}, {}, PlacedRefusal::OffPicture},
             Case{{250, 40}, {200, 400}, PlacedRefusal::OutsideWindow},
             Case{{100, 100}, {}, PlacedRefusal::OnObject},
             Case{{300, 300}, {}, PlacedRefusal::OnObject},
             Case{{101, 100}, {}, std::nullopt},
             Case{{0, 499}, {}, std::nullopt},
             Case{{200, 400}, {200, 400}, std::nullopt},
         }) {
        EXPECT_EQ(placedPointRefusal(sources, c.window, c.p), c.expected) << c.p.x << "," << c.p.y;
    }
    EXPECT_TRUE(equipotentialThrough(sources, {}, {100, 100}).points.empty());
    // In the plane Phi = sum c / r has extrema away from the objects: at the centre of
    // a ring of equal objects the level is that point alone.
    const auto ring = testing::loadExample("ring.txt");
    EXPECT_TRUE(equipotentialThrough(Sources(ring->inUse()), {}, {250, 250}).points.empty());
}

// Each vertex's Phi against the level, relative to the sum of |c| / r there.
double worstLevelError(const objects::ObjectTable& table, const Equipotential& e)
{
    double worst = 0;
    for (const Point& p : e.points)
        worst = std::max(worst, std::fabs(testing::potentialAt(table, p.x, p.y) - e.level) /
                                    testing::magnitudeScale(table, p.x, p.y));
    return worst;
}

struct ThroughCase {
    const char* example;
    PlacedPoint p;
    bool closed;
};

class EquipotentialThrough : public ::testing::TestWithParam<ThroughCase> {};

TEST_P(EquipotentialThrough, PassesThroughThePointOnItsLevelInSquareSteps)
{
    const ThroughCase c = GetParam();
    const auto table = testing::loadExample(c.example);
    const Sources sources(table->inUse());
    const Equipotential e = equipotentialThrough(sources, {}, c.p);
    ASSERT_GE(e.points.size(), 8u);
    const Point at{static_cast<double>(c.p.x), static_cast<double>(c.p.y)};
    EXPECT_NEAR(e.level, testing::potentialAt(*table, at.x, at.y), 1e-12 * testing::magnitudeScale(*table, at.x, at.y));
    EXPECT_NE(std::find(e.points.begin(), e.points.end(), at), e.points.end()) << "the point is a vertex";
    EXPECT_LE(worstLevelError(*table, e), 1e-11);
    for (std::size_t k = 1; k < e.points.size(); ++k)
        ASSERT_LE(length(e.points[k] - e.points[k - 1]), std::sqrt(2.0) + 1e-9) << "vertices a square apart at most";
    EXPECT_EQ(e.points.front() == e.points.back(), c.closed);
    if (!c.closed) {
        // An open one runs from edge to edge of the window.
        for (const Point& end : {e.points.front(), e.points.back()})
            EXPECT_TRUE(end.x == 0 || end.y == 0 || end.x == 500 || end.y == 500) << end.x << "," << end.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, EquipotentialThrough,
                         ::testing::Values(ThroughCase{"1.txt", {250, 100}, false},   // Phi = 0: the middle line
                                           ThroughCase{"1.txt", {170, 250}, true},    // round the positive object
                                           ThroughCase{"quadrupole.txt", {10, 10}, false},
                                           ThroughCase{"ring.txt", {250, 120}, true},
                                           ThroughCase{"random500.txt", {123, 321}, false}));

TEST(EquipotentialThrough, ThePhiZeroLineOfTheDipoleIsItsMiddleColumn)
{
    objects::ObjectTable table;
    addObject(table, 150, 250, 10);
    addObject(table, 350, 250, -10);
    const Equipotential e = equipotentialThrough(Sources(table.inUse()), {}, {250, 37});
    EXPECT_EQ(e.level, 0);
    ASSERT_EQ(e.points.size(), 501u);
    for (const Point& p : e.points)
        EXPECT_EQ(p.x, 250);
    // The higher potential (the positive object's side, x < 250) on its left as the
    // picture shows it (rows growing downward): the line runs upward.
    EXPECT_GT(e.points.front().y, e.points.back().y);
}

TEST(FieldLineThrough, PassesThroughThePointAlongFBothWaysToItsEnds)
{
    const auto table = testing::loadExample("quadrupole.txt");
    const Sources sources(table->inUse());
    const FieldModel model(sources, {});
    for (const PlacedPoint p : {PlacedPoint{250, 240}, PlacedPoint{40, 400}, PlacedPoint{300, 120}}) {
        const FieldLine line = fieldLineThrough(model, {}, p);
        ASSERT_GE(line.points.size(), 10u);
        const Point at{static_cast<double>(p.x), static_cast<double>(p.y)};
        EXPECT_NE(std::find(line.points.begin(), line.points.end(), at), line.points.end());
        std::size_t checked = 0;
        for (std::size_t k = 1; k < line.points.size(); ++k) {
            const Point a = line.points[k - 1];
            const Point b = line.points[k];
            if (testing::nearestObject(*table, a.x, a.y) < 5 || testing::nearestObject(*table, b.x, b.y) < 5)
                continue;
            const Point mid = a + 0.5 * (b - a);
            const testing::Vec f = testing::fieldAt(*table, mid.x, mid.y);
            const Vec2 chord = b - a;
            const double cosine = dot(chord, {f.x, f.y}) / (length(chord) * std::hypot(f.x, f.y));
            ASSERT_GE(cosine, std::cos(2 * std::numbers::pi / 180)) << "along F at " << a.x << "," << a.y;
            ++checked;
        }
        EXPECT_GT(checked, 5u);
        // Each end on an object (the line's own sign at its ends) or at the window's edge.
        for (const Point& end : {line.points.front(), line.points.back()}) {
            const bool onEdge = end.x <= 0 || end.y <= 0 || end.x >= 500 || end.y >= 500;
            EXPECT_TRUE(onEdge || testing::nearestObject(*table, end.x, end.y) == 0) << end.x << "," << end.y;
        }
        EXPECT_FALSE(line.arrows.empty());
    }
}

TEST(PlacedCurves, LabelsKeepClearAndAtMostSixtyFourOfEach)
{
    const auto table = testing::loadExample("1.txt");
    const Sources sources(table->inUse());
    const Box name{160, 240, 220, 260};
    LabelRoom room(sources, {}, std::span(&name, 1));
    std::vector<PlacedPoint> points;
    for (int k = 0; k < 70; ++k)
        points.push_back({20 + 5 * k, 60});
    points.push_back({150, 250}); // on an object: left out
    const std::vector<PlacedEquipotential> placed = equipotentialsThrough(sources, {}, points, room);
    ASSERT_EQ(placed.size(), kMostPlacedCurves);
    std::size_t labelled = 0;
    for (const PlacedEquipotential& p : placed) {
        if (!p.label)
            continue;
        ++labelled;
        EXPECT_FALSE(labelBox(p.label->text, p.label->at).overlaps(name));
        EXPECT_EQ(p.label->level, p.line.level);
        EXPECT_NE(std::find(p.line.points.begin(), p.line.points.end(), p.label->at), p.line.points.end());
    }
    EXPECT_GE(labelled, 3u);
    const FieldModel model(sources, {});
    EXPECT_EQ(fieldLinesThrough(model, {}, points).size(), kMostPlacedCurves);
}

} // namespace
} // namespace zorvane::fieldlines
