// zorvane-render's views for a class: the potential map as its contract for scripts
// states it (read back from the PNG against --potential-npy's Phi), and its legend,
// which only --legend adds.
#include "cli/rendercommand.h"
#include "export/npywriter.h"
#include "inprocess.h"
#include "objects/loader.h"
#include "render/markers.h"
#include "scratchdir.h"
#include "svgreader.h"
#include "../fieldlines/physics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace zorvane::cli {
namespace {

using testing::ScratchDir;
using testing::readAll;

const std::string kExamples = ZORVANE_EXAMPLES_DIR;

// CIELAB lightness of an sRGB colour.
double lightness(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

std::vector<double> potentialOf(const std::string& npy)
{
    const std::string bytes = readAll(npy);
    const std::size_t header = exporting::potentialNpyHeader().size();
    std::vector<double> phi(501u * 501u);
    EXPECT_EQ(bytes.size(), header + phi.size() * 8);
    std::memcpy(phi.data(), bytes.data() + header, phi.size() * 8);
    return phi;
}

struct Cell {
    double phi;
    QRgb colour;
};

TEST(RenderViews, PotentialMapHoldsItsContract)
{
    const ScratchDir scratch;
    for (const char* name : {"1.txt", "quadrupole.txt", "ring.txt", "random500.txt"}) {
        SCOPED_TRACE(name);
        const std::string png = scratch.path("map.png");
        const std::string npy = scratch.path("phi.npy");
        const Outcome r = runInProcess({"--scheme", "potential", "--markers", "none", "-o", png, "--potential-npy",
                                        npy, kExamples + "/" + name});
        ASSERT_EQ(r.status, kDone) << r.err;
        const QImage image(QString::fromStdString(png));
        ASSERT_EQ(image.size(), QSize(500, 500));
        const std::vector<double> phi = potentialOf(npy);
        std::map<double, QRgb> colourOf;
        std::vector<Cell> positive;
        std::vector<Cell> negative;
        for (int x = 0; x < 500; ++x) {
            for (int y = 0; y < 500; ++y) {
                const double p = phi[static_cast<std::size_t>(x) * 501 + y];
                if (std::isnan(p))
                    continue;
                const QRgb c = image.pixel(x, y);
                const auto [it, first] = colourOf.try_emplace(p, c);
                ASSERT_TRUE(first || it->second == c) << "equal Phi, other colour at " << x << "," << y;
                if (p > 0)
                    positive.push_back({p, c});
                else if (p < 0)
                    negative.push_back({-p, c});
            }
        }
        // The two sides: warm where Phi > 0, cool where Phi < 0 (the neutral middle
        // has neither).
        for (const Cell& c : positive)
            ASSERT_GE(qRed(c.colour), qBlue(c.colour)) << c.phi;
        for (const Cell& c : negative)
            ASSERT_GE(qBlue(c.colour), qRed(c.colour)) << -c.phi;
        // Along each side the lightness falls as |Phi| grows.
        for (std::vector<Cell>* side : {&positive, &negative}) {
            std::sort(side->begin(), side->end(), [](const Cell& a, const Cell& b) { return a.phi < b.phi; });
            for (std::size_t k = 1; k < side->size(); ++k)
                ASSERT_LE(lightness((*side)[k].colour), lightness((*side)[k - 1].colour) + 1e-9)
                    << (*side)[k - 1].phi << " -> " << (*side)[k].phi;
        }
        EXPECT_FALSE(positive.empty() && negative.empty());
    }
}

TEST(RenderViews, LegendOnlyWhenAskedAndOnlyInItsCorner)
{
    const ScratchDir scratch;
    const std::string file = kExamples + "/quadrupole.txt";
    const auto run = [&](std::vector<std::string> options) {
        const std::string png = scratch.path("p.png");
        const std::string svg = scratch.path("p.svg");
        options.insert(options.end(), {"-o", png, "--svg", svg, file});
        const Outcome r = runInProcess(options);
        EXPECT_EQ(r.status, kDone) << r.err;
        return std::pair{QImage(QString::fromStdString(png)), readAll(svg)};
    };
    const auto [map, mapSvg] = run({"--scheme", "potential"});
    const auto [legend, legendSvg] = run({"--scheme", "potential", "--legend"});
    const auto [plain, plainSvg] = run({});
    const auto [plainLegend, plainLegendSvg] = run({"--legend"});
    // The legend covers the top right corner and nothing else.
    int inCorner = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            const bool corner = x >= 500 - 6 - 72 && x < 500 - 6 && y >= 6 && y < 6 + 150;
            if (!corner)
                ASSERT_EQ(map.pixel(x, y), legend.pixel(x, y)) << x << "," << y;
            else
                inCorner += map.pixel(x, y) != legend.pixel(x, y);
        }
    }
    EXPECT_GT(inCorner, 72 * 150 / 2);
    const auto legends = [](const std::string& svg) {
        int n = 0;
        for (const testing::Element& e : testing::parseXml(svg).elements)
            n += e.name == "image" && e.hasClass("legend");
        return n;
    };
    EXPECT_EQ(legends(legendSvg), 1);
    EXPECT_EQ(legends(mapSvg), 0);
    // Without the map there is no legend to show: the picture stays the scheme's.
    EXPECT_EQ(plain, plainLegend);
    EXPECT_EQ(plainSvg, plainLegendSvg);
}

