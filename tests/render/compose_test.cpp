/*
 * Checks that layers are stacked in vector order, the last on top, with white as the see-through
 * colour and a background colour where no layer covers it. One test works on three hand-set
 * pixels. The other takes its upper layer from drawThreads, so the drawing and the stacking are
 * tested together.
 */
#include "render/compose.h"

#include "memorysurface.h"
#include "render/threads.h"
#include "recordingcontrols.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvane::render {
namespace {

TEST(Compose, NonWhitePixelsCoverWhitePixelsShowThrough)
{
    MemorySurface field(3, 1);
    MemorySurface threads(3, 1);
    MemorySurface markers(3, 1);
    field.setPixel(0, 0, 0x010203);
    field.setPixel(1, 0, 0x010203);
    threads.setPixel(1, 0, kYellow);
    threads.setPixel(2, 0, kAqua);
    markers.setPixel(2, 0, kLime);
    field.setPixel(2, 0, 0x01FFFFFF); // shows white, so it is see-through too

    struct Case {
        std::vector<const Surface*> layers;
        std::vector<ColourValue> expected;
    };
    // A hidden layer is left out of the list. With threads alone, pixel 0 is uncovered and shows
    // the background; without layers, the background fills all three.
    const std::vector<Case> cases = {
        {{&field, &threads, &markers}, {0x010203, kYellow, kLime}},
        {{&field, &markers}, {0x010203, 0x010203, kLime}}, // threads hidden
        {{&threads}, {kButtonFace, kYellow, kAqua}},
        {{}, {kButtonFace, kButtonFace, kButtonFace}},
    };
    for (const Case& c : cases) {
        MemorySurface out(3, 1);
        compose(c.layers, kButtonFace, out);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out.pixel(x, 0), c.expected[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(Compose, AStrokeThroughTheBottomLeftPixelKeepsWhiteSeeThrough)
{
    // With step 8 the stroke from (0, 496) pointing down crosses (0, 499).
    auto fieldState = std::make_unique<field::FieldState>();
    fieldState->pole[0][496] = {0, 1, 1};
    MemorySurface obraz(500, 500);
    obraz.fillRect(0, 0, 500, 500, 0x336699);
    MemorySurface nitki(500, 500);
    testing::RecordingControls controls;
    drawThreads(nitki, *fieldState, {.bndx = 500, .bndy = 500, .skok_nitek = 8}, controls);
    ASSERT_EQ(nitki.pixel(0, 499), kYellow);

    MemorySurface out(500, 500);
    const std::vector<const Surface*> layers = {&obraz, &nitki};
    compose(layers, kButtonFace, out);
    EXPECT_EQ(out.pixel(0, 499), kYellow);
    // Away from the strokes the thread layer must let the picture through. The next check does the
    // same right beside the stroke.
    EXPECT_EQ(out.pixel(250, 250), 0x336699);
    EXPECT_EQ(out.pixel(1, 499), 0x336699);
}

} // namespace
} // namespace zorvane::render
