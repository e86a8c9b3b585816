#include "render/legends.h"

#include "memorysurface.h"

#include <gtest/gtest.h>

namespace zorvane::render {
namespace {

constexpr int kVisited = 81 * 81 - 1; // columns and rows 0..80, less the centre

int green(ColourValue v)
{
    return (v >> 8) & 255;
}

TEST(Legends, DirectionTowardTheCentreAndBrightnessFallingWithDistance)
{
    const Weights scheme1 = chooseScheme(true);
    MemorySurface leg1(80, 80);
    MemorySurface leg2(80, 80);
    leg1r(leg1, scheme1, 127);
    leg2r(leg2, scheme1, 127, 200);
    // (0, 40) lies 40 left of the centre: pointing right, blue 254; red 127;
    // leg2 adds 100000 / 40^2 = 62.5, truncated.
    EXPECT_EQ(leg1.raw(0, 40), 254 * 65536 + 127);
    EXPECT_EQ(leg2.raw(0, 40), 254 * 65536 + 127 + 62 * 256);
    // (40, 79) lies below: pointing up, red 0; blue 127; brightness 100000 / 39^2.
    EXPECT_EQ(leg2.raw(40, 79), 127 * 65536 + 0 + 65 * 256);
    EXPECT_EQ(leg1.raw(40, 40), kWhite);
    EXPECT_EQ(leg2.raw(40, 40), kWhite);
}

TEST(Legends, FullBrightnessEndsNearDistance19Point8AtLux255)
{
    MemorySurface leg2(80, 80);
    leg2r(leg2, chooseScheme(true), 127, 255);
    // d^2 = 392 = 14^2 + 14^2: 100000 / 392 = 255.1, capped at 255.
    EXPECT_EQ(green(leg2.raw(54, 54)), 255);
    EXPECT_EQ(green(leg2.raw(26, 26)), 255);
    // d^2 = 394 = 13^2 + 15^2: 253.8, truncated.
    EXPECT_EQ(green(leg2.raw(53, 55)), 253);
    EXPECT_EQ(green(leg2.raw(40 - 15, 40 - 13)), 253);
    // Close to the centre the cap holds.
    EXPECT_EQ(green(leg2.raw(41, 40)), 255);
}

TEST(Legends, VisitColumnAndRow80AndLeaveTheCentre)
{
    // On a larger probe surface the writes to column and row 80 become visible.
    MemorySurface probe(82, 82);
    leg1r(probe, chooseScheme(true), 127);
    EXPECT_EQ(probe.raw(80, 40), 127); // pointing left: blue 0, red 127
    EXPECT_EQ(probe.raw(40, 80), 127 * 65536);
    EXPECT_EQ(probe.raw(81, 40), kWhite);
    EXPECT_EQ(probe.raw(40, 81), kWhite);
    EXPECT_EQ(probe.raw(40, 40), kWhite);
    EXPECT_EQ(probe.writes(), kVisited);

    // On the 80 x 80 legend those writes fall outside and change nothing.
    MemorySurface leg1(80, 80);
    leg1r(leg1, chooseScheme(true), 127);
    for (int k = 0; k < 80; ++k) {
        EXPECT_EQ(leg1.raw(79, k), probe.raw(79, k));
        EXPECT_EQ(leg1.raw(k, 79), probe.raw(k, 79));
    }
}

TEST(Legends, RedrawTriggers)
{
    struct Case {
        LegendChange change;
        int leg1Writes;
        int leg2Writes;
    };
    for (const Case& c : {Case{LegendChange::Scheme, kVisited, kVisited}, Case{LegendChange::Silatla, kVisited, kVisited},
                          Case{LegendChange::Lux, 0, kVisited}}) {
        MemorySurface leg1(80, 80);
        MemorySurface leg2(80, 80);
        redrawLegends(c.change, leg1, leg2, chooseScheme(true), 100, 50);
        EXPECT_EQ(leg1.writes(), c.leg1Writes);
        EXPECT_EQ(leg2.writes(), c.leg2Writes);
    }

    MemorySurface leg1(80, 80);
    MemorySurface leg2(80, 80);
    const Weights w = kolor_bClick(false, leg1, leg2, 127, 200);
    EXPECT_EQ(w.waga_y, 256);
    // Scheme 2: x blue, y green, brightness red.
    EXPECT_EQ(leg2.raw(0, 40), 254 * 65536 + 127 * 256 + 62);
    EXPECT_EQ(leg1.writes(), kVisited);
}

} // namespace
} // namespace zorvane::render