// --markers signed: the pixel at each object's own cell has its sign's colour, over
// any scheme, and the equipotentials' labels leave every name whole.
TEST(RenderViews, SignedMarkersShowEverySign)
{
    const ScratchDir scratch;
    for (const char* name : {"1.txt", "quadrupole.txt", "ring.txt"}) {
        SCOPED_TRACE(name);
        objects::ObjectTable table;
        ASSERT_TRUE(objects::readObjectsFile(kExamples + "/" + name, table).ok());
        for (const std::vector<std::string>& scheme :
             {std::vector<std::string>{}, {"--scheme", "potential", "--equipotentials", "auto"}}) {
            const std::string png = scratch.path("signed.png");
            std::vector<std::string> args = scheme;
            args.insert(args.end(), {"--markers", "signed", "-o", png, kExamples + "/" + name});
            const Outcome r = runInProcess(args);
            ASSERT_EQ(r.status, kDone) << r.err;
            const QImage image(QString::fromStdString(png));
            for (const objects::Tobiekt& o : table.inUse()) {
                if (o.x < 0 || o.y < 0 || o.x >= 500 || o.y >= 500 || o.c == 0)
                    continue;
                const QRgb c = image.pixel(o.x, o.y);
                const render::ColourValue v = qBlue(c) * 65536 + qGreen(c) * 256 + qRed(c);
                EXPECT_EQ(v, o.c > 0 ? render::kPositiveCharge : render::kNegativeCharge) << o.x << "," << o.y;
            }
        }
    }
}

