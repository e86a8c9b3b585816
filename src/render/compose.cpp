/*
 * Stacks the picture's layers bottom to top, a white pixel letting through what lies below it.
 * Both compose() forms can build the picture a row at a time with composeRow(), but the one
 * writing words works straight on the layers' memory when all of them are PixelSurfaces.
 * composePicture() picks a form by whether overlays are present: these must go between the threads
 * and the markers, so the markers are then held back and laid on last.
 */
#include "render/compose.h"

#include "render/pixelsurface.h"
#include "render/smoothoverlays.h"

#include <algorithm>
#include <vector>

namespace zorvane::render {

namespace {

// Row y of the picture, into `row`.
void composeRow(std::span<const Surface* const> layers, ColourValue background, int y, std::span<ColourValue> row,
                std::span<ColourValue> layerRow)
{
    // A pixel that is white in every layer keeps this colour.
    std::fill(row.begin(), row.end(), shown(background));
    for (const Surface* layer : layers) {
        layer->readRow(y, layerRow);
        for (std::size_t x = 0; x < row.size(); ++x) {
            // A later layer overwrites an earlier one: red in the field image, white in the
            // threads and yellow in the markers ends as yellow.
            if (!seeThrough(layerRow[x]))
                row[x] = layerRow[x];
        }
    }
}

} // namespace

void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, Surface& out)
{
    const auto width = static_cast<std::size_t>(out.width());
    // Both rows are allocated once and reused for the whole picture; composeRow() overwrites them
    // in full.
    std::vector<ColourValue> row(width);
    std::vector<ColourValue> layerRow(width);
    for (int y = 0; y < out.height(); ++y) {
        composeRow(visibleLayersBottomUp, background, y, row, layerRow);
        out.setRow(y, row);
    }
}

void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, std::uint32_t* out,
             int width, int height)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<const PixelSurface*> words;
    for (const Surface* layer : visibleLayersBottomUp) {
        if (const auto* pixels = dynamic_cast<const PixelSurface*>(layer))
            words.push_back(pixels);
    }
    // One layer of another kind sends the whole stack to the row path, since the order must hold
    // across all layers. With no layers 0 equals 0, and the result is plain background.
    if (words.size() == visibleLayersBottomUp.size()) {
        // The layers' own memory, a word at a time: this runs once per saved picture.
        std::fill_n(out, count, toArgb32(background));
        for (const PixelSurface* layer : words) {
            const std::uint32_t* source = layer->pixels();
            // One index serves source and target, so each layer must have exactly the size of
            // `out`; nothing here checks it.
            for (std::size_t i = 0; i < count; ++i) {
                if (!seeThroughPixel(source[i]))
                    out[i] = source[i];
            }
        }
        return;
    }
    const auto w = static_cast<std::size_t>(width);
    std::vector<ColourValue> row(w);
    std::vector<ColourValue> layerRow(w);
    for (int y = 0; y < height; ++y) {
        composeRow(visibleLayersBottomUp, background, y, row, layerRow);
        std::transform(row.begin(), row.end(), out + static_cast<std::size_t>(y) * w, toArgb32);
    }
}

void composePicture(const PictureStack& stack, ColourValue background, PixelSurface& out)
{
    std::vector<const Surface*> layers;
    for (const Surface* layer : {stack.field, stack.threads})
        if (layer != nullptr)
            layers.push_back(layer);
    if (stack.fieldLines == nullptr && stack.equipotentials == nullptr) {
        // Nothing between the layers: the markers are one more layer, and the
        // word-wise composition the fastest.
        if (stack.markers != nullptr)
            layers.push_back(stack.markers);
        compose(layers, background, out.pixels(), out.width(), out.height());
        return;
    }
    compose(layers, background, out);
    // Field lines go first, so equipotentials lie over them where the two cross.
    for (const OverlayLayer* overlay : {stack.fieldLines, stack.equipotentials})
        if (overlay != nullptr)
            composeOver(*overlay, out);
    if (stack.markers != nullptr)
        coverWith(*stack.markers, out);
}

} // namespace zorvane::render
