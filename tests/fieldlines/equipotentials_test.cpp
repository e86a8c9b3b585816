#include "fieldlines/equipotentials.h"

#include "physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cmath>
#include <set>

namespace zorvane::fieldlines {
namespace {

using testing::addObject;

struct Traced {
    platform::Status status = platform::Status::success();
    Equipotentials result;
};

// Builds the sources once and hands the same ones to the grid and to the tracer, so both describe
// the same potential. The status is returned and not asserted here, so callers must look at it
// before relying on the result. The default window runs from 0 to 500 on both axes.
Traced trace(const objects::ObjectTable& table, EquipotentialSettings settings = {}, Window window = {})
{
    const Sources sources(table.inUse());
    Traced t;
    t.status = traceEquipotentials(sources, potentialGrid(sources, window), settings, t.result);
    return t;
}

// How far a vertex lies from the true level line. The first-order estimate is
// |Phi - L| / |grad Phi| (F = grad Phi). The bound is the distance to a point where
// Phi - L has the other sign (the line passes between): looked for along grad Phi,
// first at 1.5 times the estimate, then in steps of 1/32 pixel out to 1 pixel.
struct VertexError {
    // A distance at which the other side of the level was actually seen, so the line is no farther
    // away than this. It is INFINITY when no crossing turned up, which makes a comparison with
    // half a pixel fail.
    double bound = 0;
    double firstOrder = 0;
};

VertexError vertexError(const objects::ObjectTable& table, Point v, double level)
{
    const auto f = [&](Point p) { return testing::potentialAt(table, p.x, p.y) - level; };
    const double atVertex = f(v);
    // The tolerance scales with the size of the potential's terms at this point. Below it the sign
    // of Phi - L is only rounding noise, and the search for a sign change would have nothing to go
    // by.
    if (std::fabs(atVertex) <= 1e-12 * testing::magnitudeScale(table, v.x, v.y))
        return {0, 0}; // a sample equal to the level (up to rounding)
    const testing::Vec g = testing::fieldAt(table, v.x, v.y);
    const double slope = std::hypot(g.x, g.y);
    const double firstOrder = std::fabs(atVertex) / slope;
    // Toward the level: down the gradient when above it.
    const Vec2 toward = (atVertex > 0 ? -1 / slope : 1 / slope) * Vec2{g.x, g.y};
    // True once a step of d pixels along the unit vector has brought Phi - L to the other sign.
    // For a vertex above the level, landing exactly on it counts as crossed.
    const auto crossesAt = [&](double d) { return (f(v + d * toward) > 0) != (atVertex > 0); };
    // With an estimate of 0.2 the first try is 0.3, which normally crosses at once. The fixed
    // steps 1/32, 2/32 and so on are for places where the potential bends too much for the
    // estimate to hold.
    std::vector<double> tries{1.5 * firstOrder};
    for (int k = 1; k <= 32; ++k)
        tries.push_back(k / 32.0);
    for (double d : tries) {
        if (!crossesAt(d))
            continue;
        double lo = 0;
        double hi = d;
        // Bisection: lo stays on the vertex's side and hi on the far side, so hi remains a valid
        // bound throughout. Forty halvings shrink the interval by a factor of about 10^12.
        for (int k = 0; k < 40; ++k)
            (crossesAt((lo + hi) / 2) ? hi : lo) = (lo + hi) / 2;
        return {hi, firstOrder};
    }
    return {INFINITY, firstOrder};
}

// Whether v is, as the nearest double, a decimal 1, 2 or 5 times a power of ten.
bool isOneTwoOrFive(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0e", std::fabs(v));
    return (text[0] == '1' || text[0] == '2' || text[0] == '5') && std::strtod(text, nullptr) == std::fabs(v);
}

TEST(EquipotentialStep, AboutTwentyLevelsRoundedToOneTwoOrFive)
{
    struct Case {
        double width, step;
    };
    // The step is near width / 20, and the switch between neighbouring round values lies at their
    // geometric mean. Widths 141 and 142 straddle one: 7.05 and 7.1 lie either side of sqrt(50) =
    // 7.071, giving 5 and 10. Likewise 56 and 70 give 2.8 and 3.5, either side of sqrt(10) =
    // 3.162.
    for (const Case& c : {Case{20, 1}, Case{9.0909, 0.5}, Case{1.9, 0.1}, Case{3, 0.2}, Case{56, 2}, Case{70, 5},
                          Case{141, 5}, Case{142, 10}, Case{0.00035, 0.00002}, Case{2e7, 1e6}}) {
        EXPECT_DOUBLE_EQ(automaticStep(c.width), c.step) << c.width;
    }
}

class ExampleEquipotentials : public ::testing::TestWithParam<const char*> {};
// The range is summed here over every cell: the examples with few objects.
class SmallExampleEquipotentials : public ::testing::TestWithParam<const char*> {};

TEST_P(SmallExampleEquipotentials, LevelsFromTheRangeAwayFromObjects)
{
    const auto table = testing::loadExample(GetParam());
    const Traced t = trace(*table);
    ASSERT_TRUE(t.status.ok());

    // The range, computed here over every cell at least 10 pixels from every object.
    double low = INFINITY;
    double high = -INFINITY;
    for (int i = 0; i <= 500; ++i) {
        for (int j = 0; j <= 500; ++j) {
            if (testing::nearestObject(*table, i, j) >= 10) {
                const double v = testing::potentialAt(*table, i, j);
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    const double tolerance = 1e-12 * std::max(std::fabs(low), std::fabs(high));
    EXPECT_NEAR(t.result.low, low, tolerance);
    EXPECT_NEAR(t.result.high, high, tolerance);
    // Chosen, not stepped: numbers of the form 1, 2 or 5 times a power of ten, inside
    // the range, each the one nearest (by ratio) to a value below which a share
    // (t + 1/2) / kAutomaticLevels of the cells away from objects lie; or, where Phi
    // spreads over too little for that, the multiples of one such number.
    EXPECT_EQ(t.result.step, 0);
    const std::vector<double>& chosen = t.result.levels;
    ASSERT_GE(chosen.size(), 8u);
    ASSERT_LE(chosen.size(), static_cast<std::size_t>(kAutomaticLevels) + 1);
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
    std::vector<double> cells;
    for (int i = 0; i <= 500; i += 2)
        for (int j = 0; j <= 500; j += 2)
            if (testing::nearestObject(*table, i, j) >= 10)
                cells.push_back(testing::potentialAt(*table, i, j));
    std::sort(cells.begin(), cells.end());
    const bool crossesZero = low < 0 && high > 0;
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), 0.0), crossesZero ? 1 : 0);
    const bool stepped = !std::all_of(chosen.begin(), chosen.end(), [](double v) { return v == 0 || isOneTwoOrFive(v); });
    // The step the levels' difference reads as, to one digit.
    char stepText[32];
    std::snprintf(stepText, sizeof stepText, "%.0e", chosen[1] - chosen[0]);
    const double step = std::strtod(stepText, nullptr);
    for (const double level : chosen) {
        EXPECT_GE(level, t.result.low);
        EXPECT_LE(level, t.result.high);
        if (stepped) {
            EXPECT_NEAR(level / step, std::round(level / step), 1e-9) << level;
            EXPECT_EQ(std::strtod(levelText(level).c_str(), nullptr), level) << "not the decimal it reads";
        }
        if (level == 0 && crossesZero)
            continue;
        bool nearest = false;
        for (int k = 0; k < kAutomaticLevels; ++k) {
            const double q = cells[static_cast<std::size_t>((k + 0.5) / kAutomaticLevels * static_cast<double>(cells.size() - 1))];
            // Within the ratio that parts two neighbours of the 1, 2, 5 ladder (at
            // most sqrt(2.5)), or half a step, with room for the coarser sample the
            // library takes.
            nearest = nearest || (stepped ? std::fabs(q - level) < 0.6 * step
                                          : q / level > 0 && std::max(q / level, level / q) < 1.7);
        }
        EXPECT_TRUE(nearest) << level;
    }
    if (stepped) {
        // About a twentieth of the range.
        EXPECT_TRUE(isOneTwoOrFive(step)) << step;
        const double twentieth = (t.result.high - t.result.low) / kAutomaticLevels;
        EXPECT_LT(std::max(step / twentieth, twentieth / step), 1.6) << step;
    } else {
        EXPECT_GE(chosen.size(), static_cast<std::size_t>(kFewestLadderLevels));
    }
    std::set<double> levels;
    for (const Equipotential& e : t.result.lines) {
        EXPECT_TRUE(std::binary_search(chosen.begin(), chosen.end(), e.level)) << e.level;
        levels.insert(e.level);
    }
    EXPECT_EQ(levels.size(), chosen.size()) << "every level drawn";
}

TEST_P(SmallExampleEquipotentials, EachLevelLabelledOnItsLineApartFromObjectsAndOtherLabels)
{
    const auto table = testing::loadExample(GetParam());
    const Traced t = trace(*table);
    ASSERT_TRUE(t.status.ok());
    std::set<double> labelled;
    for (std::size_t k = 0; k < t.result.labels.size(); ++k) {
        const LevelLabel& label = t.result.labels[k];
        EXPECT_TRUE(labelled.insert(label.level).second) << "two labels for " << label.level;
        EXPECT_EQ(label.text, levelText(label.level));
        EXPECT_GE(testing::nearestObject(*table, label.at.x, label.at.y), kLabelObjectGap);
        // Points are compared exactly: a label has to sit on a vertex of a line of its own level,
        // and a spot between two vertices would not count.
        bool onItsLine = false;
        for (const Equipotential& e : t.result.lines)
            onItsLine = onItsLine || (e.level == label.level &&
                                      std::find(e.points.begin(), e.points.end(), label.at) != e.points.end());
        EXPECT_TRUE(onItsLine) << label.text;
        // Comparing only with earlier labels covers each pair once.
        for (std::size_t m = 0; m < k; ++m)
            EXPECT_GE(std::hypot(label.at.x - t.result.labels[m].at.x, label.at.y - t.result.labels[m].at.y), kLabelGap);
    }
    // Most levels find room.
    EXPECT_GE(labelled.size() * 2, t.result.levels.size());
}

TEST(Equipotentials, LevelTextsAreShortAndLocaleFree)
{
    struct Case {
        double level;
        const char* text;
    };
    // Negative zero must lose its sign, and 0.30000000000000004 must lose the digits that rounding
    // in a multiplication such as 3 * 0.1 leaves behind.
    for (const Case& c : {Case{0, "0"}, Case{-0.0, "0"}, Case{0.012, "0.012"}, Case{-1.5, "-1.5"},
                          Case{0.30000000000000004, "0.3"}, Case{2e-5, "2e-05"}, Case{120000, "120000"}})
        EXPECT_EQ(levelText(c.level), c.text) << c.level;
}

// A first trace with default settings supplies the range for choosing the step. A range n steps
// wide holds at most n + 1 multiples of the step, so dividing by kMaxEquipotentialLevels - 2 stays
// one below the limit even when both ends fall on a level. Both traces share one grid, so the
// range also holds for the second.
TEST(Equipotentials, TheFinestStepIsBoundedByThePicture)
{
    const auto table = testing::loadExample("random500.txt");
    const Sources sources(table->inUse());
    const PotentialGrid grid = potentialGrid(sources, {});
    Equipotentials coarse;
    ASSERT_TRUE(traceEquipotentials(sources, grid, {}, coarse).ok());
    // The step that gives the most levels allowed.
    const double step = (coarse.high - coarse.low) / (kMaxEquipotentialLevels - 2);
    Equipotentials fine;
    ASSERT_TRUE(traceEquipotentials(sources, grid, {.step = step}, fine).ok());
    std::size_t points = 0;
    for (const Equipotential& e : fine.lines) {
        points += e.points.size();
        // The comparison is exact, so levels have to be formed as a whole number times the step.
        // Adding the step up repeatedly would gather rounding errors and fail here.
        const double k = std::round(e.level / step);
        EXPECT_EQ(e.level, k * step);
    }
    // At most kBlockLevels levels through each block of 4 x 4 squares.
    EXPECT_LT(points, 400000u);
    RecordProperty("points", std::to_string(points));
}

TEST_P(ExampleEquipotentials, EveryVertexWithinHalfAPixelOfItsLevel)
{
    const auto table = testing::loadExample(GetParam());
    const Traced t = trace(*table);
    ASSERT_TRUE(t.status.ok());
    ASSERT_FALSE(t.result.lines.empty());
    // random500 has a hundred thousand vertices; a sample is plenty there.
    const std::size_t stride = table->liczba_ob > 100 ? 13 : 1;
    double worstBound = 0;
    double worstFirstOrder = 0;
    // Counts vertices across all lines and does not restart on each, so the stride also samples
    // among short lines.
    std::size_t n = 0;
    for (const Equipotential& e : t.result.lines) {
        for (const Point& v : e.points) {
            if (n++ % stride != 0)
                continue;
            ASSERT_GT(testing::nearestObject(*table, v.x, v.y), 2.0) << v.x << "," << v.y;
            // Vertices lie where a line cuts an edge between neighbouring grid points, so at least
            // one coordinate is a whole number.
            ASSERT_TRUE(v.x == std::floor(v.x) || v.y == std::floor(v.y)) << "on a grid edge";
            const VertexError error = vertexError(*table, v, e.level);
            worstBound = std::max(worstBound, error.bound);
            worstFirstOrder = std::max(worstFirstOrder, error.firstOrder);
            ASSERT_LE(error.bound, 0.5) << v.x << "," << v.y << " level " << e.level;
            ASSERT_LE(error.firstOrder, 0.5) << v.x << "," << v.y << " level " << e.level;
        }
    }
    RecordProperty("worstBound", std::to_string(worstBound));
    RecordProperty("worstFirstOrder", std::to_string(worstFirstOrder));
}

// Checks the direction in which vertices are listed, which the position checks cannot see. Each
// tested segment is probed a quarter of a pixel to either side of its midpoint.
TEST_P(ExampleEquipotentials, HigherPotentialOnTheLeftAsThePictureShowsIt)
{
    const auto table = testing::loadExample(GetParam());
    const Traced t = trace(*table);
    const std::size_t stride = table->liczba_ob > 100 ? 13 : 1;
    std::size_t checked = 0;
    for (const Equipotential& e : t.result.lines) {
        for (std::size_t k = 1; k < e.points.size(); k += stride) {
            const Vec2 d = e.points[k] - e.points[k - 1];
            const double len = length(d);
            const Point mid = e.points[k - 1] + 0.5 * d;
            // On a very short segment small errors in the two vertices can turn the direction a
            // long way, and close to an object the line curves strongly within one segment.
            if (len < 0.2 || testing::nearestObject(*table, mid.x, mid.y) < 5)
                continue;
            // Rows grow downward, so the left of (dx, dy) on the picture is (dy, -dx).
            const Vec2 left{d.y / len, -d.x / len};
            // A segment going up the picture has d = (0, -1), so left is (-1, 0), towards smaller
            // x. The potential there must exceed that on the right.
            const double above = testing::potentialAt(*table, mid.x + 0.25 * left.x, mid.y + 0.25 * left.y);
            const double below = testing::potentialAt(*table, mid.x - 0.25 * left.x, mid.y - 0.25 * left.y);
            ASSERT_GT(above, below) << mid.x << "," << mid.y;
            ++checked;
        }
    }
    // Guards against passing without having tested anything, should the filters above skip nearly
    // every segment.
    EXPECT_GT(checked, 100u);
}

// Turns "dipole.txt" into "dipole". GoogleTest accepts only letters, digits and underscores in
// these names, so the dot has to go.
std::string exampleName(const ::testing::TestParamInfo<const char*>& example)
{
    const std::string name = example.param;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleEquipotentials,
                         ::testing::Values("dipole.txt", "quadrupole.txt", "ring.txt", "1.txt", "random500.txt"),
                         exampleName);
INSTANTIATE_TEST_SUITE_P(Examples, SmallExampleEquipotentials,
                         ::testing::Values("dipole.txt", "quadrupole.txt", "ring.txt", "1.txt"), exampleName);

// On x = 250 the two objects are equally far away and their terms cancel exactly. The line
// therefore passes through grid points themselves, one in each of the 501 rows, and the vertices
// can be compared without a tolerance.
TEST(Equipotentials, DipoleMiddleLineIsTheLevelZero)
{
    const auto table = testing::loadExample("dipole.txt");
    const Traced t = trace(*table);
    std::size_t zeroLines = 0;
    for (const Equipotential& e : t.result.lines) {
        if (e.level != 0)
            continue;
        ++zeroLines;
        // Upward on the picture: the positive object's side on its left.
        ASSERT_EQ(e.points.size(), 501u);
        for (std::size_t j = 0; j < e.points.size(); ++j)
            EXPECT_EQ(e.points[j], (Point{250, static_cast<double>(500 - j)}));
    }
    EXPECT_EQ(zeroLines, 1u);
}

// The quadrupole with one object moved by 40 cells: the values below which 47.5 %
// or 52.5 % of the cells lie come within a millionth of 0, a level that would be
// drawn and labelled right beside the level 0. Each level next to 0 lies at least
// kZeroShare of its spacing away from it, and all are 1, 2 or 5 times a power of ten.
TEST(Equipotentials, NoAutomaticLevelBesideZero)
{
    struct Case {
        std::size_t object;
        int dx, dy;
    };
    for (const Case& c : {Case{0, -40, 0}, Case{0, 0, -40}, Case{1, 40, 0}, Case{2, 0, 40}, Case{3, 40, 0},
                          Case{0, 40, 0}, Case{1, 0, 40}}) {
        auto table = testing::loadExample("quadrupole.txt");
        table->obiekty[c.object].x += c.dx;
        table->obiekty[c.object].y += c.dy;
        const Traced t = trace(*table);
        ASSERT_TRUE(t.status.ok());
        const std::vector<double>& levels = t.result.levels;
        const auto zero = std::find(levels.begin(), levels.end(), 0.0);
        ASSERT_NE(zero, levels.end());
        ASSERT_TRUE(zero != levels.begin() && zero + 1 != levels.end());
        for (const auto& [near, beyond] : {std::pair{zero[-1], zero - 1 != levels.begin() ? zero[-2] : zero[1]},
                                           std::pair{zero[1], zero + 2 != levels.end() ? zero[2] : zero[-1]}})
            EXPECT_GE(std::fabs(near), kZeroShare * std::fabs(beyond - near))
                << c.object << " moved by " << c.dx << ", " << c.dy << ": " << near;
        for (const double level : levels)
            EXPECT_TRUE(level == 0 || isOneTwoOrFive(level)) << level;
        for (const LevelLabel& label : t.result.labels)
            EXPECT_TRUE(label.level == 0 || std::fabs(label.level) >= 1e-3) << label.text;
    }
}

// Two equal objects whose midpoint is the centre of the square (150, 150)-(151, 151):
// there Phi has a saddle, the corners on the line between the objects lie above the
// centre's value and the two others below it.
TEST(Equipotentials, SaddleSquaresFollowTheCentreValue)
{
    // The potential is about 2.80029 at the two corners across the axis, 2.80042 at the centre and
    // 2.80070 at the two corners on it. Both levels tested below fall between the corner values,
    // so each cuts all four edges of the square and the corners alone cannot tell which edges to
    // join.
    objects::ObjectTable table;
    addObject(table, 100, 100, 100);
    addObject(table, 201, 201, 100);
    const double onAxis = testing::potentialAt(table, 150, 150);
    const double across = testing::potentialAt(table, 151, 150);
    const double centre = testing::potentialAt(table, 150.5, 150.5);
    ASSERT_LT(across, centre);
    ASSERT_LT(centre, onAxis);

    const auto linkedEdges = [&](double level) {
        // With the step equal to the level, level 1 is it.
        const Traced t = trace(table, {.step = level});
        std::set<std::string> links;
        // Names the edge of the saddle square a vertex lies on. The strict comparisons leave out
        // the corners, and vertices of other squares give an empty name, so only segments inside
        // this square are recorded.
        const auto edgeOf = [](Point p) -> std::string {
            if (p.y == 150 && p.x > 150 && p.x < 151)
                return "top";
            if (p.y == 151 && p.x > 150 && p.x < 151)
                return "bottom";
            if (p.x == 150 && p.y > 150 && p.y < 151)
                return "left";
            if (p.x == 151 && p.y > 150 && p.y < 151)
                return "right";
            return "";
        };
        for (const Equipotential& e : t.result.lines) {
            if (e.level != level)
                continue;
            for (std::size_t k = 1; k < e.points.size(); ++k) {
                // Ordering the two names makes the link independent of the direction of the line:
                // top to right and right to top both become "right-top".
                std::string a = edgeOf(e.points[k - 1]);
                std::string b = edgeOf(e.points[k]);
                if (!a.empty() && !b.empty())
                    links.insert(std::min(a, b) + "-" + std::max(a, b));
            }
        }
        return links;
    };
    // Centre above the level: the two corners below it are cut off on their own.
    EXPECT_EQ(linkedEdges((across + centre) / 2), (std::set<std::string>{"right-top", "bottom-left"}));
    // Centre below: the corners above it are.
    EXPECT_EQ(linkedEdges((centre + onAxis) / 2), (std::set<std::string>{"left-top", "bottom-right"}));
}

TEST(Equipotentials, ClosedLinesEndWhereTheyStart)
{
    // One object in the middle: every level is a ring around it.
    objects::ObjectTable table;
    addObject(table, 250, 250, 100);
    const Traced t = trace(table, {}, {500, 500});
    ASSERT_FALSE(t.result.lines.empty());
    std::size_t rings = 0;
    for (const Equipotential& e : t.result.lines) {
        // For a single object of strength 100 the potential is 100 / r, so a level gives its
        // ring's radius directly; level 0.5 means 200 pixels. From 250 on a ring reaches the
        // window's edge and need not close.
        const double r = 100 / e.level;
        if (r < 249) { // wholly inside the window
            ++rings;
            EXPECT_EQ(e.points.front(), e.points.back());
        }
    }
    EXPECT_GT(rings, 0u);
}

TEST(Equipotentials, NothingWithoutACellTenPixelsFromEveryObjectOrWithConstantPhi)
{
    struct Case {
        const char* name;
        std::vector<std::array<std::int32_t, 3>> objects;
        Window window;
    };
    // Each case leaves no range to divide, and that counts as success with an empty result. In the
    // 8 x 8 window the farthest corner is only sqrt(32) = 5.7 pixels from the object, short of the
    // 10 required. Strengths 5 and -5 at one point make the potential zero everywhere.
    for (const Case& c : {Case{"no objects", {}, {500, 500}},
                          Case{"every cell near the object", {{4, 4, 10}}, {8, 8}},
                          Case{"strength 0 only", {{100, 100, 0}}, {500, 500}},
                          Case{"strengths that cancel", {{100, 100, 5}, {100, 100, -5}}, {500, 500}}}) {
        objects::ObjectTable table;
        for (const auto& o : c.objects)
            addObject(table, o[0], o[1], static_cast<float>(o[2]));
        const Traced t = trace(table, {}, c.window);
        EXPECT_TRUE(t.status.ok()) << c.name;
        EXPECT_TRUE(t.result.lines.empty()) << c.name;
        EXPECT_EQ(t.result.step, 0) << c.name;
    }
}

TEST(Equipotentials, AGivenStepIsUsedAndABadOneRefused)
{
    const auto table = testing::loadExample("dipole.txt");
    const Traced fine = trace(*table, {.step = 1.5});
    ASSERT_TRUE(fine.status.ok());
    EXPECT_EQ(fine.result.step, 1.5);
    std::set<double> levels;
    for (const Equipotential& e : fine.result.lines)
        levels.insert(e.level);
    // The range reaches a little past 4.5 on both sides, so three multiples of 1.5 fit each way,
    // plus zero. The refused step of 0.001 below agrees: 4545 multiples each way and zero make
    // 9091 levels.
    EXPECT_EQ(levels, (std::set<double>{-4.5, -3, -1.5, 0, 1.5, 3, 4.5}));

    struct Case {
        double step;
        const char* message;
    };
    // NaN and infinity are listed because simple comparisons miss them: NaN <= 0 is false, and
    // infinity is greater than 0.
    for (const Case& c :
         {Case{0, "The equipotential step must be a positive number"},
          Case{-1, "The equipotential step must be a positive number"},
          Case{NAN, "The equipotential step must be a positive number"},
          Case{INFINITY, "The equipotential step must be a positive number"},
          Case{0.001, "The equipotential step 0.001 gives 9091 levels; at most 1000 can be drawn; steps of 0.00911 "
                     "and more work here"}}) {
        const Sources sources(table->inUse());
        Equipotentials out;
        // A marker value that tracing would not produce here, to show that a refused call writes
        // nothing to the caller's result.
        out.step = 42;
        const platform::Status status = traceEquipotentials(sources, potentialGrid(sources, {}), {.step = c.step}, out);
        EXPECT_FALSE(status.ok()) << c.step;
        EXPECT_EQ(status.message(), c.message);
        EXPECT_EQ(out.step, 42) << "left untouched";
    }
    // The smallest step the message names is drawn.
    EXPECT_TRUE(trace(*table, {.step = 0.00911}).status.ok());
}

// The width and height differ so that mixing up the two axes would show. Points exactly on the
// border are allowed.
TEST(Equipotentials, StayInsideTheWindow)
{
    const auto table = testing::loadExample("quadrupole.txt");
    const Traced t = trace(*table, {}, {300, 220});
    ASSERT_FALSE(t.result.lines.empty());
    for (const Equipotential& e : t.result.lines) {
        for (const Point& p : e.points) {
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.x, 300);
            EXPECT_LE(p.y, 220);
        }
    }
}

} // namespace
} // namespace zorvane::fieldlines
