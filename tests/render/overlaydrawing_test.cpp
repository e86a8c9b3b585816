/*
 * Draws polylines, arrowheads, field lines, equipotentials, threads and markers into in-memory
 * surfaces and checks the resulting pixels. The shape checks gather the positions of one colour as
 * a set and compare it with expected positions or counts, so stray pixels can be caught as well as
 * missing ones. The colour test works without a surface and measures how far the overlay colours
 * lie from computed field colours. The last test computes a field from an example file and replays
 * the stroke and marker lists, which ties those lists to what the layers show.
 */
#include "render/overlaydrawing.h"

#include "render/fieldimage.h"
#include "render/markers.h"
#include "memorysurface.h"
#include "render/threads.h"

#include "field/compute.h"
#include "objects/loader.h"
#include "recordingcontrols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace zorvane::render {
namespace {

using fieldlines::Point;
using Points = std::set<std::pair<int, int>>;

// Compares shown colours, the low 24 bits, so higher bits in a stored value do not matter. A set
// drops the drawing order and repeated writes.
Points pixelsOf(const MemorySurface& s, ColourValue colour)
{
    Points points;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == colour)
                points.insert({x, y});
    return points;
}

TEST(Overlays, PolylinesJoinTheirVerticesPixelsWithoutAntiAliasing)
{
    struct Case {
        std::vector<Point> points;
        Points pixels;
    };
    // Vertices are rounded to pixels: (1.4, 1.6) becomes (1, 2). The last vertex is expected as
    // well, such as (22, 20), although the surface's own line() leaves out its end point. For the
    // same reason a single vertex, or several that round to one pixel, must still give one pixel.
    for (const Case& c : {
             Case{{{1.4, 1.6}, {4.5, 2.49}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}}, // (4.5 rounds to 4)
             Case{{{10, 10}, {10.2, 10.3}, {10.4, 9.9}}, {{10, 10}}},           // one pixel
             Case{{{20, 20}, {22, 22}, {22, 20}}, {{20, 20}, {21, 21}, {22, 22}, {22, 21}, {22, 20}}},
             Case{{{7, 7}}, {{7, 7}}},
             Case{{}, {}},
         }) {
        MemorySurface s(40, 40);
        drawPolyline(s, c.points, 0x123456);
        EXPECT_EQ(pixelsOf(s, 0x123456), c.pixels);
        EXPECT_EQ(pixelsOf(s, kWhite).size() + c.pixels.size(), 1600u) << "nothing else drawn";
    }
}

TEST(Overlays, ArrowheadsAreFilledTrianglesAlongTheirDirection)
{
    const fieldlines::Arrow right{{100, 100}, {1, 0}};
    // The tip lies 4 ahead of the arrow's point along its direction; the base lies 3 behind it and
    // reaches 3 to either side.
    const auto corners = arrowHead(right);
    EXPECT_EQ(corners[0], (Point{104, 100}));
    EXPECT_EQ(corners[1], (Point{97, 103}));
    EXPECT_EQ(corners[2], (Point{97, 97}));

    MemorySurface s(200, 200);
    fillTriangle(s, corners, 0x010203);
    const Points pixels = pixelsOf(s, 0x010203);
    for (const auto& p : {std::pair{104, 100}, {97, 97}, {97, 103}, {100, 100}, {100, 101}, {98, 102}})
        EXPECT_TRUE(pixels.contains(p)) << p.first << "," << p.second;
    // Just past the tip, just behind the base, and beyond the slanted edge. At x = 100 that edge
    // is 3 * 4 / 7 = 1.7 from the axis, so row 101 is inside and row 103 outside.
    for (const auto& p : {std::pair{105, 100}, {96, 100}, {100, 103}, {103, 102}})
        EXPECT_FALSE(pixels.contains(p)) << p.first << "," << p.second;
    // Symmetric about the arrow's axis.
    for (const auto& [x, y] : pixels)
        EXPECT_TRUE(pixels.contains({x, 200 - y})) << x << "," << y;
}

TEST(Overlays, LayersAreClearedAndDrawnInTheirColour)
{
    fieldlines::FieldLine line;
    line.points = {{10, 250}, {490, 250}};
    line.arrows = {{{250, 250}, {1, 0}}};
    const fieldlines::Equipotential level{0.5, {{250, 10}, {250, 490}}};

    MemorySurface lines(500, 500);
    // Filled with a foreign colour first, so that the pixel counts below hold only if drawing
    // clears the layer to white.
    lines.fillRect(0, 0, 500, 500, 0x445566);
    drawFieldLines(lines, std::span(&line, 1));
    const Points grey = pixelsOf(lines, kFieldLineColour);
    EXPECT_EQ(grey.size() + pixelsOf(lines, kWhite).size(), 250000u);
    EXPECT_TRUE(grey.contains({10, 250}) && grey.contains({490, 250}) && grey.contains({254, 250}));
    // The line itself covers row 250 alone, so this pixel can come only from the arrowhead.
    EXPECT_TRUE(grey.contains({248, 252})) << "the arrowhead";

    MemorySurface levels(500, 500);
    levels.fillRect(0, 0, 500, 500, 0x445566);
    drawEquipotentials(levels, std::span(&level, 1));
    // Rows 10 to 490 with both ends included, one pixel in each: 481.
    EXPECT_EQ(pixelsOf(levels, kEquipotentialColour).size(), 481u);
    EXPECT_EQ(pixelsOf(levels, kWhite).size(), 250000u - 481u);
}

