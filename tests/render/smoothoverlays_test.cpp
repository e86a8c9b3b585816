/*
 * Checks the anti-aliased overlays from shape to picture. A Coverage collects how far lines or
 * text cover the pixels, paintInto turns that into a colour with opacity in an OverlayLayer, and
 * composeOver blends the layer onto a surface. The last test stands apart: it checks that
 * positiveTestCharge reverses the field in both the cell colours and the thread strokes.
 */
#include "render/smoothoverlays.h"

#include "render/fieldimage.h"
#include "memorysurface.h"
#include "render/overlaydrawing.h"
#include "render/threads.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorvane::render {
namespace {

using fieldlines::Point;

TEST(SmoothOverlays, CoverageIsOneOnTheLineAndFallsOffOverAPixel)
{
    Coverage coverage(20, 20);
    // Along row 5 exactly, and along x = 10.5, between two columns of pixels.
    coverage.segment({2, 5}, {12, 5});
    // Columns 10 and 11 are each half a pixel from this line, so both get coverage 0.5, and 0.5 *
    // 255 = 127.5 becomes 128. Columns 9 and 12 are 1.5 away and get nothing.
    coverage.segment({10.5, 8}, {10.5, 15});
    OverlayLayer layer(20, 20);
    coverage.paintInto(layer, 0x000000);
    // The alpha sits in the top byte of the premultiplied value.
    const auto alpha = [&](int x, int y) { return layer.premultiplied(x, y) >> 24; };
    struct Case {
        int x, y;
        std::uint32_t alpha;
    };
    for (const Case& c : {Case{5, 5, 255}, Case{5, 4, 0}, Case{5, 6, 0}, Case{2, 5, 255}, Case{1, 5, 0},
                          Case{10, 12, 128}, Case{11, 12, 128}, Case{9, 12, 0}, Case{12, 12, 0}})
        EXPECT_EQ(alpha(c.x, c.y), c.alpha) << c.x << "," << c.y;
    // Where the two meet the greater coverage counts, not their sum.
    Coverage crossing(20, 20);
    crossing.segment({0, 10}, {19, 10});
    crossing.segment({10, 0}, {10, 19});
    OverlayLayer grey(20, 20);
    crossing.paintInto(grey, kFieldLineColour);
    EXPECT_EQ(grey.premultiplied(10, 10), grey.premultiplied(3, 10));
}

TEST(SmoothOverlays, ComposedOverThePictureByOpacity)
{
    MemorySurface picture(4, 1);
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, 0x2040C0); // blue 0x20, green 0x40, red 0xC0
    OverlayLayer layer(4, 1);
    layer.paint(0, 0, 0x000000, 1.0);
    // Half black halves the channels: 0x20, 0x40 and 0xC0 become 0x10, 0x20 and 0x60. Half white
    // gives the mean with 255, rounded up: (0x20 + 0xFF) / 2 = 143.5 is stored as 0x90.
    layer.paint(1, 0, 0x000000, 0.5);
    layer.paint(2, 0, kWhite, 0.5);
    composeOver(layer, picture);
    EXPECT_EQ(picture.pixel(0, 0), 0x000000);
    EXPECT_EQ(picture.pixel(1, 0), 0x102060);
    EXPECT_EQ(picture.pixel(2, 0), 0x90A0E0);
    EXPECT_EQ(picture.pixel(3, 0), 0x2040C0) << "uncovered, as it was";
}

TEST(SmoothOverlays, LevelTextIsDrawnCentredWithAHalo)
{
    Coverage glyphs(60, 20);
    Coverage halo(60, 20);
    levelTextCoverage("-0.5", {30, 10}, glyphs, halo);
    OverlayLayer text(60, 20);
    OverlayLayer around(60, 20);
    glyphs.paintInto(text, 0x000000);
    halo.paintInto(around, kWhite);
    // The bounds start inverted, so the first covered pixel sets them. With nothing drawn, bottom
    // - top would be -21 and the height check would fail.
    int left = 60;
    int right = -1;
    int top = 20;
    int bottom = -1;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (text.premultiplied(x, y) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            EXPECT_NE(around.premultiplied(x, y), 0u);
        }
    }
    // Four characters 6 apart, 5 x 7 each; '-' and '.' narrower than their cells.
    EXPECT_EQ(bottom - top, 6);
    // At most 4 * 6 - 1 = 23, as the gap after the last character holds no ink.
    EXPECT_LE(right - left + 1, 23);
    EXPECT_NEAR((left + right) / 2.0, 30, 2.5);
    EXPECT_NEAR((top + bottom) / 2.0, 10, 1);
    EXPECT_NE(around.premultiplied(left - 1, 10), 0u);
    EXPECT_EQ(around.premultiplied(left - 3, 10), 0u);
}

TEST(PositiveTestCharge, FieldColoursAndThreadsShowMinusF)
{
    const Weights weights = chooseScheme(true);
    for (const field::Twektor& cell : {field::Twektor{0.3f, -0.4f, 0.5f}, field::Twektor{-1, 0, 1},
                                      field::Twektor{2, 3, 1}}) {
        const field::Twektor negated{-cell.x, -cell.y, cell.z};
        const DrawSettings plain{.mnoz = 100};
        const DrawSettings reversed{.mnoz = 100, .positiveTestCharge = true};
        // Reversal negates x and y and leaves z alone, so it must match the plain colour of the
        // negated cell. The check after this one would fail if the flag had no effect.
        EXPECT_EQ(cellColour(cell, reversed, weights), cellColour(negated, plain, weights));
        EXPECT_NE(cellColour(cell, reversed, weights), cellColour(cell, plain, weights));
    }
    auto grid = std::make_unique<field::FieldState>();
    // threadStrokes reads its window from the field. No drawThreads call has stored one here, so
    // it is set by hand.
    grid->zakres_x = 40;
    grid->zakres_y = 40;
    for (auto& column : grid->pole)
        for (auto& cell : column)
            cell = {0.6f, -0.8f, 1};
    const auto along = threadStrokes(*grid, 10);
    const auto against = threadStrokes(*grid, 10, true);
    ASSERT_EQ(along.size(), against.size());
    ASSERT_FALSE(along.empty());
    for (std::size_t k = 0; k < along.size(); ++k) {
        EXPECT_EQ(against[k].x0, along[k].x0);
        // Start points stay and offsets flip exactly, which needs rounding that is symmetric about
        // zero: flooring would turn 4.8 into 4 but -4.8 into -5.
        EXPECT_EQ(against[k].x1 - against[k].x0, -(along[k].x1 - along[k].x0));
        EXPECT_EQ(against[k].y1 - against[k].y0, -(along[k].y1 - along[k].y0));
    }
}

} // namespace
} // namespace zorvane::render
