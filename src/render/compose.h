#pragma once

#include "render/surface.h"

#include <cstdint>
#include <span>

namespace zorvane::render {

class OverlayLayer;
class PixelSurface;

// The one rule of the picture's layers: white is see-through, on every layer,
// always; any other colour covers what lies below. The windows' picture widgets,
// compose() and the saved pictures all follow it through these two.
constexpr bool seeThrough(ColourValue v)
{
    return shown(v) == kWhite;
}

constexpr bool seeThroughPixel(std::uint32_t argb32)
{
    return (argb32 & 0xFFFFFFu) == (toArgb32(kWhite) & 0xFFFFFFu);
}

// The picture as the window shows it: over `background`, each visible layer in
// turn, bottom to top (field image, threads, markers), covers what lies below with
// its non-white pixels. Pass hidden layers not at all. Writes every pixel of `out`
// (all surfaces the same size).
void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, Surface& out);

// The same picture as 0xFFRRGGBB words, `width` x `height` row by row (what the PNG
// encoder takes); fastest when the layers are PixelSurfaces.
void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, std::uint32_t* out,
             int width, int height);

// The layers of a finished picture (a saved PNG, the page's canvas), each left null
// when it is not shown, in the one order they lie in: the field image and the
// threads by the layers' rule, the smooth overlays laid over them, and the markers
// covering all with their non-white pixels.
struct PictureStack {
    const Surface* field = nullptr;
    const Surface* threads = nullptr;
    const OverlayLayer* fieldLines = nullptr;
    const OverlayLayer* equipotentials = nullptr;
    const Surface* markers = nullptr;
};

// The picture of `stack` over `background`: writes every pixel of `out` (all
// layers its size).
void composePicture(const PictureStack& stack, ColourValue background, PixelSurface& out);

} // namespace zorvane::render