// Distance between two colours in RGB levels.
double distance(ColourValue a, ColourValue b)
{
    const Rgb p = toRgb(a);
    const Rgb q = toRgb(b);
    return std::hypot(p.red - q.red, p.green - q.green, p.blue - q.blue);
}

TEST(Overlays, ColoursStandApartFromEveryFieldColourOnBothSchemes)
{
    struct Case {
        ColourValue colour;
        double leastDistance;
    };
    for (const bool scheme : {true, false}) {
        const Weights weights = chooseScheme(scheme);
        // Samples 52 values of mnoz and 360 directions of a unit field for both schemes. shown()
        // drops a carry above 24 bits, so the distance is measured on the colour as it is
        // displayed.
        for (std::int32_t mnoz = 0; mnoz <= 255; mnoz += 5) {
            for (int a = 0; a < 360; ++a) {
                const double angle = a * std::acos(-1.0) / 180;
                const field::Twektor cell{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 1};
                const ColourValue v = shown(cellColour(cell, {.lux = 255, .mnoz = mnoz, .silatla = 127}, weights));
                // An ASSERT, so the first colour that comes too close ends the test and prints its
                // scheme, mnoz and angle instead of a flood of failures.
                for (const Case& c : {Case{kFieldLineColour, 125}, Case{kEquipotentialColour, 50}})
                    ASSERT_GE(distance(v, c.colour), c.leastDistance) << scheme << " " << mnoz << " " << a;
            }
        }
    }
    // Apart from white (see-through) and from the other layers' colours.
    for (const ColourValue c : {kFieldLineColour, kEquipotentialColour})
        for (const ColourValue other : {kWhite, kYellow, kAqua, kLime})
            EXPECT_GE(distance(c, other), 100);
    EXPECT_GE(distance(kFieldLineColour, kEquipotentialColour), 200);
}

// The threads and markers draw from the same geometry the SVG picture is given.
TEST(Overlays, ThreadAndMarkerGeometryIsWhatTheLayersDraw)
{
    objects::ObjectTable table;
    ASSERT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/quadrupole.txt", table).ok());
    auto field = std::make_unique<field::FieldState>();
    testing::RecordingControls controls;
    field::compute(*field, table, {}, controls);

    MemorySurface nitki(500, 500);
    drawThreads(nitki, *field, {.bndx = 500, .bndy = 500, .skok_nitek = 11}, controls);
    MemorySurface again(500, 500);
    again.setPenColour(kYellow);
    // threadStrokes takes no window argument; drawThreads above has left the window's size in the
    // field's zakres_x and zakres_y. Multiples of 11 below 500 run from 0 to 495, which makes 46
    // along each axis.
    const std::vector<ThreadStroke> strokes = threadStrokes(*field, 11);
    EXPECT_EQ(strokes.size(), 46u * 46u) << "a stroke at every lattice point";
    for (const ThreadStroke& t : strokes) {
        // line() omits the end pixel and the aqua tip fills it. The strokes are replayed in list
        // order, because where two overlap the later one decides the colour.
        again.line(t.x0, t.y0, t.x1, t.y1);
        again.setPixel(t.x1, t.y1, kAqua);
    }
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_EQ(again.pixel(x, y), nitki.pixel(x, y)) << x << "," << y;

    MemorySurface obiekty_i(500, 500);
    const MarkerSettings settings{.Kropki1 = true, .Nazwy1 = true};
    showObjects(obiekty_i, table, settings, controls);
    const std::vector<MarkerItem> items = markerItems(table, settings);
    ASSERT_EQ(items.size(), 4u);
    // The name starts 3 to the right of and 3 below the object's position, here (325, 175).
    EXPECT_EQ(items[1].x, 325);
    EXPECT_EQ(items[1].nameX, 328);
    EXPECT_EQ(items[1].nameY, 178);
    EXPECT_EQ(items[1].text, "-a");
    // Offset (1, 2) from the name's corner falls on a lit pixel of its first character.
    EXPECT_EQ(obiekty_i.pixel(items[1].nameX + 1, items[1].nameY + 2), kLime);
}

} // namespace
} // namespace zorvane::render
