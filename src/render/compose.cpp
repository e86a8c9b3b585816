#include "render/compose.h"

namespace zorvane::render {

void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, Surface& out)
{
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            ColourValue colour = shown(background);
            for (const Surface* layer : visibleLayersBottomUp) {
                const ColourValue v = layer->pixel(x, y);
                if (v != kWhite)
                    colour = v;
            }
            out.setPixel(x, y, colour);
        }
    }
}

} // namespace zorvane::render
