#include "fieldlines/fieldlines.h"

#include "fieldlines/equipotentials.h"

#include "fieldlines/fieldmodel.h"
#include "fieldlines/gridkernel.h"
#include "physics.h"
#include "pool/pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <numbers>
#include <random>

namespace zorvane::fieldlines {
namespace {

using testing::addObject;

std::vector<FieldLine> trace(const objects::ObjectTable& table, std::int32_t n = 16, Window window = {})
{
    return traceFieldLines(Sources(table.inUse()), window, {.n = n});
}

double distanceToSegment(Point p, Point a, Point b)
{
    const Vec2 ab = b - a;
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

double distanceToPolyline(Point p, const std::vector<Point>& line)
{
    double best = line.empty() ? INFINITY : length(p - line.front());
    for (std::size_t k = 1; k < line.size(); ++k)
        best = std::min(best, distanceToSegment(p, line[k - 1], line[k]));
    return best;
}

// The farthest any vertex of a lies from the polyline b.
double farthestFrom(const std::vector<Point>& a, const std::vector<Point>& b)
{
    double worst = 0;
    for (const Point& p : a)
        worst = std::max(worst, distanceToPolyline(p, b));
    return worst;
}

class ExampleLines : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleLines, SegmentsAwayFromObjectsFollowF)
{
    const auto table = testing::loadExample(GetParam());
    const std::vector<FieldLine> lines = trace(*table);
    ASSERT_FALSE(lines.empty());
    const double limit = std::cos(2 * std::numbers::pi / 180);
    std::size_t checked = 0;
    double worst = 1;
    for (const FieldLine& line : lines) {
        for (std::size_t k = 1; k < line.points.size(); ++k) {
            const Point a = line.points[k - 1];
            const Point b = line.points[k];
            if (testing::nearestObject(*table, a.x, a.y) < 5 || testing::nearestObject(*table, b.x, b.y) < 5)
                continue;
            const Point mid = a + 0.5 * (b - a);
            const testing::Vec f = testing::fieldAt(*table, mid.x, mid.y);
            const Vec2 chord = b - a;
            const double cosine = dot(chord, {f.x, f.y}) / (length(chord) * std::hypot(f.x, f.y));
            worst = std::min(worst, cosine);
            ASSERT_GE(cosine, limit) << "segment " << a.x << "," << a.y << " - " << b.x << "," << b.y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
    RecordProperty("worstDegrees", std::to_string(std::acos(worst) * 180 / std::numbers::pi));
}

TEST_P(ExampleLines, EveryObjectIsTouchedAndLinesStayInTheWindow)
{
    const auto table = testing::loadExample(GetParam());
    const Sources sources(table->inUse());
    const std::vector<FieldLine> lines = traceFieldLines(sources, {}, {});
    for (const Source& s : sources.sources()) {
        const Point at{static_cast<double>(s.x), static_cast<double>(s.y)};
        const bool touched = std::any_of(lines.begin(), lines.end(), [&](const FieldLine& line) {
            return line.points.front() == at || line.points.back() == at;
        });
        EXPECT_TRUE(touched) << s.x << "," << s.y;
    }
    for (const FieldLine& line : lines) {
        ASSERT_GE(line.points.size(), 2u);
        for (const Point& p : line.points)
            ASSERT_TRUE(Window{}.contains(p)) << p.x << "," << p.y;
    }
}

TEST_P(ExampleLines, LinesRunAlongFFromNegativeToPositiveAndEndWhereTheyShould)
{
    const auto table = testing::loadExample(GetParam());
    const Sources sources(table->inUse());
    const std::vector<FieldLine> lines = traceFieldLines(sources, {}, {});
    const auto sourceAt = [&](Point p) -> double {
        for (const Source& s : sources.sources())
            if (p == Point{static_cast<double>(s.x), static_cast<double>(s.y)})
                return s.c;
        return 0;
    };
    const auto onEdge = [](Point p) { return p.x == 0 || p.y == 0 || p.x == 500 || p.y == 500; };
    // A line stopped where it would crowd into one drawn before it: its next step
    // (8 pixels at most) would have come within kLineGap of that line.
    const auto crowded = [&](const FieldLine& self, Point end) {
        for (const FieldLine& other : lines) {
            if (&other != &self && distanceToPolyline(end, other.points) < kLineGap + 8)
                return true;
        }
        return false;
    };
    for (const FieldLine& line : lines) {
        const double first = sourceAt(line.points.front());
        const double last = sourceAt(line.points.back());
        EXPECT_LE(first, 0);
        EXPECT_GE(last, 0);
        for (const Point& end : {line.points.front(), line.points.back()}) {
            if (sourceAt(end) != 0 || onEdge(end) || crowded(line, end))
                continue;
            // Anywhere else the line met a point where F vanishes: a line that gets
            // there reverses within a thousandth of a pixel.
            const testing::Vec f = testing::fieldAt(*table, end.x, end.y);
            const Vec2 unit = (1 / std::hypot(f.x, f.y)) * Vec2{f.x, f.y};
            const Point ahead = end + 0.01 * unit;
            const Point behind = end - 0.01 * unit;
            const testing::Vec fa = testing::fieldAt(*table, ahead.x, ahead.y);
            const testing::Vec fb = testing::fieldAt(*table, behind.x, behind.y);
            EXPECT_TRUE(dot(unit, {fa.x, fa.y}) < 0 || dot(unit, {fb.x, fb.y}) < 0)
                << "line ends in the open at " << end.x << "," << end.y;
        }
    }
}

// The true line through a line's first traced point, followed here with the
// classical Runge-Kutta method in steps of 1/20 pixel for `longest` pixels, or
// until it leaves the window or comes within half a pixel of an object it can end
// on.
std::vector<Point> referenceLine(const objects::ObjectTable& table, Point start, double sign, double longest)
{
    std::vector<Point> line{start};
    const auto direction = [&](Point p) {
        const testing::Vec f = testing::fieldAt(table, p.x, p.y);
        const double m = std::hypot(f.x, f.y);
        return Vec2{sign * f.x / m, sign * f.y / m};
    };
    constexpr double h = 0.05;
    Point p = start;
    for (double travelled = 0; travelled < longest; travelled += h) {
        const Vec2 k1 = direction(p);
        const Vec2 k2 = direction(p + (h / 2) * k1);
        const Vec2 k3 = direction(p + (h / 2) * k2);
        const Vec2 k4 = direction(p + h * k3);
        p = p + (h / 6) * (k1 + 2 * k2 + 2 * k3 + k4);
        line.push_back(p);
        if (!Window{}.contains(p))
            break;
        for (const objects::Tobiekt& o : table.inUse())
            if (o.c * sign > 0 && std::hypot(o.x - p.x, o.y - p.y) <= 0.5)
                return line;
    }
    return line;
}

TEST_P(ExampleLines, WithinAQuarterPixelOfTheTrueLine)
{
    const auto table = testing::loadExample(GetParam());
    const Sources sources(table->inUse());
    const std::vector<FieldLine> lines = traceFieldLines(sources, {}, {});
    const auto isSource = [&](Point p) {
        return std::any_of(sources.sources().begin(), sources.sources().end(), [&](const Source& s) {
            return p == Point{static_cast<double>(s.x), static_cast<double>(s.y)};
        });
    };
    // 500 objects make the reference slow: a sample of lines there.
    const std::size_t stride = table->liczba_ob > 100 ? 97 : 1;
    double worst = 0;
    for (std::size_t k = 0; k < lines.size(); k += stride) {
        std::vector<Point> points = lines[k].points;
        // Follow it from the end it was traced from: the object it left.
        double sign = 1;
        if (!isSource(points.front())) {
            std::reverse(points.begin(), points.end());
            sign = -1;
        }
        ASSERT_TRUE(isSource(points.front()));
        // Leave out the pieces from and to object points, which are straight by design.
        std::vector<Point> traced(points.begin() + 1, points.end() - (isSource(points.back()) ? 1 : 0));
        const Point end = traced.back();
        if (!isSource(points.back()) && end.x > 0 && end.y > 0 && end.x < 500 && end.y < 500) {
            // It ran into a point where F vanishes, along the one line that does, from
            // which the lines either side part: compare up to 5 pixels before it.
            while (traced.size() > 2 && length(traced.back() - end) < 5)
                traced.pop_back();
        }
        const std::vector<Point> reference = referenceLine(*table, traced.front(), sign, polylineLength(traced));
        const double apart = std::max(farthestFrom(traced, reference), farthestFrom(reference, traced));
        worst = std::max(worst, apart);
        EXPECT_LE(apart, 0.25) << "line " << k << " from " << traced.front().x << "," << traced.front().y;
    }
    RecordProperty("worstApart", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleLines,
                         ::testing::Values("dipole.txt", "quadrupole.txt", "ring.txt", "1.txt", "random500.txt"),
                         [](const ::testing::TestParamInfo<const char*>& example) {
                             const std::string name = example.param;
                             return name.substr(0, name.find('.'));
                         });

// Every line's image under `map` lies along a line of the set, within half a pixel,
// the one on the other or the other on it: where lines crowd, the one traced later
// stops short of where its image runs on.
void expectSymmetric(const std::vector<FieldLine>& lines, const std::function<Point(Point)>& map, const char* what)
{
    for (const FieldLine& line : lines) {
        std::vector<Point> image;
        for (const Point& p : line.points)
            image.push_back(map(p));
        double best = INFINITY;
        for (const FieldLine& other : lines)
            best = std::min(best, std::min(farthestFrom(image, other.points), farthestFrom(other.points, image)));
        EXPECT_LE(best, 0.5) << what << ": no image of the line from " << line.points.front().x << ","
                             << line.points.front().y;
    }
}

TEST(FieldLines, SymmetricConfigurationsGiveSymmetricLines)
{
    const auto dipole = testing::loadExample("dipole.txt");
    expectSymmetric(trace(*dipole), [](Point p) { return Point{p.x, 500 - p.y}; }, "dipole, mirrored top to bottom");

    // The quadrupole's symmetries that map each object onto one of its own sign.
    const auto quadrupole = testing::loadExample("quadrupole.txt");
    const std::vector<FieldLine> lines = trace(*quadrupole);
    expectSymmetric(lines, [](Point p) { return Point{500 - p.x, 500 - p.y}; }, "quadrupole, half turn");
    expectSymmetric(lines, [](Point p) { return Point{p.y, p.x}; }, "quadrupole, mirrored in the diagonal");
    expectSymmetric(lines, [](Point p) { return Point{500 - p.y, 500 - p.x}; }, "quadrupole, the other diagonal");
}

TEST(FieldLines, TheDipolesLinesAreNotDrawnTwice)
{
    const auto dipole = testing::loadExample("dipole.txt");
    const std::vector<FieldLine> lines = trace(*dipole);
    std::size_t between = 0;
    for (std::size_t a = 0; a < lines.size(); ++a) {
        const Point front = lines[a].points.front();
        const Point back = lines[a].points.back();
        if (front == Point{300, 250} && back == Point{200, 250})
            ++between;
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            const double apart =
                std::max(farthestFrom(lines[a].points, lines[b].points), farthestFrom(lines[b].points, lines[a].points));
            EXPECT_GT(apart, 1.0) << "lines " << a << " and " << b << " coincide";
        }
    }
    // Of the positive object's 16 lines, those that reach the negative one are its
    // lines too; the negative object sends out only the rest.
    EXPECT_GE(between, 8u);
    EXPECT_EQ(lines.size(), 16 + (16 - between));
}

TEST(FieldLines, LinesPerObjectScaleWithStrengthWithinTheirLimits)
{
    struct Case {
        std::int32_t n;
        float weakC;
        std::size_t strongLines, weakLines;
    };
    // A strong positive object alone near the middle, a weak one far off in a
    // corner whose lines mostly run into the strong one.
    // Around a lone object kLineGap apart on the rim of a disc of kObjectDisc: 20.
    for (const Case& c : {Case{16, 40, 16, 4}, Case{16, 1, 16, 1}, Case{2, 100, 4, 4}, Case{100, 50, 20, 20},
                          Case{64, 3, 20, 2}}) {
        objects::ObjectTable table;
        addObject(table, 250, 250, 100);
        addObject(table, 480, 480, -c.weakC);
        const std::vector<FieldLine> lines = trace(table, c.n);
        std::size_t fromStrong = 0;
        std::size_t atWeak = 0;
        for (const FieldLine& line : lines) {
            fromStrong += line.points.back() == Point{250, 250};
            atWeak += line.points.front() == Point{480, 480};
        }
        EXPECT_EQ(fromStrong, c.strongLines) << c.n << " " << c.weakC;
        EXPECT_GE(atWeak, c.weakLines) << c.n << " " << c.weakC;
    }
}

TEST(FieldLines, ALoneObjectsLinesAreRaysToTheWindowsEdge)
{
    objects::ObjectTable table;
    addObject(table, 200, 150, -10);
    const std::vector<FieldLine> lines = trace(table, 8, {400, 300});
    ASSERT_EQ(lines.size(), 8u);
    // Sent out spread: the first two opposite, then the quarter turns between.
    const std::array<int, 8> order{0, 4, 2, 6, 1, 3, 5, 7};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const FieldLine& line = lines[k];
        EXPECT_EQ(line.points.front(), (Point{200, 150}));
        const Point end = line.points.back();
        EXPECT_TRUE(end.x == 0 || end.y == 0 || end.x == 400 || end.y == 300) << end.x << "," << end.y;
        const double angle = 2 * std::numbers::pi * static_cast<double>(order[k]) / 8;
        for (const Point& p : line.points) {
            const Vec2 d = p - Point{200, 150};
            EXPECT_NEAR(d.y * std::cos(angle) - d.x * std::sin(angle), 0, 1e-6) << "off the ray";
            EXPECT_GE(d.x * std::cos(angle) + d.y * std::sin(angle), 0) << "behind the object";
        }
    }
}

TEST(FieldLines, ALineIntoASaddleEndsThere)
{
    // Two equal positive objects: F vanishes midway, and the line between them
    // (traced against F from the first) runs into that point and stops.
    objects::ObjectTable table;
    addObject(table, 200, 250, 30);
    addObject(table, 300, 250, 30);
    const std::vector<FieldLine> lines = trace(table, 4);
    bool found = false;
    for (const FieldLine& line : lines) {
        if (line.points.back() == Point{200, 250} && line.points.front().x > 200 && line.points.front().x < 300) {
            EXPECT_NEAR(line.points.front().x, 250, 0.01);
            EXPECT_NEAR(line.points.front().y, 250, 1e-9);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_P(ExampleLines, ArrowheadsApartAwayFromObjectsAlongF)
{
    const auto table = testing::loadExample(GetParam());
    const std::vector<FieldLine> lines = trace(*table);
    std::vector<Point> all;
    std::size_t lone = 0;
    for (const FieldLine& line : lines) {
        const double total = polylineLength(line.points);
        EXPECT_LE(line.arrows.size(), total < kShortestArrowLine ? 0u : total < kTwoArrowLine ? 1u : 2u) << total;
        lone += total >= kShortestArrowLine && line.arrows.empty();
        for (const Arrow& arrow : line.arrows) {
            EXPECT_LT(distanceToPolyline(arrow.at, line.points), 1e-9);
            EXPECT_NEAR(length(arrow.direction), 1, 1e-12);
            EXPECT_GE(testing::nearestObject(*table, arrow.at.x, arrow.at.y), kArrowObjectGap);
            const testing::Vec f = testing::fieldAt(*table, arrow.at.x, arrow.at.y);
            EXPECT_GT(dot(arrow.direction, {f.x, f.y}) / std::hypot(f.x, f.y), std::cos(0.01));
            for (const Point& other : all)
                EXPECT_GE(length(other - arrow.at), kArrowGap) << "arrowheads too near";
            all.push_back(arrow.at);
        }
    }
    // Where there is room, every line long enough shows its direction.
    if (table->liczba_ob < 100) {
        EXPECT_LE(lone * 4, lines.size()) << "lines left without an arrowhead";
    }
}

TEST_P(ExampleLines, LinesKeepTheirDistanceOutsideTheObjectsDiscs)
{
    const auto table = testing::loadExample(GetParam());
    const Sources sources(table->inUse());
    const std::vector<FieldLine> lines = trace(*table);
    // Each disc: kObjectDisc, or half the way to the nearest other source.
    std::vector<std::pair<Point, double>> discs;
    for (const Source& s : sources.sources()) {
        double radius = kObjectDisc;
        for (const Source& o : sources.sources()) {
            if (&o != &s)
                radius = std::min(radius, std::hypot(o.x - s.x, o.y - s.y) / 2);
        }
        discs.push_back({{static_cast<double>(s.x), static_cast<double>(s.y)}, std::max(radius, kStartDistance)});
    }
    const auto inDisc = [&](Point p) {
        return std::any_of(discs.begin(), discs.end(), [&](const auto& d) { return length(p - d.first) < d.second + kLineGap; });
    };
    // The lines as traced: each vertex outside the discs keeps kLineGap (less the
    // spacing of the points the density grid keeps) from every line traced before.
    const std::size_t stride = lines.size() > 200 ? 7 : 1;
    std::size_t points = 0;
    for (std::size_t b = 0; b < lines.size(); b += stride) {
        for (const Point& p : lines[b].points) {
            points += 1;
            if (inDisc(p))
                continue;
            for (std::size_t a = 0; a < b; ++a)
                ASSERT_GE(distanceToPolyline(p, lines[a].points), 4.8) << "line " << b << " at " << p.x << "," << p.y;
        }
    }
    EXPECT_GT(points, 0u);
}

// 500 objects of one strength at random places: the most lines the options allow.
objects::ObjectTable equalObjects()
{
    objects::ObjectTable table;
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 499);
    for (int k = 0; k < 500; ++k)
        addObject(table, coordinate(random), coordinate(random), 100);
    return table;
}

TEST(FieldLines, TheWorstCaseIsBoundedByThePicture)
{
    // 64 lines asked of each.
    const objects::ObjectTable table = equalObjects();
    const std::vector<FieldLine> lines = trace(table, 64);
    std::size_t points = 0;
    double total = 0;
    for (const FieldLine& line : lines) {
        points += line.points.size();
        total += polylineLength(line.points);
    }
    // Lines kLineGap apart fill 500 x 500 pixels with 50,000 pixels of line; the
    // discs add at most as much again.
    EXPECT_LT(total, 150000);
    EXPECT_LT(points, 150000u);
    RecordProperty("lines", std::to_string(lines.size()));
    RecordProperty("points", std::to_string(points));
}

// Lines are traced ahead on the pool's other threads and cut where the lines before
// them, still under way then, would have stopped them: the result is one thread's.
TEST(FieldLines, TracingAheadOnOtherThreadsChangesNoLine)
{
    const int threadsBefore = pool::shared().threads();
    const objects::ObjectTable equal = equalObjects();
    const auto random500 = testing::loadExample("random500.txt");
    const auto ring = testing::loadExample("ring.txt");
    const struct {
        const objects::ObjectTable& table;
        std::int32_t n;
    } cases[] = {{*random500, 16}, {equal, 64}, {*ring, 32}};
    for (const auto& c : cases) {
        pool::shared().setThreads(1);
        const std::vector<FieldLine> alone = trace(c.table, c.n);
        for (const int threads : {2, 2, 2, 3, 8, 15}) {
            pool::shared().setThreads(threads);
            const std::vector<FieldLine> shared = trace(c.table, c.n);
            ASSERT_EQ(shared.size(), alone.size()) << threads << " threads";
            for (std::size_t k = 0; k < alone.size(); ++k) {
                ASSERT_EQ(shared[k].points, alone[k].points) << "line " << k << ", " << threads << " threads";
                ASSERT_EQ(shared[k].arrows.size(), alone[k].arrows.size()) << "line " << k;
                for (std::size_t a = 0; a < alone[k].arrows.size(); ++a)
                    EXPECT_TRUE(shared[k].arrows[a].at == alone[k].arrows[a].at) << "line " << k;
            }
        }
    }
    pool::shared().setThreads(threadsBefore);
}

TEST(FieldLines, ReversedLinesRunTheOtherWay)
{
    const auto table = testing::loadExample("dipole.txt");
    std::vector<FieldLine> lines = trace(*table);
    const std::vector<FieldLine> along = lines;
    reverseFieldLines(lines);
    ASSERT_EQ(lines.size(), along.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].points.front(), along[k].points.back());
        EXPECT_EQ(lines[k].points.back(), along[k].points.front());
        ASSERT_EQ(lines[k].arrows.size(), along[k].arrows.size());
        for (std::size_t a = 0; a < lines[k].arrows.size(); ++a) {
            EXPECT_EQ(lines[k].arrows[a].at, along[k].arrows[a].at);
            EXPECT_EQ(lines[k].arrows[a].direction, -1.0 * along[k].arrows[a].direction);
        }
    }
}

TEST(FieldLines, TinyWindowsAndFarObjects)
{
    // Far objects reach every sum (and, with many objects, the grid's blocks);
    // nothing may leave the window or fail.
    objects::ObjectTable few;
    addObject(few, 0, 0, 5);
    addObject(few, 1, 1, -5);
    addObject(few, 2147483647, -2147483647 - 1, 1000);
    addObject(few, -2147483647 - 1, 300, -1000);
    auto many = testing::loadExample("random500.txt");
    many->obiekty[7].x = 2147483647;
    many->obiekty[8].y = -2147483647 - 1;
    for (const objects::ObjectTable* table : {&few, many.get()}) {
        for (const Window w : {Window{0, 0}, Window{1, 1}, Window{1, 500}, Window{37, 3}, Window{500, 500}}) {
            for (const FieldLine& line : trace(*table, 16, w)) {
                ASSERT_GE(line.points.size(), 2u);
                for (const Point& p : line.points)
                    ASSERT_TRUE(w.contains(p)) << w.bndx << "," << w.bndy << ": " << p.x << "," << p.y;
            }
            const Sources sources(table->inUse());
            fieldlines::Equipotentials levels;
            ASSERT_TRUE(traceEquipotentials(sources, potentialGrid(sources, w), {}, levels).ok());
            for (const Equipotential& e : levels.lines)
                for (const Point& p : e.points)
                    ASSERT_TRUE(w.contains(p));
        }
    }
}

TEST(FieldLines, NoSourcesNoLines)
{
    objects::ObjectTable table;
    addObject(table, 100, 100, 0);
    EXPECT_TRUE(trace(table).empty());
    addObject(table, 300, 300, 8);
    addObject(table, 300, 300, -8);
    EXPECT_TRUE(trace(table).empty());
}

TEST(FieldModel, FarSourcesFromTheGridWithinAThousandthOfTheirField)
{
    const auto table = testing::loadExample("random500.txt");
    const Sources sources(table->inUse());
    const FieldModel model(sources, {});
    ASSERT_TRUE(model.usesGrid());
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0, 500);
    double worst = 0;
    for (int k = 0; k < 4000; ++k) {
        const Point p{coordinate(random), coordinate(random)};
        if (testing::nearestObject(*table, p.x, p.y) < 0.5)
            continue;
        double nearest2 = 0;
        const Vec2 f = model.field(p, nearest2);
        const testing::Vec exact = testing::fieldAt(*table, p.x, p.y);
        // What the sources the grid may stand for make, in magnitude.
        double far = 0;
        double closest = INFINITY;
        for (const objects::Tobiekt& o : table->inUse()) {
            if (o.c == 0)
                continue;
            const double r2 = (o.x - p.x) * (o.x - p.x) + (o.y - p.y) * (o.y - p.y);
            closest = std::min(closest, r2);
            if (r2 >= FieldModel::kFarMargin * FieldModel::kFarMargin)
                far += std::fabs(o.c) / r2;
        }
        const double error = std::hypot(f.x - exact.x, f.y - exact.y) / far;
        worst = std::max(worst, error);
        ASSERT_LE(error, 1e-3) << p.x << "," << p.y;
        if (closest < FieldModel::kFarMargin * FieldModel::kFarMargin) {
            EXPECT_EQ(nearest2, closest);
        } else {
            EXPECT_LE(nearest2, closest);
        }
    }
    RecordProperty("worstRelativeError", std::to_string(worst));
}

} // namespace
} // namespace zorvane::fieldlines
