#pragma once

#include "render/surface.h"

#include <span>

namespace zorvane::render {

// The picture as the window shows it: over `background`, each visible layer in
// turn, bottom to top (field image, threads, markers), covers what lies below with
// its non-white pixels. White is see-through on every layer, always; pass hidden
// layers not at all. Writes every pixel of `out` (all surfaces the same size).
void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, Surface& out);

} // namespace zorvane::render