// The curves through chosen cells as the SVG gives them to scripts.
TEST(RenderViews, PlacedCurvesHoldTheirContract)
{
    const ScratchDir scratch;
    struct Case {
        const char* file;
        std::vector<std::pair<int, int>> points;
    };
    const std::vector<Case> cases = {
        {"quadrupole.txt", {{120, 200}, {300, 140}, {230, 200}, {400, 100}}},
        {"1.txt", {{60, 60}, {250, 300}, {400, 420}}},
        {"ring.txt", {{250, 250}, {100, 400}, {30, 470}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = kExamples + "/" + c.file;
        objects::ObjectTable table;
        ASSERT_TRUE(objects::readObjectsFile(file, table).ok());
        const std::string svg = scratch.path("placed.svg");
        std::vector<std::string> args = {"--svg", svg};
        for (const auto& [x, y] : c.points) {
            const std::string point = std::to_string(x) + "," + std::to_string(y);
            args.insert(args.end(), {"--equipotential-through", point, "--field-line-through", point});
        }
        args.push_back(file);
        const Outcome r = runInProcess(args);
        ASSERT_EQ(r.status, kDone) << r.err;
        const testing::Parsed parsed = testing::parseXml(readAll(svg));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        std::size_t levels = 0;
        std::size_t lines = 0;
        for (const testing::Element& e : parsed.elements) {
            if (e.name != "polyline" || !e.hasClass("placed"))
                continue;
            const double x = testing::number(e.attributes.at("data-x"));
            const double y = testing::number(e.attributes.at("data-y"));
            const std::vector<fieldlines::Point> points = testing::points(e.attributes.at("points"));
            ASSERT_GE(points.size(), 2u);
            double nearest = 1e9;
            for (const fieldlines::Point& p : points)
                nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
            EXPECT_LE(nearest, 1.0) << x << "," << y;
            if (e.hasClass("equipotential")) {
                ++levels;
                const double level = testing::number(e.attributes.at("data-level"));
                EXPECT_NEAR(level, testing::potentialAt(table, x, y), 1e-6 * testing::magnitudeScale(table, x, y));
                for (const fieldlines::Point& p : points)
                    ASSERT_NEAR(testing::potentialAt(table, p.x, p.y), level,
                                1e-6 * testing::magnitudeScale(table, p.x, p.y))
                        << p.x << "," << p.y;
            } else {
                ASSERT_TRUE(e.hasClass("field-line"));
                ++lines;
                // Tangent to F along its length, away from the objects where it bends fast.
                for (std::size_t k = 1; k < points.size(); ++k) {
                    const double mx = (points[k].x + points[k - 1].x) / 2;
                    const double my = (points[k].y + points[k - 1].y) / 2;
                    if (testing::nearestObject(table, mx, my) < 5)
                        continue;
                    const testing::Vec f = testing::fieldAt(table, mx, my);
                    const double dx = points[k].x - points[k - 1].x;
                    const double dy = points[k].y - points[k - 1].y;
                    const double length = std::hypot(dx, dy) * std::hypot(f.x, f.y);
                    if (length == 0)
                        continue;
                    ASSERT_GT((dx * f.x + dy * f.y) / length, 0.95) << mx << "," << my;
                }
            }
        }
        EXPECT_GE(levels, c.points.size() - 1) << "a curve for each point where Phi changes";
        EXPECT_GE(lines, c.points.size() - 1);
    }
}

TEST(RenderViews, PlacedPointsRefusedWithTheirReason)
{
    const std::string quadrupole = kExamples + "/quadrupole.txt";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    std::vector<std::string> many;
    for (int k = 0; k < 65; ++k)
        many.insert(many.end(), {"--field-line-through", std::to_string(10 + k) + ",20"});
    many.insert(many.end(), {"--report", quadrupole});
    const std::vector<Case> cases = {
        {{"--equipotential-through", "175,175", "--report", quadrupole},
         "zorvane-render: --equipotential-through 175,175: the point is an object's cell\n"},
        {{"--window", "200,200", "--field-line-through", "300,1", "--report", quadrupole},
         "zorvane-render: --field-line-through 300,1: the point lies outside the window 0..200, 0..200\n"},
        {{"--equipotential-through", "500,1", "--report", quadrupole},
         "zorvane-render: bad value '500,1': --equipotential-through takes a cell of the picture: X,Y off it; each "
         "is a whole number in 0..499\nTry 'zorvane-render --help'.\n"},
        {{"--field-line-through", "-1,3", "--report", quadrupole},
         "zorvane-render: bad value '-1,3': --field-line-through takes a cell of the picture: X,Y off it; each is a "
         "whole number in 0..499\nTry 'zorvane-render --help'.\n"},
        {{"--field-line-through", "12", "--report", quadrupole},
         "zorvane-render: bad value '12': --field-line-through takes X,Y, a cell of the picture, each a whole number "
         "in 0..499\nTry 'zorvane-render --help'.\n"},
        {many,
         "zorvane-render: --field-line-through is given more than 64 times: a picture holds at most 64 such "
         "curves\nTry 'zorvane-render --help'.\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = runInProcess(c.args);
        EXPECT_EQ(r.status, kBadUsage) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // 64 of them are taken.
    many.erase(many.begin(), many.begin() + 2);
    EXPECT_EQ(runInProcess(many).status, kDone);
}

} // namespace
} // namespace zorvane::cli
